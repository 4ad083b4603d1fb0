#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "FileCheck.h"

#include "CipherPages.h"

#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

// Closes the handle when the check ends.
struct CheckHandle {
    sqlite3* db = nullptr;
    ~CheckHandle() { sqlite3_close_v2(db); }
};

QString engineMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

int onProgress(void* tick) {
    (*static_cast<const std::function<void()>*>(tick))();
    return 0;
}

} // namespace

std::optional<QString> checkDatabaseFile(const QString& path, const QString& password,
                                         const QStringList& probes,
                                         const std::function<void()>& tick) {
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(path);
    CheckHandle handle;
    const KeyedHandle keyed = openKeyed(path, SQLITE_OPEN_READONLY, password.toUtf8());
    handle.db = keyed.db;
    if (!keyed.opened)
        return QStringLiteral("Die Datei lässt sich nicht öffnen: %1")
            .arg(engineMessage(handle.db));
    if (keyed.rc != SQLITE_OK) {
        // A wrong password fails on the first page; a damaged page of the
        // table list behind it is damage, not a question of the password.
        if (sqlite3_errcode(handle.db) == SQLITE_CORRUPT)
            return QStringLiteral("Die Datei ist beschädigt: %1").arg(engineMessage(handle.db));
        return QStringLiteral("Die Datei lässt sich mit dem Datenbankpasswort nicht öffnen: %1")
            .arg(engineMessage(handle.db));
    }
    // Every page is read once; a large cache keeps the index checks from
    // reading (and decrypting) pages again.
    sqlite3_exec(handle.db, "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
    if (tick)
        sqlite3_progress_handler(handle.db, 100000, &onProgress,
                                 const_cast<std::function<void()>*>(&tick));

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle.db, "PRAGMA integrity_check(5)", -1, &stmt, nullptr) != SQLITE_OK)
        return QStringLiteral("Die Datei lässt sich nicht prüfen: %1")
            .arg(engineMessage(handle.db));
    QStringList faults;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (line != QLatin1String("ok"))
            faults << line;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return QStringLiteral("Die Datei ist beschädigt: %1").arg(engineMessage(handle.db));
    if (!faults.isEmpty())
        return QStringLiteral("Die Datei ist beschädigt: %1").arg(faults.join(QLatin1Char('\n')));

    sqlite3_progress_handler(handle.db, 0, nullptr, nullptr);
    for (const QString& probe : probes) {
        const QByteArray sql = probe.toUtf8();
        sqlite3_stmt* probeStmt = nullptr;
        const int prepared =
            sqlite3_prepare_v2(handle.db, sql.constData(), int(sql.size()), &probeStmt, nullptr);
        sqlite3_finalize(probeStmt);
        if (prepared != SQLITE_OK)
            return QStringLiteral("Die Datei enthält nicht alle Tabellen des Fahrtenbuchs: %1")
                .arg(engineMessage(handle.db));
    }
    return std::nullopt;
}

} // namespace db
