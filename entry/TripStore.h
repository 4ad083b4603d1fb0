#pragma once

#include "db/Connection.h"

#include <QDateTime>
#include <QString>

// The database side of saving a trip: the name lists and the logbook row.
namespace entry {

// The name lists a trip refers to.
enum class NameList { Orte, Zweck, Kategorie, Fahrer };

// The row one save writes to T_vemo.
struct LogbookEntry {
    int vehicleId = 0;   // KFZ (gCurrentVehicleID)
    QDateTime departure; // departure value
    QDateTime arrival;   // arrival value
    int departureKm = 0; // departure reading
    int arrivalKm = 0;   // arrival reading
    int start = 0;       // T_Orte.ID of the start place
    int destination = 0; // T_Orte.ID of the destination
    int kind = 0;        // T_ART.ID 1 to 4
    int purpose = 0;     // T_Zweck.ID
    int category = 0;    // T_Kategorie.ID
    int driver = 0;      // T_Fahrer.ID
    QString remark;      // stored as the empty text when empty, never Null
};

class TripStore {
public:
    explicit TripStore(db::Connection& connection) : m_connection(connection) {}

    // The ID of the row whose Bezeichnung is name (compared as names are,
    // db/NameCollation.h: "berlin" finds "Berlin"); a missing name is
    // inserted (only Bezeichnung set) and its new ID returned.
    int idOfName(NameList list, const QString& name);

    // Inserts the logbook row; returns its ID.
    qint64 insertEntry(const LogbookEntry& entry);

    // Marks the raw trip with row ID rawTripId (T_basis.ID) processed. False
    // when there is no such unprocessed raw trip (already saved, or gone);
    // nothing is changed then.
    bool markRawTripProcessed(qint64 rawTripId);

private:
    db::Connection& m_connection;
};

} // namespace entry
