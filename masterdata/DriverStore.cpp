/*
 * Reads and changes the driver master data. The list comes from one query with each driver's trip
 * count, latest arrival and vehicle; insert and update trim the name and refuse an empty one or
 * one another driver has in any letter case; delete refuses a driver with entries and also removes
 * the driver's card assignments. Each change runs in a transaction that appends a journal record
 * for every row it creates, changes or deletes, and commits only after all steps.
 */
#include "DriverStore.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Journal.h"

namespace masterdata {

// Ties on the name under the collation fall back to exact text and then ID, so the order is
// stable; among entries with the same latest arrival the higher KFZ gives the last vehicle.
QString driverListSql() {
    // The counts come from one grouped pass over the narrow index on Fahrer;
    // the latest arrival and its vehicle from one seek per driver in the
    // index on (Fahrer, AnDat, KFZ).
    return QStringLiteral(
        "SELECT f.ID, f.Bezeichnung, f.Bemerkung, COALESCE(c.Anzahl, 0) AS Anzahl, "
        "(SELECT MAX(AnDat) FROM T_vemo WHERE Fahrer = f.ID) AS AnDat, k.KZuFzg "
        "FROM T_Fahrer f "
        "LEFT JOIN (SELECT Fahrer, COUNT(*) AS Anzahl FROM T_vemo GROUP BY Fahrer) c "
        "ON c.Fahrer = f.ID "
        "LEFT JOIN T_KFZ k ON k.ID = (SELECT KFZ FROM T_vemo WHERE Fahrer = f.ID "
        "ORDER BY AnDat DESC, KFZ DESC LIMIT 1) "
        "ORDER BY f.Bezeichnung COLLATE GERMAN_NOCASE, f.Bezeichnung, f.ID");
}

namespace {

// A NULL arrival shows empty; a stored text the parser does not accept is shown as stored rather
// than dropped.
QString arrivalText(const QVariant& stored) {
    if (stored.isNull())
        return {};
    const std::optional<QDateTime> value = db::datetext::fromStorage(stored.toString());
    return value ? db::datetext::toDisplay(*value) : stored.toString();
}

} // namespace

std::vector<DriverRow> loadDriverList(db::Connection& connection) {
    std::vector<DriverRow> rows;
    db::Statement list(connection, driverListSql());
    while (list.step()) {
        DriverRow row;
        row.id = list.value(0).toInt();
        row.name = list.value(1).toString();
        row.remark = list.value(2).toString();
        row.tripCount = list.value(3).toInt();
        // A driver without entries keeps an empty arrival and vehicle.
        if (row.tripCount > 0) {
            row.lastArrival = arrivalText(list.value(4));
            row.lastVehicle = list.value(5).toString();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The one place where driver names are compared. It runs here rather than in
// SQL because the engine's own case folding knows ASCII letters only.
bool sameDriverName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Scans every driver, trimming each stored name as the wanted one is trimmed, and returns the
// first other ID with the same name, or 0 when there is none.
int otherDriverNamed(db::Connection& connection, const QString& name, int exceptId) {
    const QString wanted = name.trimmed();
    db::Statement drivers(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Fahrer"));
    while (drivers.step()) {
        const int id = drivers.value(0).toInt();
        if (id != exceptId && sameDriverName(drivers.value(1).toString().trimmed(), wanted))
            return id;
    }
    return 0;
}

DriverChange insertDriver(db::Connection& connection, const QString& name, const QString& remark,
                          int* newId) {
    const QString stored = name.trimmed();
    if (stored.isEmpty())
        return DriverChange::EmptyName;
    db::Transaction transaction(connection);
    // Another clerk storing the same name at once waits for this one.
    connection.holdDriverNames();
    // Checked after the names are held, so two clerks storing the same name cannot both pass this
    // test.
    if (otherDriverNamed(connection, stored) != 0)
        return DriverChange::NameTaken;
    connection.exec(QStringLiteral("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES (?, ?)"),
                    {stored, remark});
    // The new driver's ID, read straight after the INSERT and before the journal record is
    // appended.
    const qint64 id = connection.lastInsertId();
    db::journal::appendRow(connection, db::journal::kDriverCreated, db::journal::kDrivers, id);
    if (newId)
        *newId = int(id);
    transaction.commit();
    return DriverChange::Done;
}

DriverChange updateDriver(db::Connection& connection, int id, const QString& name,
                          const QString& remark) {
    const QString stored = name.trimmed();
    if (stored.isEmpty())
        return DriverChange::EmptyName;
    db::Transaction transaction(connection);
    connection.holdDriverNames();
    if (otherDriverNamed(connection, stored, id) != 0)
        return DriverChange::NameTaken;
    // The name is checked before the row is looked up, so a missing ID with a taken name reports
    // NameTaken rather than NotFound.
    const int changed =
        connection.exec(QStringLiteral("UPDATE T_Fahrer SET Bezeichnung=?, Bemerkung=? WHERE ID=?"),
                        {stored, remark, id});
    if (changed == 0)
        return DriverChange::NotFound;
    db::journal::appendRow(connection, db::journal::kDriverChanged, db::journal::kDrivers, id);
    transaction.commit();
    return DriverChange::Done;
}

// DISTINCT counts a card once even when it has several assignment rows for this driver.
int cardCountOf(db::Connection& connection, int id) {
    return connection
        .query(QStringLiteral("SELECT COUNT(DISTINCT CF) AS Anzahl FROM T_CF WHERE Fahrer=?"),
               {id})["Anzahl"]
        .asInt();
}

DriverChange deleteDriver(db::Connection& connection, int id) {
    db::Transaction transaction(connection);
    db::Recordset entries = connection.query(
        QStringLiteral("SELECT COUNT(ID) AS Anzahl FROM T_vemo WHERE Fahrer=?"), {id});
    // Any entry refuses the deletion before anything is deleted or journalled.
    if (entries["Anzahl"].asInt() != 0)
        return DriverChange::HasEntries;
    if (connection.exec(QStringLiteral("DELETE FROM T_Fahrer WHERE ID=?"), {id}) == 0)
        return DriverChange::NotFound;
    db::journal::Writer journal(connection);
    journal.append(db::journal::kDriverDeleted, db::journal::kDrivers, id, QByteArray());
    // A card left assigned to nobody would never ask for its driver again.
    db::Statement cards(connection, QStringLiteral("SELECT ID FROM T_CF WHERE Fahrer=?"));
    cards.bind({id});
    // The assignment IDs are collected before the DELETE so that each removed assignment gets its
    // own journal record afterwards.
    std::vector<qint64> assignments;
    while (cards.step())
        assignments.push_back(cards.int64(0));
    connection.exec(QStringLiteral("DELETE FROM T_CF WHERE Fahrer=?"), {id});
    for (const qint64 assignment : assignments)
        journal.append(db::journal::kCardAssignmentDeleted, db::journal::kCardAssignments,
                       assignment, QByteArray());
    transaction.commit();
    return DriverChange::Done;
}

} // namespace masterdata
