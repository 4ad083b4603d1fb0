/*
 * Reads the database password from the ini file in workDir, with a built-in default when the key
 * is absent.
 */
#include "PasswordSetting.h"

#include <QDir>
#include <QSettings>

namespace db {

QString passwordSetting(const QString& workDir) {
    QSettings settings(QDir(workDir).filePath(QStringLiteral("travio.ini")), QSettings::IniFormat);
    return settings.value(QStringLiteral("Datenbank/Passwort"), QStringLiteral("Lemk")).toString();
}

} // namespace db
