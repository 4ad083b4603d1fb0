#include "Compactor.h"

#include "db/CipherPages.h"
#include "db/Connection.h"
#include "db/FileCheck.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kompaktor {

namespace {

void removeTemporary(const QString& temp) {
    platform::removeIfPresent(temp);
    platform::removeIfPresent(temp + QStringLiteral("-journal"));
}

} // namespace

QString temporaryFileName(const QString& database) {
    const QFileInfo info(database);
    return info.dir().filePath(QStringLiteral("TEMP") + info.fileName());
}

bool compactDatabase(const QString& database, const QString& password) {
    if (!QFileInfo(database).isFile())
        return false;
    const QString temp = temporaryFileName(database);
    removeTemporary(temp);

    // The engine handle must not outlive this run: after the rename it
    // belongs to the old file, and a second run would reuse it.
    struct DropHandle {
        ~DropHandle() { db::Connection::dropSharedHandle(); }
    } dropHandle;
    db::Connection::dropSharedHandle();
    db::Connection source;
    source.open(database, password, db::Connection::Access::Exclusive);
    try {
        // The connection may open files but not create them; an empty file
        // is an empty database.
        QFile empty(temp);
        if (!empty.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw platform::FileError(
                QStringLiteral("Die Datei „%1“ kann nicht angelegt werden: %2")
                    .arg(temp, empty.errorString()));
        empty.close();
        source.exec(QStringLiteral("ATTACH DATABASE ? AS kompakt KEY ?"), {temp, password});
        // The copy gets the page size of new files whatever the database has,
        // so that one run converts a file written with 1 KB pages.
        static_assert(db::kPageSize == 4096);
        source.exec(QStringLiteral("PRAGMA kompakt.cipher_page_size = 4096"));
        // The copy is thrown away when anything fails; it needs no journal
        // of its own and is flushed once at the end.
        source.exec(QStringLiteral("PRAGMA kompakt.journal_mode=OFF"));
        source.exec(QStringLiteral("PRAGMA kompakt.synchronous=OFF"));
        source.query(QStringLiteral("SELECT sqlcipher_export('kompakt')"));
        source.exec(QStringLiteral("DETACH DATABASE kompakt"));
        if (const auto fault = db::checkDatabaseFile(temp, password))
            throw db::DbError(*fault);
        platform::replaceFile(temp, database);
    } catch (...) {
        try {
            source.exec(QStringLiteral("DETACH DATABASE kompakt"));
        } catch (const db::DbError&) {
        }
        try {
            removeTemporary(temp);
        } catch (const platform::FileError&) {
        }
        throw;
    }
    return true;
}

} // namespace kompaktor
