#pragma once

#include "db/Connection.h"
#include "db/JournalCheck.h"

#include <QString>
#include <optional>

// A logbook changed behind the program still opens and works; the user is
// told once per start, with what to do about it.

// The warning for a logbook whose journal does not verify; nothing for one
// that does, or one without a journal (a file that could not get one; the
// next open tries again). Throws DbError.
std::optional<QString> JournalWarning(db::Connection& connection,
                                      const db::journal::CheckProgress& progress = {});
