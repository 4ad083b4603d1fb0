#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "ServerBackupCopy.h"

#include "LogbookTables.h"
#include "db/CipherPages.h"
#include "db/Connection.h"
#include "schema/FileSchema.h"
#include "schema/Journal.h"
#include "schema/TravioSql.h"

#include <memory>

namespace backup {

namespace {

using HandleOwner = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;
using StatementOwner = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Rows fetched from the server at a time: few round trips, bounded memory
// for a logbook of a million entries.
constexpr int kRowsPerFetch = 5000;

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void execFile(sqlite3* db, const std::string& sql) {
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

// A new file with the logbook's schema and no rows.
HandleOwner createFile(const QString& target, const QString& password) {
    HandleOwner file(db::createCopyFile(target, password, db::kPageSize), &sqlite3_close_v2);
    sqlite3* raw = file.get();
    execFile(raw, "BEGIN");
    execFile(raw, schema::fileSchemaScript(schema::kTravioSql));
    // The journal is there with its records: opening the copy must not
    // start one over it.
    execFile(raw, "PRAGMA user_version = " + std::to_string(schema::kJournalSchemaVersion));
    return file;
}

// The table's columns as the file schema declares them.
QStringList fileColumns(sqlite3* file, const QString& table) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = "PRAGMA table_info(" + table.toUtf8() + ")";
    check(file, sqlite3_prepare_v2(file, sql.constData(), -1, &raw, nullptr));
    StatementOwner info(raw, &sqlite3_finalize);
    QStringList columns;
    while (sqlite3_step(raw) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)));
    if (columns.isEmpty())
        throw db::DbError(
            QStringLiteral("Die Tabelle %1 fehlt im Aufbau der Sicherung.").arg(table));
    return columns;
}

qint64 serverRowCount(db::Connection& server) {
    QStringList counts;
    for (const QString& table : logbookTables())
        counts << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(table);
    db::Statement total(server, QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")));
    return total.step() ? total.int64(0) : 0;
}

// Every value goes in as the server's text of it; the column's affinity
// makes an integer of an integer column's digits, and a date-time stays the
// ISO text the file stores.
void copyTable(db::Connection& server, sqlite3* file, const QString& table, qint64& done,
               qint64 total, const db::CopyProgress& progress) {
    const QStringList columns = fileColumns(file, table);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray insertSql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
            .toUtf8();
    sqlite3_stmt* raw = nullptr;
    check(file, sqlite3_prepare_v2(file, insertSql.constData(), -1, &raw, nullptr));
    StatementOwner insert(raw, &sqlite3_finalize);

    server.exec(QStringLiteral("DECLARE travio_sicherung NO SCROLL CURSOR FOR SELECT %1 FROM %2 "
                               "ORDER BY ID")
                    .arg(columns.join(QStringLiteral(", ")), table));
    const QString fetchSql =
        QStringLiteral("FETCH FORWARD %1 FROM travio_sicherung").arg(kRowsPerFetch);
    for (;;) {
        db::Statement rows(server, fetchSql);
        int fetched = 0;
        while (rows.step()) {
            ++fetched;
            for (int i = 0; i < int(columns.size()); ++i) {
                if (rows.isNull(i)) {
                    check(file, sqlite3_bind_null(raw, i + 1));
                    continue;
                }
                const QByteArrayView text = rows.utf8(i);
                check(file, sqlite3_bind_text(raw, i + 1, text.data(), int(text.size()),
                                              SQLITE_TRANSIENT));
            }
            check(file, sqlite3_step(raw));
            check(file, sqlite3_reset(raw));
        }
        done += fetched;
        if (progress)
            progress(done, total);
        if (fetched < kRowsPerFetch)
            break;
    }
    server.exec(QStringLiteral("CLOSE travio_sicherung"));
}

} // namespace

db::journal::Head copyServerLogbookTo(db::Connection& server, const QString& target,
                                      const QString& password, const db::CopyProgress& progress) {
    if (!server.isServer())
        throw db::DbError(
            QStringLiteral("Nur ein Fahrtenbuch auf einem Server wird so gesichert."));
    HandleOwner file = createFile(target, password);
    db::Transaction snapshot(server);
    // One snapshot for every table: what other clerks commit meanwhile is
    // either wholly in the copy or not at all. Refused by the server inside
    // a transaction that has already read.
    server.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    const qint64 total = serverRowCount(server);
    qint64 done = 0;
    for (const QString& table : logbookTables())
        copyTable(server, file.get(), table, done, total, progress);
    const db::journal::Head head = db::journal::readHead(server);
    snapshot.commit();
    execFile(file.get(), "COMMIT");
    check(file.get(), sqlite3_close(file.release()));
    return head;
}

} // namespace backup
