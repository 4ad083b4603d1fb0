/*
 * Keeps the backup directory in T_Optionen.DS_Pfad through the global connection. Keeps the
 * directory reminder, a date in ISO format and the asked flag, in an ini file in the work
 * directory, read and written through QSettings.
 */
#include "BackupSetting.h"

#include "app/global.h"

#include <QDir>
#include <QSettings>

namespace backup {

namespace {
QString iniFile(const QString& workDir) {
    return QDir(workDir).filePath(QStringLiteral("travio.ini"));
}
const QString kSince = QStringLiteral("Datensicherung/OhneVerzeichnisSeit");
const QString kAsked = QStringLiteral("Datensicherung/NachVerzeichnisGefragt");
} // namespace

QString storedDirectory() {
    db::Recordset set = gConnection->query(QStringLiteral("SELECT DS_Pfad FROM T_Optionen"));
    // Without a row the directory is empty, which callers treat as none chosen.
    return set.isEmpty() ? QString() : set.field(QStringLiteral("DS_Pfad")).asString();
}

void storeDirectory(const QString& dir) {
    // Without a WHERE clause this sets DS_Pfad in every row of T_Optionen.
    gConnection->exec(QStringLiteral("UPDATE T_Optionen SET DS_Pfad=?"), {dir});
}

DirectoryReminder readReminder(const QString& workDir) {
    QSettings settings(iniFile(workDir), QSettings::IniFormat);
    // A missing or unreadable date gives an invalid QDate, and a missing flag gives false.
    return {QDate::fromString(settings.value(kSince).toString(), Qt::ISODate),
            settings.value(kAsked, false).toBool()};
}

void writeReminder(const QString& workDir, const DirectoryReminder& reminder) {
    QSettings settings(iniFile(workDir), QSettings::IniFormat);
    settings.setValue(kSince, reminder.withoutDirectorySince.toString(Qt::ISODate));
    settings.setValue(kAsked, reminder.asked);
}

} // namespace backup
