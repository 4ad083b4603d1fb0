#include "StandardTrips.h"

#include "db/NameCollation.h"

namespace entry {

std::optional<int> placeIdOfName(db::Connection& connection, const QString& name) {
    const std::optional<qint64> place =
        db::findIdByName(connection, QStringLiteral("T_Orte"), QStringLiteral("Bezeichnung"), name);
    if (!place)
        return std::nullopt;
    return int(*place);
}

namespace {
int intOrZero(const db::Recordset& rows, const QString& column) {
    const db::Field field = rows[column];
    return field.isNull() ? 0 : field.asInt();
}
} // namespace

std::vector<StandardTripRow> readStandardTrips(db::Connection& connection,
                                               std::optional<int> fromPlace) {
    db::Params params;
    params.set(QStringLiteral(":von"), fromPlace ? QVariant(*fromPlace) : QVariant());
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
        trip.von = intOrZero(rows, QStringLiteral("Von"));
        trip.nach = intOrZero(rows, QStringLiteral("Nach"));
        trip.km = intOrZero(rows, QStringLiteral("KM"));
        trip.zweck = intOrZero(rows, QStringLiteral("Zweck"));
        trip.kategorie = intOrZero(rows, QStringLiteral("Kategorie"));
        trip.art = intOrZero(rows, QStringLiteral("Art"));
        trip.vonName = rows["VonName"].asString();
        trip.nachName = rows["NachName"].asString();
        trip.zweckName = rows["ZweckName"].asString();
        trip.kategorieName = rows["KategorieName"].asString();
        trip.artAbbreviation = rows["ArtKurz"].asString();
        trips.push_back(std::move(trip));
    }
    return trips;
}

} // namespace entry
