#include "LogbookFolder.h"

#include "app/global.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace logbooks {

namespace {
const QString kCardTemplate = QStringLiteral("travio-cf.dat");

// Copies under a temporary name and then renames, which never replaces a
// file that appeared meanwhile. The copy is the user's own, writable file,
// also when the delivered one is read-only.
bool copyOnce(const QString& source, const QString& target) {
    const QString partial = target + QStringLiteral(".neu");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}
} // namespace

FolderState folderState(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return FolderState::Missing;
    const QFileInfo file(QDir(folder).filePath(kDatabaseFileName));
    if (!file.exists())
        return FolderState::NoDatabase;
    return file.isFile() && file.size() > 0 ? FolderState::HoldsDatabase
                                            : FolderState::EmptyDatabase;
}

QString deliveredFilesDir() {
    const QDir beside(QCoreApplication::applicationDirPath());
    if (QFileInfo(beside.filePath(kDatabaseFileName)).isFile())
        return beside.path();
    return QDir::cleanPath(beside.filePath(QStringLiteral("../share/travio")));
}

CreateResult createLogbookIn(const QString& folder, const QString& deliveredDir) {
    switch (folderState(folder)) {
    case FolderState::Missing:
        return CreateResult::FolderMissing;
    case FolderState::EmptyDatabase:
    case FolderState::HoldsDatabase:
        return CreateResult::HoldsDatabase;
    case FolderState::NoDatabase:
        break;
    }
    const QDir source(deliveredDir);
    if (!QFileInfo(source.filePath(kDatabaseFileName)).isFile())
        return CreateResult::DeliveredMissing;
    const QDir target(folder);
    if (!copyOnce(source.filePath(kDatabaseFileName), target.filePath(kDatabaseFileName)))
        return QFileInfo::exists(target.filePath(kDatabaseFileName)) ? CreateResult::HoldsDatabase
                                                                     : CreateResult::WriteFailed;
    // The card template is needed only to reset a card; a folder that has
    // one keeps it.
    if (QFileInfo(source.filePath(kCardTemplate)).isFile() &&
        !QFileInfo::exists(target.filePath(kCardTemplate)))
        copyOnce(source.filePath(kCardTemplate), target.filePath(kCardTemplate));
    return CreateResult::Created;
}

} // namespace logbooks
