/*
 * Reads the evaluation's pick lists from the database and writes the stored filter row. Each list
 * function runs one SELECT of an id and a name, and entries turns the result into name and id
 * pairs in query order. VehicleEntries leaves out kSampleVehicleId unless the sample vehicle is
 * included, and KindEntries always leaves out kind 99. StoreFilter writes twelve filter texts into
 * the T_FILTER row with ID 1.
 */
#include "FilterLists.h"

#include "TripFilter.h"

namespace evaluation {

namespace {

// The kind id that KindEntries leaves out of its list.
constexpr int kOpeningEntryKind = 99;

// Column 0 of the query must be the id and column 1 the name. The list keeps the query's order,
// and reserve uses the recordset's row count up front.
ListEntries entries(db::Connection& connection, const QString& sql, const db::Params& params = {}) {
    db::Recordset set = connection.query(sql, params);
    ListEntries list;
    list.reserve(size_t(set.rowCount()));
    for (set.moveFirst(); !set.eof(); set.moveNext())
        list.push_back({set.field(1).asString(), set.field(0).asInt()});
    return list;
}

} // namespace

// Gives false when T_Optionen has no row; otherwise it reads Muster from the recordset's current
// row.
bool SampleVehicleIncluded(db::Connection& connection) {
    db::Recordset set = connection.query(QStringLiteral("SELECT Muster FROM T_Optionen"));
    return !set.isEmpty() && set["Muster"].asBool();
}

// Sorting first by the caseless collation and then by the raw name gives names that are equal
// under the collation a fixed order between them.
ListEntries VehicleEntries(db::Connection& connection, bool sampleIncluded) {
    if (sampleIncluded)
        return entries(
            connection,
            QStringLiteral(
                "SELECT ID, KZuFzg FROM T_KFZ ORDER BY KZuFzg COLLATE GERMAN_NOCASE, KZuFzg"));
    // The sample vehicle's id is bound as a parameter, so every other vehicle is listed.
    return entries(connection,
                   QStringLiteral("SELECT ID, KZuFzg FROM T_KFZ WHERE ID <> ? ORDER BY KZuFzg "
                                  "COLLATE GERMAN_NOCASE, KZuFzg"),
                   {kSampleVehicleId});
}

ListEntries PlaceEntries(db::Connection& connection) {
    return entries(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Orte ORDER BY "
                                              "Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung"));
}

ListEntries DriverEntries(db::Connection& connection) {
    return entries(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Fahrer ORDER BY "
                                              "Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung"));
}

ListEntries PurposeEntries(db::Connection& connection) {
    return entries(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Zweck ORDER BY "
                                              "Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung"));
}

ListEntries CategoryEntries(db::Connection& connection) {
    return entries(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Kategorie ORDER BY "
                                              "Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung"));
}

// Kind 99 is bound as the excluded ID.
ListEntries KindEntries(db::Connection& connection) {
    return entries(connection,
                   QStringLiteral("SELECT ID, Bezeichnung FROM T_ART WHERE ID <> ? ORDER BY "
                                  "Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung"),
                   {kOpeningEntryKind});
}

// The parameters are positional, so their order must match the placeholders. The final 1 is the ID
// in the WHERE clause, and if no row has that ID the UPDATE changes nothing.
void StoreFilter(db::Connection& connection, const StoredFilter& f) {
    connection.exec(QStringLiteral("UPDATE T_FILTER SET AbDat=?, AnDat=?, Von=?, Nach=?, "
                                   "km_ab=?, km_an=?, KFZ=?, Fahrer=?, Zweck=?, Kategorie=?, "
                                   "Art=?, Bemerkung=? WHERE ID=?"),
                    {f.dateFrom, f.dateTo, f.from, f.to, f.kmFrom, f.kmTo, f.vehicle, f.driver,
                     f.purpose, f.category, f.kind, f.remark, 1});
}

} // namespace evaluation
