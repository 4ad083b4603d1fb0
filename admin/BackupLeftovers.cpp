/*
 * Removes the .part files that a killed backup or restore leaves behind. Each entry point is
 * noexcept and swallows all errors. Each file passes through removeUnlessInUse, which skips a file
 * another process holds locked. removeLeftoversAtStart covers both cases, and it reaches the
 * backup directory only through the open database.
 */
#include "BackupLeftovers.h"

#include "BackupCopy.h"
#include "BackupSetting.h"
#include "app/global.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QRegularExpression>

namespace backup {

namespace {

void removeUnlessInUse(const QString& path) {
    if (platform::lockedByAnotherProcess(path))
        return;
    try {
        platform::removeIfPresent(path);
    } catch (const platform::FileError&) {
        // Left for the next time; nothing the user has to act on.
    }
}

} // namespace

void removeLeftoverBackups(const QString& dir) noexcept {
    // The pattern keeps other .sav.part files, not named by this program, out of reach.
    static const QRegularExpression ours(QStringLiteral("^\\d{8}_\\d{6}(_auto)?\\.sav\\.part$"));
    try {
        // An empty directory name stands for the current directory.
        const QDir directory(dir.isEmpty() ? QDir::currentPath() : dir);
        // Hidden files are listed too, so that a hidden leftover is still found.
        for (const QString& name :
             directory.entryList({QStringLiteral("*.sav.part")}, QDir::Files | QDir::Hidden))
            if (ours.match(name).hasMatch())
                removeUnlessInUse(directory.filePath(name));
    } catch (...) {
    }
}

void removeLeftoverRestore(const QString& database) noexcept {
    try {
        removeUnlessInUse(partFile(database));
    } catch (...) {
    }
}

void removeLeftoversAtStart() noexcept {
    try {
        removeLeftoverRestore(QDir::current().filePath(kDatabaseFileName));
        // storedDirectory reads the database, so it is asked only when a connection is open.
        if (gDatabasePresent && gConnection->isOpen())
            removeLeftoverBackups(storedDirectory());
    } catch (...) {
        // A database error here shows again where the user works.
    }
}

} // namespace backup
