/*
 * Tests for and inserts rows of T_STAMMFAHRTEN; both statements take their six parameters from
 * columns().
 */
#include "StandardTripStore.h"

namespace {

db::Params columns(const StandardTrip& t) {
    // This order must match Von, Nach, KM, Zweck, Kategorie, Art in both the SELECT and the
    // INSERT; swapping two fields would match or store the wrong columns.
    return {t.start, t.destination, t.distance, t.purpose, t.category, t.kind};
}

} // namespace

bool StammfahrtVorhanden(db::Connection& connection, const StandardTrip& trip) {
    // A row holding Null in a column never matches a number.
    const db::Recordset found = connection.query(
        QStringLiteral("SELECT 1 FROM T_STAMMFAHRTEN WHERE Von = ? AND Nach = ? AND KM = ? "
                       "AND Zweck = ? AND Kategorie = ? AND Art = ? LIMIT 1"),
        columns(trip));
    return !found.isEmpty();
}

void insertStandardTrip(db::Connection& connection, const StandardTrip& trip) {
    connection.exec(QStringLiteral("INSERT INTO T_STAMMFAHRTEN (Von, Nach, KM, Zweck, Kategorie, "
                                   "Art) VALUES (?, ?, ?, ?, ?, ?)"),
                    columns(trip));
}
