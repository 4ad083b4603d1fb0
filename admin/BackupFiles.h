#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

// Names and lists of the backup files in a backup directory.
namespace backup {

// 20040305_140709.sav: the date and time of the backup.
QString backupFileName(const QDateTime& when);
// 20040305_140709_auto.sav: a backup made when the program ended.
QString automaticBackupFileName(const QDateTime& when);

// The backup directory as the window shows it: ending with one separator.
QString directoryText(const QString& chosen);

struct BackupFile {
    QString path;
    QDateTime made; // from the name
    bool automatic = false;
};

// The backups in dir, both kinds, recognised by their names; oldest first.
std::vector<BackupFile> backupsIn(const QString& dir);

// Whether one of backups was made within the last days before now. A
// backup dated after now (named by a clock that was wrong) is no proof of
// a recent one: counting it would stop the automatic backup until that date.
bool hasRecentBackup(const std::vector<BackupFile>& backups, const QDateTime& now, int days);

// Removes the oldest automatic backups in dir so that at most keep remain;
// the user's own backups are never touched.
void pruneAutomaticBackups(const QString& dir, int keep);

} // namespace backup
