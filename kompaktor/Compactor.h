#pragma once

#include <QString>

namespace kompaktor {

inline const QString kDatabaseFileName = QStringLiteral("travio.mdb");

// The compacted copy: "TEMP" put before the database's file name, beside it.
QString temporaryFileName(const QString& database);

// Rewrites the database into the temporary file (same password, free space
// left out), checks the copy (opens with the password, integrity check),
// flushes it and puts it in the database's place in one step. The database
// is held exclusively throughout, so nothing writes to it meanwhile; while
// another program (travio) holds it, the engine's "database is locked"
// comes back. A temporary file left by an earlier run is removed first.
// Returns false when the database does not exist. Throws db::DbError with
// the engine's message or platform::FileError; the database is then as it
// was before.
bool compactDatabase(const QString& database, const QString& password);

} // namespace kompaktor
