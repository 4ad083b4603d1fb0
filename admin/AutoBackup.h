#pragma once

#include <QString>

class QWidget;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

// The backup made by itself when the user ends the program: when the newest
// backup in the backup directory is older than a week (or there is none), a
// checked backup named ..._auto.sav is made there and only the newest ten of
// these are kept. Without a backup directory the user is asked once, a month
// after the first end without one, whether to choose one.
class AutoBackup {
public:
    AutoBackup(platform::UserDialogs& dialogs, platform::Clock& clock,
               QWidget* progressParent = nullptr);

    // Runs as the program ends. A failure is shown in one message; nothing
    // here keeps the program from ending.
    void runOnEnd() noexcept;

    static constexpr int kDaysBetweenBackups = 7;
    static constexpr int kAutomaticBackupsKept = 10;
    static constexpr int kDaysBeforeAsking = 30;

private:
    void run();
    QString askForDirectoryOnce();

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    QWidget* m_progressParent;
};
