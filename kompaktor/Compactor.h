#pragma once

#include <QString>
#include <stdexcept>

namespace kompaktor {

inline const QString kDatabaseFileName = QStringLiteral("travio.mdb");

// The compacted copy: "TEMP" put before the database's file name, beside it.
QString temporaryFileName(const QString& database);

// The compacted copy would not carry the logbook's proof: the chain of its
// journal does not verify, or it does not end where the database's ends.
// The message is German and says what to do.
class JournalNotVerified : public std::runtime_error {
public:
    explicit JournalNotVerified(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Rewrites the database into the temporary file (same password, free space
// left out), checks the copy (opens with the password, integrity check),
// proves its journal unchanged (the same head, a chain that verifies up to
// it), flushes it and puts it in the database's place in one step. The database
// is held exclusively throughout, so nothing writes to it meanwhile; while
// another program (travio) holds it, the engine's "database is locked"
// comes back. A temporary file left by an earlier run is removed first.
// Returns false when the database does not exist. Throws db::DbError with
// the engine's message, platform::FileError or JournalNotVerified; the
// database is then as it was before.
bool compactDatabase(const QString& database, const QString& password);

} // namespace kompaktor
