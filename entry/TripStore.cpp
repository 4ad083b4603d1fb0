#include "TripStore.h"

namespace entry {

namespace {

struct ListStatements {
    QString select;
    QString insert;
};

// The table names are fixed by the list; only the name is a value.
const ListStatements& statementsFor(NameList list) {
    static const ListStatements orte{QStringLiteral("SELECT ID FROM T_Orte WHERE Bezeichnung = ? "
                                                    "COLLATE GERMAN_NOCASE ORDER BY ID LIMIT 1"),
                                     QStringLiteral("INSERT INTO T_Orte (Bezeichnung) VALUES (?)")};
    static const ListStatements zweck{
        QStringLiteral("SELECT ID FROM T_Zweck WHERE Bezeichnung = ? COLLATE GERMAN_NOCASE ORDER "
                       "BY ID LIMIT 1"),
        QStringLiteral("INSERT INTO T_Zweck (Bezeichnung) VALUES (?)")};
    static const ListStatements kategorie{
        QStringLiteral("SELECT ID FROM T_Kategorie WHERE Bezeichnung = ? COLLATE GERMAN_NOCASE "
                       "ORDER BY ID LIMIT 1"),
        QStringLiteral("INSERT INTO T_Kategorie (Bezeichnung) VALUES (?)")};
    static const ListStatements fahrer{
        QStringLiteral("SELECT ID FROM T_Fahrer WHERE Bezeichnung = ? COLLATE GERMAN_NOCASE ORDER "
                       "BY ID LIMIT 1"),
        QStringLiteral("INSERT INTO T_Fahrer (Bezeichnung) VALUES (?)")};
    switch (list) {
    case NameList::Orte:
        return orte;
    case NameList::Zweck:
        return zweck;
    case NameList::Kategorie:
        return kategorie;
    case NameList::Fahrer:
        break;
    }
    return fahrer;
}

} // namespace

int TripStore::idOfName(NameList list, const QString& name) {
    const ListStatements& sql = statementsFor(list);
    const db::Recordset found = m_connection.query(sql.select, {name});
    if (!found.isEmpty())
        return found.field(0).asInt();
    m_connection.exec(sql.insert, {name});
    return int(m_connection.lastInsertId());
}

qint64 TripStore::insertEntry(const LogbookEntry& e) {
    // Never Null: the evaluation's remark filters match no Null.
    const QString remark = e.remark.isNull() ? QStringLiteral("") : e.remark;
    m_connection.exec(
        QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                       "Zweck, Kategorie, Fahrer, Bemerkung) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.vehicleId, e.departure, e.arrival, e.departureKm, e.arrivalKm, e.start, e.destination,
         e.kind, e.purpose, e.category, e.driver, remark});
    return m_connection.lastInsertId();
}

bool TripStore::markRawTripProcessed(qint64 rawTripId) {
    return m_connection.exec(
               QStringLiteral("UPDATE T_basis SET bearbeitet = ? WHERE ID = ? AND bearbeitet = 0"),
               {true, rawTripId}) == 1;
}

} // namespace entry
