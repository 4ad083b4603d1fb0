#pragma once

#include <QString>

namespace db {

// The database password shared by travio and kompaktor: travio.ini in the
// working directory, group "Datenbank", key "Passwort"; "Lemk" when the
// setting is absent. It is never logged or shown.
QString passwordSetting(const QString& workDir);

} // namespace db
