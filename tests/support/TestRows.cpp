/*
 * Writes test rows into the logbook on gConnection the way the program writes them: vehicles
 * through TDataBase, name-list IDs looked up or inserted by nameId, trip entries together with
 * their journal record, and journal records for rows that tests wrote themselves. refuseWrites and
 * refuseWritesEnd install and remove a trigger that makes one kind of write fail. On the file this
 * is a temporary trigger; on the server it is a trigger calling a shared plpgsql function. Table
 * names are spliced into SQL only after matching a fixed list.
 */
#include "TestRows.h"

#include "app/DBAccess.h"
#include "app/global.h"
#include "db/Journal.h"

#include <QHash>
#include <stdexcept>

namespace testsupport {

int addVehicle(platform::Clock& clock, const QString& name, const QString& startDate, int startKm,
               int inspectionKm, const QString& inspectionDate, int inputMethod, int deviceId) {
    // Delegates to TDataBase::InsertVehicle with the test's clock and returns its result
    // unchanged.
    TDataBase data(clock);
    return data.InsertVehicle(name, startDate, startKm, inspectionKm, inspectionDate, inputMethod,
                              deviceId);
}

int nameId(const QString& table, const QString& name) {
    struct Statements {
        QString select;
        QString insert;
    };
    // Table names cannot be bound, so each list has its statements written out.
    static const QHash<QString, Statements> statements = {
        {"t_orte",
         {"SELECT ID FROM T_Orte WHERE Bezeichnung=?",
          "INSERT INTO T_Orte (Bezeichnung) VALUES (?)"}},
        {"t_zweck",
         {"SELECT ID FROM T_Zweck WHERE Bezeichnung=?",
          "INSERT INTO T_Zweck (Bezeichnung) VALUES (?)"}},
        {"t_kategorie",
         {"SELECT ID FROM T_Kategorie WHERE Bezeichnung=?",
          "INSERT INTO T_Kategorie (Bezeichnung) VALUES (?)"}},
        {"t_fahrer",
         {"SELECT ID FROM T_Fahrer WHERE Bezeichnung=?",
          "INSERT INTO T_Fahrer (Bezeichnung) VALUES (?)"}},
    };
    // Matched in lower case, so T_Orte and t_orte pick the same statements; any other table throws
    // invalid_argument.
    const auto it = statements.constFind(table.toLower());
    if (it == statements.constEnd())
        throw std::invalid_argument("no name list " + table.toStdString());
    const db::Recordset found = gConnection->query(it->select, {name});
    if (!found.isEmpty())
        return found.field(0).asInt();
    // When the name is missing it is inserted and the new ID returned, so a second call with the
    // same name finds that row.
    gConnection->exec(it->insert, {name});
    return int(gConnection->lastInsertId());
}

void recordRow(const QString& table, qint64 row) {
    db::journal::appendRow(*gConnection, db::journal::kTakenOver, table, row);
}

int addLogbookEntry(int vehicleId, const LogbookRow& row) {
    // The nameId calls in the braced list run left to right after the transaction opens and before
    // the insert, so any new name rows are written within it.
    db::Transaction transaction(*gConnection);
    gConnection->exec(
        QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                       "Zweck, Kategorie, Fahrer, Bemerkung) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {vehicleId, row.departure, row.arrival, row.departureKm, row.arrivalKm,
         nameId(QStringLiteral("T_Orte"), row.from), nameId(QStringLiteral("T_Orte"), row.to),
         row.kind, nameId(QStringLiteral("T_Zweck"), row.purpose),
         nameId(QStringLiteral("T_Kategorie"), row.category),
         nameId(QStringLiteral("T_Fahrer"), row.driver), row.remark});
    // Read straight after the insert, before the journal statement runs on the same connection.
    const qint64 id = gConnection->lastInsertId();
    db::journal::appendRow(*gConnection, db::journal::kTripSaved, db::journal::kEntries, id);
    transaction.commit();
    return int(id);
}

namespace {

// Table and operation become part of a trigger's definition, which takes no
// bound value: both come from fixed lists.
QString checkedTable(const QString& table) {
    static const QStringList tables = {"T_KFZ",    "T_vemo",     "T_basis",        "T_CF",
                                       "T_Fahrer", "T_Optionen", "T_STAMMFAHRTEN", "T_Journal"};
    // An exact, case-sensitive match, unlike nameId's lookup.
    if (!tables.contains(table))
        throw std::invalid_argument("no table " + table.toStdString());
    return table;
}

QString checkedOperation(const QString& operation) {
    if (operation != "INSERT" && operation != "UPDATE" && operation != "DELETE")
        throw std::invalid_argument("no operation " + operation.toStdString());
    return operation;
}

QString triggerName(const QString& table, const QString& operation) {
    // For example, T_vemo and UPDATE give test_refuse_UPDATE_T_vemo; both parts are checked before
    // they are used.
    return QStringLiteral("test_refuse_%1_%2")
        .arg(checkedOperation(operation), checkedTable(table));
}

} // namespace

void refuseWrites(const QString& table, const QString& operation) {
    const QString name = triggerName(table, operation);
    if (!gConnection->isServer()) {
        // A temporary trigger aborts the statement; it lives only as long as this connection.
        gConnection->exec(QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 "
                                         "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END")
                              .arg(name, operation, table));
        return;
    }
    // One function serves every refusing trigger, and OR REPLACE lets repeated calls succeed.
    gConnection->exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'Datenträger voll'; END$$"));
    gConnection->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                                     "EXECUTE FUNCTION test_refuse()")
                          .arg(name, operation, table));
}

void refuseWritesEnd(const QString& table, const QString& operation) {
    const QString name = triggerName(table, operation);
    // The server's DROP TRIGGER needs the table, while the file's takes the name alone; the
    // server's function remains afterwards.
    gConnection->exec(gConnection->isServer()
                          ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                          : QStringLiteral("DROP TRIGGER %1").arg(name));
}

} // namespace testsupport
