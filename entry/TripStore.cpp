#include "TripStore.h"

#include "db/Journal.h"
#include "db/NameCollation.h"

namespace entry {

namespace {

// The table names are fixed by the list; only the name is a value.
QString tableOf(NameList list) {
    switch (list) {
    case NameList::Orte:
        return QStringLiteral("T_Orte");
    case NameList::Zweck:
        return QStringLiteral("T_Zweck");
    case NameList::Kategorie:
        return QStringLiteral("T_Kategorie");
    case NameList::Fahrer:
        break;
    }
    return QStringLiteral("T_Fahrer");
}

} // namespace

int TripStore::idOfName(NameList list, const QString& name) {
    // A driver typed into the trip is a new driver of the logbook.
    if (list == NameList::Fahrer)
        return int(db::journal::findOrInsertDriver(m_connection, name));
    return int(
        db::findOrInsertName(m_connection, tableOf(list), QStringLiteral("Bezeichnung"), name));
}

qint64 TripStore::insertEntry(const LogbookEntry& e) {
    // Never Null: the evaluation's remark filters match no Null.
    const QString remark = e.remark.isNull() ? QStringLiteral("") : e.remark;
    m_connection.exec(
        QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                       "Zweck, Kategorie, Fahrer, Bemerkung, Erfasst) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.vehicleId, e.departure, e.arrival, e.departureKm, e.arrivalKm, e.start, e.destination,
         e.kind, e.purpose, e.category, e.driver, remark, db::journal::recordingTime()});
    const qint64 id = m_connection.lastInsertId();
    db::journal::appendRow(m_connection, db::journal::kTripSaved, db::journal::kEntries, id);
    return id;
}

bool TripStore::markRawTripProcessed(qint64 rawTripId) {
    if (m_connection.exec(
            QStringLiteral("UPDATE T_basis SET bearbeitet = ? WHERE ID = ? AND bearbeitet = 0"),
            {true, rawTripId}) != 1)
        return false;
    db::journal::appendRow(m_connection, db::journal::kRawTripProcessed, db::journal::kRawTrips,
                           rawTripId);
    return true;
}

} // namespace entry
