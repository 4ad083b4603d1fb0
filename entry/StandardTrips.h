#pragma once

#include "db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

// Reading the standard trips (T_STAMMFAHRTEN) that the trip entry window
// offers for quick entry. Storing them is StandardTripStore's part.
namespace entry {

// One standard trip with the names its identifiers refer to.
struct StandardTripRow {
    qint64 rowId = 0; // the row this grid line stands for
    int start = 0;
    int destination = 0;
    int distance = 0;
    int purpose = 0;
    int category = 0;
    int kind = 0;
    QString startName;
    QString destinationName;
    QString purposeName;
    QString categoryName;
    QString kindAbbreviation;
};

// ID of the place named exactly name; nullopt when there is none.
std::optional<int> placeIdOfName(db::Connection& connection, const QString& name);

// The standard trips starting at fromPlace (every one when nullopt), ordered
// by the start place's name.
std::vector<StandardTripRow> readStandardTrips(db::Connection& connection,
                                               std::optional<int> fromPlace);

} // namespace entry
