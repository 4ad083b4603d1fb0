#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace platform {

// A failed file operation; the message is German and names the file.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Called while a copy runs with the bytes copied so far and the total.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies the file from into to (created or truncated) and flushes to to the
// disk before returning. Throws FileError; a partly written to is removed.
void copyFileFlushed(const QString& from, const QString& to, const CopyProgress& progress = {});

// Flushes a file's data to the disk. Throws FileError.
void flushFile(const QString& path);

// Puts from in the place of to in one step (rename) and flushes the
// directory, so that after a crash to is either the old or the new file,
// never a mix and never missing. Both must lie in the same directory.
void replaceFile(const QString& from, const QString& to);

// Removes the file if it is there. Throws FileError when it stays.
void removeIfPresent(const QString& path);

// Whether this process may create files in dir (false on a read-only
// file system too).
bool canWriteInto(const QString& dir);

// Whether another process holds a lock on a part of the file (the engine
// locks a database file it writes). Never asks about a file this process
// holds locked: the descriptor opened to ask would drop those locks.
bool lockedByAnotherProcess(const QString& path);

} // namespace platform
