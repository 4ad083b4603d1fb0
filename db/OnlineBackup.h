#pragma once

#include <QString>
#include <functional>

struct sqlite3;

namespace db {

class Connection;

// Called between the steps of a copy with the bytes copied so far and the total.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies the database open on connection into target through the engine's
// online backup, never opening the connection's file by path: a descriptor
// of it closed anywhere in the process would drop the process's exclusive
// lock. The copy is what is committed, keyed with password and written with
// the source's encrypted page size (the engine refuses a copy between page
// sizes), which is returned. target must not exist; it is left incomplete
// when this throws DbError, and is not flushed to the disk.
int copyDatabaseTo(Connection& connection, const QString& target, const QString& password,
                   const CopyProgress& progress = {});

// A new file for a copy: keyed with password, written with pageSize
// encrypted pages and without a rollback journal (the copy is worthless
// until it has been checked and renamed, and the caller flushes it once).
// The caller closes the handle. Throws DbError when target exists or the
// file cannot be made.
sqlite3* createCopyFile(const QString& target, const QString& password, int pageSize);

} // namespace db
