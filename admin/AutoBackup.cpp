/*
 * Makes the backup that runs as the program ends. runOnEnd wraps run so that any failure ends in
 * one error message. run checks the open database, the stored directory and the age of the newest
 * backup before it calls makeBackup and then prunes. askForDirectoryOnce is consulted only when no
 * directory is stored; the reminder read from and written to the work directory decides whether it
 * asks at all.
 */
#include "AutoBackup.h"

#include "BackupCopy.h"
#include "BackupFiles.h"
#include "BackupProgress.h"
#include "BackupSetting.h"
#include "Datensicherung.h"
#include "app/global.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QDir>

namespace {
const QString kFailed = QStringLiteral("Die automatische Datensicherung ist fehlgeschlagen.");
const QString kAskForDirectory = QStringLiteral(
    "Für die Datensicherung ist noch kein Verzeichnis gewählt. Möchten Sie jetzt eines wählen? "
    "Travio sichert die Datenbank dann beim Beenden regelmäßig dorthin.");
} // namespace

AutoBackup::AutoBackup(platform::UserDialogs& dialogs, platform::Clock& clock,
                       QWidget* progressParent)
    : m_dialogs(dialogs), m_clock(clock), m_progressParent(progressParent) {}

void AutoBackup::runOnEnd() noexcept {
    try {
        run();
    } catch (const backup::BackupError& error) {
        m_dialogs.message(kFailed + QStringLiteral("\n\n") + error.message(),
                          platform::Icon::Error);
    } catch (const db::DbError& error) {
        m_dialogs.message(kFailed + QStringLiteral("\n\n") + error.message(),
                          platform::Icon::Error);
    } catch (...) {
        // Showing the message may itself throw; the inner catch keeps runOnEnd noexcept, where an
        // escaping exception would call std::terminate.
        try {
            m_dialogs.message(kFailed, platform::Icon::Error);
        } catch (...) {
        }
    }
}

void AutoBackup::run() {
    if (!gDatabasePresent || !gConnection->isOpen())
        return;
    QString dir = backup::storedDirectory();
    // A directory of only blanks counts as none.
    if (dir.trimmed().isEmpty())
        dir = askForDirectoryOnce();
    if (dir.trimmed().isEmpty())
        return;
    const QDateTime now = m_clock.now();
    // A backup made six days ago stops this run, while one made exactly seven days ago does not,
    // since made.addDays(7) > now is then false.
    if (backup::hasRecentBackup(backup::backupsIn(dir), now, kDaysBetweenBackups))
        return;
    BackupProgress progress(m_progressParent,
                            QStringLiteral("Die Datenbank wird automatisch gesichert …"));
    backup::makeBackup(*gConnection, DatabasePassword(gWorkDir),
                       QDir(dir).filePath(backup::automaticBackupFileName(now)),
                       progress.callbacks());
    // Pruning comes only after makeBackup returned, so a failed copy never costs an older
    // automatic backup.
    backup::pruneAutomaticBackups(dir, kAutomaticBackupsKept);
}

QString AutoBackup::askForDirectoryOnce() {
    backup::DirectoryReminder reminder = backup::readReminder(gWorkDir);
    if (reminder.asked)
        return {};
    const QDate today = m_clock.today();
    // An invalid date means no end without a directory has been recorded yet; this end only
    // records today.
    if (!reminder.withoutDirectorySince.isValid()) {
        reminder.withoutDirectorySince = today;
        backup::writeReminder(gWorkDir, reminder);
        return {};
    }
    // Example: date recorded on day 0; on day 29, 29 < 30 returns quietly; on day 30 the question
    // is asked.
    if (reminder.withoutDirectorySince.daysTo(today) < kDaysBeforeAsking)
        return {};
    // asked is written before the question, so a declined or cancelled question is never repeated.
    reminder.asked = true;
    backup::writeReminder(gWorkDir, reminder);
    if (!m_dialogs.question(kAskForDirectory, QStringLiteral("Datensicherung")))
        return {};
    const QString chosen =
        m_dialogs.existingDirectory(TF_Datensicherung::kChooseDirectoryTitle, QDir::homePath());
    if (chosen.isEmpty())
        return {};
    const QString dir = backup::directoryText(chosen);
    backup::storeDirectory(dir);
    return dir;
}
