/*
 * Checks the journal of an opened logbook and turns a failed check into the warning shown to the
 * user. A database without a journal, or with one that verifies, yields no text, so the journal
 * check runs only when a journal exists.
 */
#include "JournalWarning.h"

#include "db/Journal.h"

namespace {

QString JournalWarningText(qsizetype findings) {
    // One finding reads "eine Stelle"; any other count is written as a number, so 3 findings give
    // "3 Stellen".
    const QString count =
        findings == 1 ? QStringLiteral("eine Stelle") : QStringLiteral("%1 Stellen").arg(findings);
    return QStringLiteral(
               "Das Fahrtenbuch wurde außerhalb von Travio verändert (%1). Sie können weiter "
               "damit arbeiten. Öffnen Sie „Extras“ / „Fahrtenbuch prüfen“, um die Änderungen "
               "zu sehen, und vergleichen Sie die betroffenen Fahrten mit Ihren Ausdrucken und "
               "Datensicherungen.")
        .arg(count);
}

} // namespace

std::optional<QString> JournalWarning(db::Connection& connection,
                                      const db::journal::CheckProgress& progress) {
    if (!db::journal::hasJournal(connection))
        return std::nullopt;
    const db::journal::CheckResult result = db::journal::checkJournal(connection, progress);
    if (result.unchanged())
        return std::nullopt;
    return JournalWarningText(qsizetype(result.findings.size()));
}
