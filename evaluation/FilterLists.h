#pragma once

#include "db/Connection.h"

#include <QString>
#include <vector>

// The evaluation's filter lists as read from the database, and the stored
// filter (T_FILTER).
namespace evaluation {

struct ListEntry {
    QString name;
    int id = 0;
};
using ListEntries = std::vector<ListEntry>;

// T_Optionen.Muster: whether the sample vehicle takes part in the evaluation.
bool SampleVehicleIncluded(db::Connection& connection);

// Every list is in German name order (db/NameCollation.h). Vehicles: closed
// ones included, the sample vehicle only when it is included.
ListEntries VehicleEntries(db::Connection& connection, bool sampleIncluded);
ListEntries PlaceEntries(db::Connection& connection);
ListEntries DriverEntries(db::Connection& connection);
ListEntries PurposeEntries(db::Connection& connection);
ListEntries CategoryEntries(db::Connection& connection);
// Without the opening entry's kind.
ListEntries KindEntries(db::Connection& connection);

// The filter texts as the window shows them.
struct StoredFilter {
    QString dateFrom, dateTo, from, to, kmFrom, kmTo, vehicle, driver, purpose, category, kind,
        remark;
};

// Writes the row with ID 1 of T_FILTER; nothing reads it back.
void StoreFilter(db::Connection& connection, const StoredFilter& filter);

} // namespace evaluation
