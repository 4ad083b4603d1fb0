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

// The check of a fresh copy of a consistent database, written with the
// given encrypted page size: every page is read and authenticated through
// the cipher and every b-tree walked (the engine's quick check), which
// proves a copy; the full logical check is for files from outside.
std::optional<QString> quickCheckCopy(const QString& path, const QString& password, int pageSize,
                                      const std::function<void()>& tick = {});

} // namespace db
