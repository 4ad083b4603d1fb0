/*
 * Wraps Qt's event dispatch so that an exception from any handler is reported instead of leaving
 * the event loop.
 */
#include "ErrorReportingApplication.h"

#include "ErrorReporter.h"

ErrorReportingApplication::ErrorReportingApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool ErrorReportingApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReporter::reportCurrentException();
    }
    // After a reported error the event counts as handled.
    return true;
}

void ErrorReportingApplication::setDialogs(platform::UserDialogs* dialogs) {
    ErrorReporter::setDialogs(dialogs);
}
