// Makes an encrypted copy of an open local database through the engine's backup API.
// createCopyFile opens a new keyed file with the source's page size, no journal and no syncing.
// copyDatabaseTo steps the backup into that file in chunks and reports bytes as it goes. It then
// finishes and closes the copy, turning every engine failure into DbError.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "OnlineBackup.h"

#include "CipherPages.h"
#include "Connection.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace db {

namespace {

// The copy's own engine handle, closed when the scope ends.
using HandleOwner = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

QString engineMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw DbError(engineMessage(db));
}

} // namespace

sqlite3* createCopyFile(const QString& target, const QString& password, int pageSize) {
    if (QFileInfo::exists(target))
        throw DbError(QStringLiteral("Die Datei „%1“ ist bereits vorhanden.").arg(target));
    sqlite3* destination = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(target).constData(), &destination,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The owner takes the handle before the result is checked, since the engine can return a
    // handle even when opening fails; any throw below closes it.
    HandleOwner owner(destination, &sqlite3_close_v2);
    check(destination, opened);
    const QByteArray key = password.toUtf8();
    check(destination, sqlite3_key(destination, key.constData(), int(key.size())));
    check(destination, setPageSize(destination, pageSize));
    check(destination, sqlite3_exec(destination,
                                    "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                                    "PRAGMA locking_mode = EXCLUSIVE",
                                    nullptr, nullptr, nullptr));
    // release hands the open handle to the caller, who must close it.
    return owner.release();
}

int copyDatabaseTo(Connection& connection, const QString& target, const QString& password,
                   const CopyProgress& progress) {
    if (connection.isServer())
        throw DbError(QStringLiteral("Ein Fahrtenbuch auf einem Server hat keine Datei zum "
                                     "Kopieren."));
    sqlite3* source = connection.raw();
    // A source in the middle of a transaction is refused.
    if (!sqlite3_get_autocommit(source))
        throw DbError(QStringLiteral("Die Datenbank wird gerade geschrieben."));
    const int pageSize = connection.pageSize();
    HandleOwner owner(createCopyFile(target, password, pageSize), &sqlite3_close_v2);
    sqlite3* destination = owner.get();
    sqlite3_backup* run = sqlite3_backup_init(destination, "main", source, "main");
    if (!run)
        throw DbError(engineMessage(destination));
    std::unique_ptr<sqlite3_backup, decltype(&sqlite3_backup_finish)> running(
        run, &sqlite3_backup_finish);
    // Steps of a few megabytes keep a progress display moving.
    const int pagesPerStep = std::max(1, 4 * 1024 * 1024 / pageSize);
    // With 4096-byte pages each step copies 1024 pages; a page size above 4 MiB still copies one
    // page per step.
    int rc = SQLITE_OK;
    // A step returns SQLITE_OK while pages remain and SQLITE_DONE once all are copied; any other
    // code ends the loop and is thrown below.
    while ((rc = sqlite3_backup_step(run, pagesPerStep)) == SQLITE_OK) {
        if (progress) {
            const qint64 total = sqlite3_backup_pagecount(run);
            progress((total - sqlite3_backup_remaining(run)) * pageSize, total * pageSize);
        }
    }
    const qint64 total = qint64(sqlite3_backup_pagecount(run)) * pageSize;
    // Finishing through release keeps the unique_ptr from finishing the backup a second time.
    const int finished = sqlite3_backup_finish(running.release());
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        throw DbError(engineMessage(destination));
    // Closed explicitly so that a failing close is reported, and released so the owner does not
    // close it again.
    check(destination, sqlite3_close(owner.release()));
    if (progress)
        progress(total, total);
    return pageSize;
}

} // namespace db
