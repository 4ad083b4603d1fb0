#include "ProgramStart.h"

#include "ErrorReportingApplication.h"
#include "Hauptfenster.h"
#include "Start.h"
#include "platform/Clock.h"
#include "platform/QtUserDialogs.h"
#include "ueber.h"

#include <QApplication>

namespace {
constexpr int kSplashMs = 3000;
}

ProgramStart::ProgramStart(platform::UserDialogs& dialogs, platform::Clock& clock)
    : m_dialogs(dialogs), m_clock(clock) {
    QApplication::setApplicationName(QStringLiteral("Travio"));
}

// Windows go before the main window they refer to, so that they are released
// after it stopped using them.
ProgramStart::~ProgramStart() {
    m_ueber.reset();
    m_start.reset();
    m_hauptform.reset();
}

void ProgramStart::run() {
    createWindows();
    showSplash();
    showMainWindow();
}

// Every window is created once, in this order; the first is the main window.
// They are shown and hidden while the program runs, never created again.
void ProgramStart::createWindows() {
    m_hauptform = std::make_unique<THauptform>(m_dialogs, m_clock);
    m_start = std::make_unique<TF_Start>();
    m_ueber = std::make_unique<TF_ueber>();

    MainWindowTargets targets;
    targets.about = m_ueber.get();
    targets.splash = m_start.get();
    m_hauptform->setTargets(targets);
}

void ProgramStart::showSplash() {
    m_start->show();
    QApplication::processEvents();
    m_clock.wait(kSplashMs);
    m_start->close();
}

void ProgramStart::showMainWindow() {
    m_hauptform->show();
    m_hauptform->raise();
    m_hauptform->activateWindow();
}

int RunTravio(ErrorReportingApplication& app) {
    platform::QtUserDialogs dialogs;
    platform::SystemClock clock;
    app.setDialogs(&dialogs);
    ProgramStart start(dialogs, clock);
    start.run();
    const int result = QApplication::exec();
    app.setDialogs(nullptr);
    return result;
}
