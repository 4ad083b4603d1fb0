#pragma once

#include <QApplication>

namespace platform {
class UserDialogs;
}

// The application object. An exception that escapes an event handler or slot
// is shown in a message box with its message; the window that raised it
// keeps its state and the program goes on.
class ErrorReportingApplication : public QApplication {
    Q_OBJECT
public:
    ErrorReportingApplication(int& argc, char** argv);

    // Where errors are shown; without dialogs they go to the log.
    void setDialogs(platform::UserDialogs* dialogs);

    bool notify(QObject* receiver, QEvent* event) override;
};
