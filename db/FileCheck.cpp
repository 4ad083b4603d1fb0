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

// The reason comes first in German; the engine's own text follows only as a
// detail for whoever helps the user.
QString withDetail(const QString& reason, const QString& engineText) {
    return QStringLiteral("%1 (Meldung der Datenbank: %2)").arg(reason, engineText);
}

const QString kDamaged = QStringLiteral("Die Datei ist beschädigt.");

int onProgress(void* tick) {
    (*static_cast<const std::function<void()>*>(tick))();
    return 0;
}

// Runs a check pragma over the whole file; its rows other than "ok" are faults.
std::optional<QString> runCheck(sqlite3* db, const char* pragma,
                                const std::function<void()>& tick) {
    // Every page is read once; a large cache keeps the index checks from
    // reading (and decrypting) pages again.
    sqlite3_exec(db, "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
    if (tick)
        sqlite3_progress_handler(db, 100000, &onProgress,
                                 const_cast<std::function<void()>*>(&tick));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) != SQLITE_OK)
        return withDetail(QStringLiteral("Die Datei lässt sich nicht prüfen."), engineMessage(db));
    QStringList faults;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (line != QLatin1String("ok"))
            faults << line;
    }
    sqlite3_finalize(stmt);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (rc != SQLITE_DONE)
        return withDetail(kDamaged, engineMessage(db));
    if (!faults.isEmpty())
        return withDetail(kDamaged, faults.join(QLatin1Char('\n')));
    return std::nullopt;
}

} // namespace

std::optional<QString> checkDatabaseFile(const QString& path, const QString& password,
                                         const QStringList& probes,
                                         const std::function<void()>& tick) {
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(path);
    // The engine would take an empty file for a new, empty database.
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("Die Datei ist leer.");
    CheckHandle handle;
    const KeyedHandle keyed = openKeyed(path, SQLITE_OPEN_READONLY, password.toUtf8());
    handle.db = keyed.db;
    if (!keyed.opened)
        return withDetail(QStringLiteral("Die Datei lässt sich nicht öffnen."),
                          engineMessage(handle.db));
    if (keyed.rc != SQLITE_OK) {
        // A wrong password fails on the first page; a damaged page of the
        // table list behind it is damage, not a question of the password.
        if (sqlite3_errcode(handle.db) == SQLITE_CORRUPT)
            return withDetail(kDamaged, engineMessage(handle.db));
        return withDetail(QStringLiteral("Die Datei lässt sich mit dem Datenbankpasswort nicht "
                                         "öffnen: Sie wurde mit einem anderen Passwort "
                                         "gesichert, oder sie ist keine Travio-Datei."),
                          engineMessage(handle.db));
    }
    if (auto fault = runCheck(handle.db, "PRAGMA integrity_check(5)", tick))
        return fault;
    for (const QString& probe : probes) {
        const QByteArray sql = probe.toUtf8();
        sqlite3_stmt* probeStmt = nullptr;
        const int prepared =
            sqlite3_prepare_v2(handle.db, sql.constData(), int(sql.size()), &probeStmt, nullptr);
        sqlite3_finalize(probeStmt);
        if (prepared != SQLITE_OK)
            return withDetail(QStringLiteral("Die Datei enthält nicht alle Tabellen des "
                                             "Fahrtenbuchs."),
                              engineMessage(handle.db));
    }
    return std::nullopt;
}

std::optional<QString> quickCheckCopy(const QString& path, const QString& password, int pageSize,
                                      const std::function<void()>& tick) {
    CheckHandle handle;
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = password.toUtf8();
    if (sqlite3_open_v2(file.constData(), &handle.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_key(handle.db, key.constData(), int(key.size())) != SQLITE_OK ||
        setPageSize(handle.db, pageSize) != SQLITE_OK)
        return withDetail(QStringLiteral("Die Datei lässt sich nicht öffnen."),
                          engineMessage(handle.db));
    return runCheck(handle.db, "PRAGMA quick_check(5)", tick);
}

} // namespace db
