/*
 * Looks up place IDs by name and reads the standard trips from T_STAMMFAHRTEN, each with the names
 * its identifiers refer to. StammfahrtenLesen calls placeIdOfName first, and only on a match, or
 * with no filter at all, calls readStandardTrips to fill its grid.
 */
#include "StandardTrips.h"

#include "db/NameCollation.h"

namespace entry {

std::optional<int> placeIdOfName(db::Connection& connection, const QString& name) {
    const std::optional<qint64> place =
        db::findIdByName(connection, QStringLiteral("T_Orte"), QStringLiteral("Bezeichnung"), name);
    if (!place)
        return std::nullopt;
    // The ID found as qint64 is narrowed to int.
    return int(*place);
}

namespace {
int intOrZero(const db::Recordset& rows, const QString& column) {
    const db::Field field = rows[column];
    // Null identifiers or distances become 0, so a standard trip without a kind ends up with kind
    // 0.
    return field.isNull() ? 0 : field.asInt();
}
} // namespace

std::vector<StandardTripRow> readStandardTrips(db::Connection& connection,
                                               std::optional<int> fromPlace) {
    db::Params params;
    // Binding Null for :von makes the WHERE clause true for every row, so one statement serves
    // both the filtered and the unfiltered list.
    params.set(QStringLiteral(":von"), fromPlace ? QVariant(*fromPlace) : QVariant());
    // The INNER JOIN on the start place leaves out standard trips whose Von names no place. The
    // other names are LEFT JOINed and come back empty when missing.
    db::Recordset rows = connection.query(
        QStringLiteral(
            "SELECT s.ID, s.Von, s.Nach, s.KM, s.Zweck, s.Kategorie, s.Art, "
            "o.Bezeichnung AS VonName, n.Bezeichnung AS NachName, z.Bezeichnung AS ZweckName, "
            "k.Bezeichnung AS KategorieName, a.Abkuerzung AS ArtKurz "
            "FROM T_STAMMFAHRTEN s INNER JOIN T_Orte o ON o.ID = s.Von "
            "LEFT JOIN T_Orte n ON n.ID = s.Nach LEFT JOIN T_Zweck z ON z.ID = s.Zweck "
            "LEFT JOIN T_Kategorie k ON k.ID = s.Kategorie LEFT JOIN T_ART a ON a.ID = s.Art "
            "WHERE (:von IS NULL OR s.Von = :von) ORDER BY o.Bezeichnung COLLATE GERMAN_NOCASE, "
            "o.Bezeichnung, s.ID"),
        params);
    std::vector<StandardTripRow> trips;
    trips.reserve(rows.rowCount());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        StandardTripRow trip;
        trip.rowId = rows["ID"].asInt64();
        trip.start = intOrZero(rows, QStringLiteral("Von"));
        trip.destination = intOrZero(rows, QStringLiteral("Nach"));
        trip.distance = intOrZero(rows, QStringLiteral("KM"));
        trip.purpose = intOrZero(rows, QStringLiteral("Zweck"));
        trip.category = intOrZero(rows, QStringLiteral("Kategorie"));
        trip.kind = intOrZero(rows, QStringLiteral("Art"));
        trip.startName = rows["VonName"].asString();
        trip.destinationName = rows["NachName"].asString();
        trip.purposeName = rows["ZweckName"].asString();
        trip.categoryName = rows["KategorieName"].asString();
        trip.kindAbbreviation = rows["ArtKurz"].asString();
        trips.push_back(std::move(trip));
    }
    return trips;
}

} // namespace entry
