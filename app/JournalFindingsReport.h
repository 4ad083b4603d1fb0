#pragma once

#include "db/JournalCheck.h"
#include "report/Report.h"

#include <QDateTime>
#include <QString>

// The result of "Fahrtenbuch prüfen" on paper: what the check found, one
// numbered finding after the other, and on every page the head hash and the
// number of journal records it was made at.

// The result in one paragraph, as the window and the printout show it.
QString JournalResultText(const db::journal::CheckResult& result);

report::Document JournalFindingsReport(const db::journal::CheckResult& result,
                                       const QDateTime& printedAt);
