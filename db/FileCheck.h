#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {

// Checks a database file without changing it: it opens with the password,
// PRAGMA integrity_check finds no fault, and every probe statement (one
// "SELECT <columns> FROM <table> LIMIT 0" per table the program needs)
// prepares. Returns nothing when the file is sound, otherwise why not, in
// German with the engine's message. tick is called now and then while the
// check runs (to keep a progress display alive).
std::optional<QString> checkDatabaseFile(const QString& path, const QString& password,
                                         const QStringList& probes = {},
                                         const std::function<void()>& tick = {});

} // namespace db
