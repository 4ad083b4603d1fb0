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

// Vehicles in KZuFzg order, closed ones included; the sample vehicle only
// when it is included.
ListEntries VehicleEntries(db::Connection& connection, bool sampleIncluded);
ListEntries PlaceEntries(db::Connection& connection);    // by name
ListEntries DriverEntries(db::Connection& connection);   // by ID
ListEntries PurposeEntries(db::Connection& connection);  // by name
ListEntries CategoryEntries(db::Connection& connection); // by name
ListEntries KindEntries(db::Connection& connection); // by name, without the opening entry's kind

// The filter texts as the window shows them.
struct StoredFilter {
    QString dateFrom, dateTo, from, to, kmFrom, kmTo, vehicle, driver, purpose, category, kind,
        remark;
};

// Writes the row with ID 1 of T_FILTER; nothing reads it back.
void StoreFilter(db::Connection& connection, const StoredFilter& filter);

} // namespace evaluation
