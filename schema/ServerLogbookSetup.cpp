#include "ServerLogbookSetup.h"

#include "db/Connection.h"
#include "db/Journal.h"
#include "schema/FixedRows.h"
#include "schema/ServerSchema.h"
#include "schema/ServerUsers.h"
#include "schema/WaitingRawTrips.h"

#include <vector>

namespace schema {

namespace {

// The journal begins with the rows a new logbook brings (the sample vehicle
// and its opening entry), as a file's journal begins with the rows it held,
// so that a new server logbook verifies.
void recordFixedRows(db::Connection& connection) {
    namespace j = db::journal;
    j::Writer journal(connection);
    // The table names are the journal's own fixed names.
    for (const QString& table : {j::kVehicles, j::kEntries, j::kRawTrips}) {
        db::Statement rows(connection, QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(table));
        std::vector<qint64> ids;
        while (rows.step())
            ids.push_back(rows.int64(0));
        for (const qint64 id : ids)
            journal.appendRow(j::kTakenOver, table, id);
    }
}

} // namespace

void setUpServerLogbook(db::Connection& connection) {
    if (!connection.isServer())
        throw db::DbError(
            QStringLiteral("Nur ein Fahrtenbuch auf einem Server wird so eingerichtet."));
    db::Transaction transaction(connection);
    const db::Recordset tables =
        connection.query(QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.tables "
                                        "WHERE table_schema = current_schema()"));
    if (tables.field(QStringLiteral("n")).asInt64() != 0)
        throw db::DbError(QStringLiteral(
            "Die Datenbank auf dem Server enthält schon Tabellen. Ein neues Fahrtenbuch wird nur "
            "in einer leeren Datenbank eingerichtet; bitte wählen Sie eine andere Datenbank."));
    auto run = [&](const char* statement) { connection.exec(QString::fromUtf8(statement)); };
    run(kServerNameCollation);
    for (const char* statement : kServerTables)
        run(statement);
    // The waiting-trip index and count table read the same in both dialects.
    run(kWaitingRawTripIndex.c_str());
    run(kWaitingCountSchema[0]);
    for (const char* statement : kServerWaitingCountTriggers)
        run(statement);
    for (const char* statement : kServerJournal)
        run(statement);
    for (const char* statement : kServerQuote)
        run(statement);
    run(kServerLastInsertId);
    for (const char* statement : kFixedRows)
        run(statement);
    run(kServerIdentitiesAboveRows);
    for (const char* statement : kServerUsers)
        run(statement);
    recordFixedRows(connection);
    transaction.commit();
}

} // namespace schema
