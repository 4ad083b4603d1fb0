#pragma once

#include <QDate>
#include <QString>

// Where backups go (T_Optionen.DS_Pfad) and what the program remembers about
// asking for that directory (travio.ini beside the database).
namespace backup {

QString storedDirectory();
void storeDirectory(const QString& dir);

// The first end of the program without a backup directory, and whether the
// user has been asked for one.
struct DirectoryReminder {
    QDate withoutDirectorySince;
    bool asked = false;
};
DirectoryReminder readReminder(const QString& workDir);
void writeReminder(const QString& workDir, const DirectoryReminder& reminder);

} // namespace backup
