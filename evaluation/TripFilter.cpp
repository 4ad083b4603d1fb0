/*
 * Builds the SQL statements that select logbook entries for the evaluation. whereClause turns a
 * TripFilter into fixed condition fragments plus bound values. selection puts a column list and
 * the joins in front and appends the ordering. The two public selections differ only in their
 * columns: names for the printed report, IDs for the list on screen. ClearFilter and ParseKmBound
 * prepare the filter values these statements then bind.
 */
#include "TripFilter.h"

#include "db/DateTimeText.h"

#include <QTime>

namespace evaluation {

// The vehicle is saved before the reset and put back after it. The sample flag is inverted because
// gFilterSample means leaving the sample vehicle out.
void ClearFilter(TripFilter& filter, const QDate& today, bool sampleIncluded) {
    const std::optional<int> vehicle = filter.gFilterVehicle;
    filter = TripFilter{};
    filter.gFilterVehicle = vehicle;
    filter.gFilterDateTo = today;
    filter.gFilterSample = !sampleIncluded;
}

namespace {

// All joins are inner joins: an entry missing any of its seven references, or pointing at an ID
// absent from its table, drops out of every selection.
const QString kFrom = QStringLiteral(" FROM T_VEMO"
                                     " INNER JOIN T_KFZ ON T_KFZ.ID=T_VEMO.KFZ"
                                     " INNER JOIN T_Fahrer ON T_Fahrer.ID=T_VEMO.Fahrer"
                                     " INNER JOIN T_Zweck ON T_Zweck.ID=T_VEMO.Zweck"
                                     " INNER JOIN T_Kategorie ON T_Kategorie.ID=T_VEMO.Kategorie"
                                     " INNER JOIN T_ART ON T_ART.ID=T_VEMO.Art"
                                     " INNER JOIN T_Orte ON T_Orte.ID=T_VEMO.Start"
                                     " INNER JOIN T_Orte AS T_Orte_1 ON T_Orte_1.ID=T_VEMO.Ziel");

// The conditions and their values. Only the choice of fixed fragments
// depends on the filter; the values are all bound.
TripQuery whereClause(const TripFilter& f) {
    TripQuery q;
    // The lower odometer bound is tested on the departure reading and the upper on the arrival
    // reading. Likewise, departures count from the start day and arrivals up to the end day.
    q.sql = QStringLiteral(" WHERE T_VEMO.km_Ab >= :kmFrom AND T_VEMO.km_An <= :kmTo"
                           " AND T_VEMO.AbDat >= :dateFrom AND T_VEMO.AnDat <= :dateTo");
    q.params.set(QStringLiteral("kmFrom"), f.gFilterKmFrom)
        .set(QStringLiteral("kmTo"), f.gFilterKmTo)
        .set(QStringLiteral("dateFrom"),
             db::datetext::toStorage(QDateTime(f.gFilterDateFrom, QTime(0, 0))))
        .set(QStringLiteral("dateTo"),
             db::datetext::toStorage(QDateTime(f.gFilterDateTo, QTime(23, 59, 59))));
    // Each optional reference adds its condition and bound value only when set; unset means no
    // restriction on that column.
    const struct {
        const std::optional<int>& value;
        const char* condition;
        const char* name;
    } references[] = {
        {f.gFilterVehicle, " AND T_VEMO.KFZ = :vehicle", "vehicle"},
        {f.gFilterDriver, " AND T_VEMO.Fahrer = :driver", "driver"},
        {f.gFilterPurpose, " AND T_VEMO.Zweck = :purpose", "purpose"},
        {f.gFilterCategory, " AND T_VEMO.Kategorie = :category", "category"},
        {f.gFilterKind, " AND T_VEMO.Art = :kind", "kind"},
        {f.gFilterFrom, " AND T_VEMO.Start = :placeFrom", "placeFrom"},
        {f.gFilterTo, " AND T_VEMO.Ziel = :placeTo", "placeTo"},
    };
    for (const auto& r : references) {
        if (!r.value)
            continue;
        q.sql += QLatin1String(r.condition);
        q.params.set(QLatin1String(r.name), *r.value);
    }
    if (f.gFilterSample) {
        q.sql += QStringLiteral(" AND T_VEMO.KFZ <> :sample");
        q.params.set(QStringLiteral("sample"), kSampleVehicleId);
    }
    switch (f.gFilterRemark) {
    // Any still requires a non-null remark; Present and Empty compare the remark with the empty
    // string.
    case RemarkChoice::Any:
        q.sql += QStringLiteral(" AND T_VEMO.Bemerkung IS NOT NULL");
        break;
    case RemarkChoice::Present:
        q.sql += QStringLiteral(" AND T_VEMO.Bemerkung <> ''");
        break;
    case RemarkChoice::Empty:
        q.sql += QStringLiteral(" AND T_VEMO.Bemerkung = ''");
        break;
    }
    return q;
}

TripQuery selection(const QString& columns, const TripFilter& filter) {
    TripQuery q = whereClause(filter);
    // Ordering by ID after the departure keeps entries with equal departures in a fixed order
    // between runs.
    q.sql = columns + kFrom + q.sql + QStringLiteral(" ORDER BY T_VEMO.AbDat, T_VEMO.ID");
    return q;
}

} // namespace

TripQuery TripReportQuery(const TripFilter& filter) {
    return selection(
        QStringLiteral("SELECT T_VEMO.ID, T_VEMO.AbDat, T_VEMO.AnDat, T_VEMO.km_Ab, T_VEMO.km_An,"
                       " T_VEMO.Bemerkung, T_ART.Abkuerzung AS Art, T_Zweck.Bezeichnung AS Zweck,"
                       " T_Orte.Bezeichnung AS Start, T_Orte_1.Bezeichnung AS Ziel,"
                       " T_KFZ.KZuFzg AS KFZ, T_Fahrer.Bezeichnung AS Fahrer,"
                       " T_Kategorie.Bezeichnung AS Kategorie, T_VEMO.Erfasst"),
        filter);
}

TripQuery TripListQuery(const TripFilter& filter) {
    return selection(
        QStringLiteral("SELECT T_VEMO.ID, T_VEMO.AbDat, T_VEMO.AnDat, T_VEMO.km_Ab, T_VEMO.km_An,"
                       " T_VEMO.Bemerkung, T_VEMO.KFZ, T_VEMO.Fahrer, T_VEMO.Zweck,"
                       " T_VEMO.Kategorie, T_VEMO.Art, T_VEMO.Start, T_VEMO.Ziel,"
                       " T_VEMO.Erfasst"),
        filter);
}

TripQuery TripEstimateQuery(const TripFilter& filter) {
    // Entries are never deleted, so the highest ID counts them without a scan.
    if (!filter.gFilterVehicle)
        return {QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM T_VEMO"), {}};
    return {QStringLiteral("SELECT COUNT(*) FROM T_VEMO WHERE KFZ = ?"), {*filter.gFilterVehicle}};
}

std::optional<int> ParseKmBound(const QString& text, int emptyValue) {
    const QString digits = text.trimmed();
    // "  250 " gives 250, "" gives emptyValue, and "-5" or "12a" give nullopt, since only the
    // characters 0 to 9 pass. At most seven digits keep the value below 10000000, well inside int.
    if (digits.isEmpty())
        return emptyValue;
    if (digits.size() > 7)
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toInt();
}

} // namespace evaluation
