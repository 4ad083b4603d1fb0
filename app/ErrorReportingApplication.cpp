#include "ErrorReportingApplication.h"

#include "ErrorAdvice.h"
#include "db/DbError.h"
#include "platform/UserDialogs.h"

#include <exception>

ErrorReportingApplication::ErrorReportingApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool ErrorReportingApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& error) {
        report(DatabaseErrorText(error.message()));
    } catch (const std::exception& error) {
        report(QString::fromUtf8(error.what()));
    } catch (...) {
        report(QStringLiteral("Ein unbekannter Fehler ist aufgetreten."));
    }
    return true;
}

void ErrorReportingApplication::report(const QString& message) {
    if (m_dialogs)
        m_dialogs->message(message, platform::Icon::Error);
    else
        qCritical("%s", qPrintable(message));
}
