#include "JournalStart.h"

#include "db/Journal.h"
#include "schema/Journal.h"

namespace {

constexpr qint64 kProgressStep = 4096;

bool entriesHaveRecordingTime(db::Connection& connection) {
    // The installed engine has no pragma functions; the names are fixed.
    db::Statement columns(connection, QStringLiteral("PRAGMA table_info(T_vemo)"));
    while (columns.step())
        if (columns.utf8(1).compare(schema::kRecordedColumn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint64 rowCount(db::Connection& connection, const QString& table) {
    // table is one of the journal's fixed names.
    db::Statement count(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return count.step() ? count.int64(0) : 0;
}

} // namespace

bool StartJournal(db::Connection& connection, const JournalStartProgress& progress) {
    namespace journal = db::journal;
    if (journal::hasJournal(connection))
        return false;
    db::Transaction transaction(connection);
    if (!entriesHaveRecordingTime(connection))
        connection.exec(QString::fromLatin1(schema::kAddRecordedColumn));
    // The delivered database has the table already, empty.
    for (const char* statement : schema::kJournalSchema)
        connection.exec(QString::fromUtf8(statement));
    connection.exec(QStringLiteral("PRAGMA user_version = %1").arg(schema::kJournalSchemaVersion));

    const QString tables[] = {journal::kVehicles, journal::kEntries, journal::kRawTrips};
    qint64 total = 0;
    for (const QString& table : tables)
        total += rowCount(connection, table);
    // The hashes come in no order: kept up record by record, their index
    // would be read and written all over for every record of a large
    // logbook; built once afterwards, it is one sort.
    connection.exec(QStringLiteral("DROP INDEX IF EXISTS IX_Journal_Hash"));
    journal::Writer writer(connection);
    qint64 done = 0;
    for (const QString& table : tables) {
        db::Statement rows(connection,
                           QStringLiteral("SELECT ID, %1 FROM %2 ORDER BY ID")
                               .arg(journal::keptColumns(table).join(QStringLiteral(", ")), table));
        journal::RowText text(connection, table);
        while (rows.step()) {
            const qint64 row = rows.int64(0);
            writer.append(journal::kTakenOver, table, row, text.of(rows, 1, row));
            if (progress && ++done % kProgressStep == 0)
                progress(done, total);
        }
    }
    for (const char* statement : schema::kJournalSchema)
        connection.exec(QString::fromUtf8(statement));
    transaction.commit();
    if (progress)
        progress(total, total);
    return true;
}
