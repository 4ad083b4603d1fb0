#pragma once

#include "db/Connection.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The newest logbook entries of a vehicle: what the trip entry window shows
// as the last trip and what a return trip drives back.
namespace entry {

inline constexpr int kOpeningEntryKind = 99;

// One T_vemo row with the names its identifiers refer to (empty when the
// identifier is Null or names no row).
struct LoggedTrip {
    qint64 id = 0;
    QDateTime departure; // AbDat
    QDateTime arrival;   // AnDat
    int arrivalKm = 0;   // km_an
    int kind = 0;        // Art; 99 for the opening entry
    QString startName;
    QString destinationName;
    QString purposeName;
    QString categoryName;
    QString driverName;
    QString kindAbbreviation;

    bool isOpeningEntry() const { return kind == kOpeningEntryKind; }
};

struct LastEntries {
    std::optional<LoggedTrip> last;     // latest AbDat
    std::optional<LoggedTrip> previous; // the entry before it
};

// Reads only the two newest entries (by AbDat, later rows first on equal
// times), however long the vehicle's logbook is.
LastEntries loadLastEntries(db::Connection& connection, int vehicleId);

} // namespace entry
