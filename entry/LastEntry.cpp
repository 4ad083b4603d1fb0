/*
 * Loads a vehicle's two newest logbook entries from T_vemo, with the names behind their place,
 * purpose, category, driver and kind identifiers. The outer LEFT JOINs keep an entry even when an
 * identifier is Null or names no row; its name is then read as an empty string. Null dates become
 * invalid date-times, and Null readings or kinds become 0.
 */
#include "LastEntry.h"

namespace entry {

LastEntries loadLastEntries(db::Connection& connection, int vehicleId) {
    // The inner LIMIT 2 keeps the joins to two rows. The outer ORDER BY repeats the sort because
    // the joins need not keep the subquery's order.
    db::Recordset rows = connection.query(
        QStringLiteral(
            "SELECT v.ID, v.AbDat, v.AnDat, v.km_an, v.Art, s.Bezeichnung AS StartName, "
            "z.Bezeichnung AS ZielName, p.Bezeichnung AS ZweckName, "
            "k.Bezeichnung AS KategorieName, f.Bezeichnung AS FahrerName, "
            "a.Abkuerzung AS ArtKurz "
            "FROM (SELECT * FROM T_vemo WHERE KFZ = ? ORDER BY AbDat DESC, ID DESC LIMIT 2) v "
            "LEFT JOIN T_Orte s ON s.ID = v.Start LEFT JOIN T_Orte z ON z.ID = v.Ziel "
            "LEFT JOIN T_Zweck p ON p.ID = v.Zweck LEFT JOIN T_Kategorie k ON k.ID = v.Kategorie "
            "LEFT JOIN T_Fahrer f ON f.ID = v.Fahrer LEFT JOIN T_ART a ON a.ID = v.Art "
            "ORDER BY v.AbDat DESC, v.ID DESC"),
        {vehicleId});
    LastEntries entries;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        LoggedTrip trip;
        trip.id = rows["ID"].asInt64();
        trip.departure = rows["AbDat"].isNull() ? QDateTime() : rows["AbDat"].asDateTime();
        trip.arrival = rows["AnDat"].isNull() ? QDateTime() : rows["AnDat"].asDateTime();
        trip.arrivalKm = rows["km_an"].isNull() ? 0 : rows["km_an"].asInt();
        trip.kind = rows["Art"].isNull() ? 0 : rows["Art"].asInt();
        trip.startName = rows["StartName"].asString();
        trip.destinationName = rows["ZielName"].asString();
        trip.purposeName = rows["ZweckName"].asString();
        trip.categoryName = rows["KategorieName"].asString();
        trip.driverName = rows["FahrerName"].asString();
        trip.kindAbbreviation = rows["ArtKurz"].asString();
        (entries.last ? entries.previous : entries.last) = std::move(trip);
    }
    return entries;
}

} // namespace entry
