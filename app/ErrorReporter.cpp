/*
 * Turns the exception being handled into text and shows it through the dialogs set at program
 * start, or logs it when none are set.
 */
#include "ErrorReporter.h"

#include "ErrorAdvice.h"
#include "db/DbError.h"
#include "platform/UserDialogs.h"

#include <QString>
#include <QtGlobal>
#include <exception>

namespace {
platform::UserDialogs* gReporterDialogs = nullptr;

// Rethrows the active exception to sort it by type. Called outside a catch block, the bare throw
// would terminate the program.
QString currentExceptionText() {
    try {
        throw;
    } catch (const db::DbError& error) {
        return DatabaseErrorText(error.message());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Ein unbekannter Fehler ist aufgetreten.");
    }
}
} // namespace

void ErrorReporter::setDialogs(platform::UserDialogs* dialogs) {
    gReporterDialogs = dialogs;
}

void ErrorReporter::reportCurrentException() noexcept {
    // Building the text or showing the box may itself throw; the outer catch keeps the noexcept
    // promise by logging a fixed message.
    try {
        const QString text = currentExceptionText();
        if (gReporterDialogs)
            gReporterDialogs->message(text, platform::Icon::Error);
        else
            qCritical("%s", qPrintable(text));
    } catch (...) {
        qCritical("Fehler beim Anzeigen einer Fehlermeldung");
    }
}
