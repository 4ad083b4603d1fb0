#include "SchemaUpdate.h"

#include "JournalStart.h"

#include "schema/WaitingRawTrips.h"

#include <iterator>

namespace {

QString sql(const std::string& statement) {
    return QString::fromStdString(statement);
}

bool waitingCountIsKept(db::Connection& connection) {
    db::Params names{kWaitingCountTable};
    for (const char* trigger : schema::kWaitingCountTriggers)
        names.add(QString::fromLatin1(trigger));
    db::Recordset parts = connection.query(
        QStringLiteral("SELECT COUNT(*) AS Teile FROM sqlite_master WHERE (type = 'table' AND "
                       "name = ?) OR (type = 'trigger' AND tbl_name = 'T_basis' AND name IN (?, "
                       "?, ?))"),
        names);
    return parts["Teile"].asInt() == 1 + int(std::size(schema::kWaitingCountTriggers));
}

// Table, triggers and the counts of the trips stored so far in one
// transaction: no trip can be written between the count and the first
// trigger. What an interrupted earlier attempt may have left is replaced.
void addWaitingCount(db::Connection& connection) {
    db::Transaction transaction(connection);
    for (const char* trigger : schema::kWaitingCountTriggers)
        connection.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + QString::fromLatin1(trigger));
    connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kWaitingCountTable);
    for (const char* statement : schema::kWaitingCountSchema)
        connection.exec(QString::fromUtf8(statement));
    connection.exec(sql(schema::kWaitingCountFill));
    transaction.commit();
}

} // namespace

bool UpdateSchema(db::Connection& connection, const JournalStartProgress& journalProgress) {
    // A logbook on a server is set up whole, counts and journal included.
    if (connection.isServer())
        return true;
    try {
        connection.exec(sql(schema::kWaitingRawTripIndex));
    } catch (const db::DbError&) {
    }
    try {
        StartJournal(connection, journalProgress);
    } catch (const db::DbError&) {
        // A file that cannot be written gets its journal at the next open;
        // until then every write of logbook data fails for want of it.
    }
    try {
        if (!waitingCountIsKept(connection))
            addWaitingCount(connection);
        return true;
    } catch (const db::DbError&) {
        return false; // the transaction of the update left the file as it was
    }
}
