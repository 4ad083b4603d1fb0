#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "db/Journal.h"

// Making and restoring checked backups of the database file.
namespace backup {

// A backup or restore that failed or was refused; the German message says why.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Keeps a progress display alive: bytes copied so far of the total; a tick
// when the check of the copy starts and now and then while it runs.
struct Progress {
    std::function<void(qint64 done, qint64 total)> copied;
    std::function<void()> checking;
};

// One statement per table of the logbook naming all its columns; a file
// where one of them does not prepare lacks part of the schema.
const QStringList& schemaProbes();

// The file a copy is written to before it takes the place of target.
QString partFile(const QString& target);

// Copies the open database into target through its connection (the file
// stays locked by this process): a consistent copy written beside target,
// checked (opens with the password, every page read through the cipher),
// then renamed to target. Leftovers of killed backups in target's directory
// go first. Throws BackupError, also before anything is written when the
// directory is missing or cannot be written to; target is then as it was
// before.
// A logbook on a server is copied into a file of the same kind
// (ServerBackupCopy.h). Returns the journal head the backup holds.
db::journal::Head makeBackup(db::Connection& connection, const QString& password,
                             const QString& target, const Progress& progress = {});

// What a restore does with the database's connection around the replacement.
struct ConnectionHooks {
    std::function<void()> close; // let go of the database file
    std::function<void()> open;  // open it again (the new one, or the old after a failure)
};

// Replaces the database file with the backup source: copied beside the
// database, checked (password, integrity, every table), then the connection
// is closed, the file replaced in one step and the connection opened again.
// Throws BackupError; the database is then as it was before.
void restoreDatabase(const QString& source, const QString& database, const QString& password,
                     const ConnectionHooks& hooks = {}, const Progress& progress = {});

} // namespace backup
