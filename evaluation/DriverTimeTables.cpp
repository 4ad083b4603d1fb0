/*
 * Builds the three driver tables from T_vemo with SQL, turning each entry's departure and arrival
 * into wall-clock seconds inside the query. The all-drivers and by-days tables share one range
 * condition and its parameters; the one-day table binds its own day bounds. Each builder formats
 * its rows through the DriverTimes helpers and hands them to the sink one at a time, any sum row
 * last.
 */
#include "DriverTimeTables.h"

#include "DriverTimes.h"
#include "db/Connection.h"
#include "db/DateSql.h"
#include "db/DateTimeText.h"

#include <QHash>
#include <algorithm>

namespace evaluation {

namespace {

// A null parameter switches its bound off; the lower bound tests departure, the upper bound
// arrival.
const QString kRangeCondition =
    QStringLiteral("(:from IS NULL OR AbDat >= :from) AND (:to IS NULL OR AnDat <= :to)");

db::Params rangeParams(const DriverTimeRange& range) {
    // An absent bound is bound as a null QVariant, which the IS NULL tests in kRangeCondition let
    // through.
    auto bound = [](const std::optional<QDateTime>& value) {
        return value ? QVariant(db::datetext::toStorage(*value)) : QVariant();
    };
    return db::Params::named(
        {{QStringLiteral(":from"), bound(range.from)}, {QStringLiteral(":to"), bound(range.to)}});
}

// Wall-clock seconds of departure and arrival: no time zone takes part.
QString departureSeconds(const db::Connection& connection, const QString& table = {}) {
    // table is a column prefix such as "v." for the joined query.
    return db::datesql::wallClockSeconds(connection, table + QStringLiteral("AbDat"));
}

QString arrivalSeconds(const db::Connection& connection, const QString& table = {}) {
    return db::datesql::wallClockSeconds(connection, table + QStringLiteral("AnDat"));
}

// day counts days from the 1970 epoch, as the by-days query's Tag does.
QString dayText(qint64 day) {
    return db::datetext::dateText(QDate(1970, 1, 1).addDays(day));
}

} // namespace

void allDriversTable(db::Connection& connection, const DriverTimeRange& range,
                     const RowSink& sink) {
    // One pass over the range; each driver's entries are put in departure
    // order here, which is cheaper than having the engine sort the logbook.
    QHash<qint64, std::vector<TimedTrip>> trips;
    db::Statement entries(
        connection,
        QStringLiteral("SELECT Fahrer, %1, %2, km_ab, km_an FROM T_vemo "
                       "WHERE Fahrer IS NOT NULL AND %3")
            .arg(departureSeconds(connection), arrivalSeconds(connection), kRangeCondition));
    entries.bind(rangeParams(range));
    // operator[] creates a driver's list at that driver's first entry.
    while (entries.step())
        trips[entries.value(0).toLongLong()].push_back(
            {entries.value(1).toLongLong(), entries.value(2).toLongLong(),
             entries.value(3).toLongLong(), entries.value(4).toLongLong()});

    // Ties in the case-insensitive name fall back to the exact name and then the ID, so the order
    // is the same on every run.
    db::Statement drivers(
        connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Fahrer "
                                   "ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung, ID"));
    while (drivers.step()) {
        // A driver without entries gets an empty list here and so a row with count 0; entries
        // whose driver is missing from T_Fahrer never show.
        std::vector<TimedTrip>& own = trips[drivers.value(0).toLongLong()];
        // totalsOf needs departure order; stable_sort keeps the query's order for equal
        // departures.
        std::stable_sort(own.begin(), own.end(), [](const TimedTrip& a, const TimedTrip& b) {
            return a.departure < b.departure;
        });
        sink(allDriversRow(drivers.value(1).toString(), totalsOf(own)));
    }
}

void driverDaysTable(db::Connection& connection, int driverId, const DriverTimeRange& range,
                     const RowSink& sink) {
    // Grouping by arrival seconds divided by 86400 puts an entry on its arrival day: an arrival at
    // 90000 s is day 1, at 1 s day 0. Per day the query sums km and driving seconds and keeps the
    // first departure and the last arrival.
    db::Statement days(
        connection,
        QStringLiteral("SELECT %2 / 86400 AS Tag, SUM(km_an - km_ab), SUM(%2 - %1), MIN(%1), "
                       "MAX(%2) FROM T_vemo WHERE Fahrer = :driver AND %3 "
                       "GROUP BY Tag ORDER BY Tag")
            .arg(departureSeconds(connection), arrivalSeconds(connection), kRangeCondition));
    db::Params params = rangeParams(range);
    params.set(QStringLiteral(":driver"), driverId);
    days.bind(params);
    std::vector<DayTotals> all;
    while (days.step()) {
        DayTotals day;
        day.day = days.value(0).toLongLong();
        day.km = days.value(1).toLongLong();
        day.driving = days.value(2).toLongLong();
        day.firstDeparture = days.value(3).toLongLong();
        day.lastArrival = days.value(4).toLongLong();
        sink(dayRow(dayText(day.day), day));
        // Kept for the sum row, which is added even when no day matches.
        all.push_back(day);
    }
    sink(daySumRow(all));
}

void driverDayTable(db::Connection& connection, int driverId, const QDate& day,
                    const RowSink& sink) {
    // The inner joins leave out any entry whose vehicle, purpose, kind, start or destination row
    // is missing; the day is matched as the half-open range from that day to the next.
    db::Statement entries(
        connection,
        QStringLiteral(
            "SELECT %1, %2, v.km_ab, v.km_an, k.KZuFzg, s.Bezeichnung, z.Bezeichnung, "
            "p.Bezeichnung, a.Abkuerzung, v.Bemerkung "
            "FROM T_vemo v JOIN T_KFZ k ON k.ID = v.KFZ JOIN T_Zweck p ON p.ID = v.Zweck "
            "JOIN T_ART a ON a.ID = v.Art JOIN T_Orte s ON s.ID = v.Start "
            "JOIN T_Orte z ON z.ID = v.Ziel "
            "WHERE v.Fahrer = :driver AND v.AnDat >= :day AND v.AnDat < :nextDay ORDER BY v.AbDat")
            .arg(departureSeconds(connection, QStringLiteral("v.")),
                 arrivalSeconds(connection, QStringLiteral("v."))));
    // A range of the day rather than its text, so that the index on arrival
    // serves and a timestamp column compares as well as a text one.
    entries.bind(db::Params::named(
        {{QStringLiteral(":driver"), driverId},
         {QStringLiteral(":day"), db::datetext::toStorage(day).left(10)},
         {QStringLiteral(":nextDay"), db::datetext::toStorage(day.addDays(1)).left(10)}}));
    // Ordered by departure, which oneDayRows needs to place the standing rows.
    std::vector<DayTableTrip> trips;
    while (entries.step())
        trips.push_back({entries.value(0).toLongLong(), entries.value(1).toLongLong(),
                         entries.value(2).toLongLong(), entries.value(3).toLongLong(),
                         entries.value(4).toString(), entries.value(5).toString(),
                         entries.value(6).toString(), entries.value(7).toString(),
                         entries.value(8).toString(), entries.value(9).toString()});
    for (const QStringList& row : oneDayRows(trips))
        sink(row);
}

} // namespace evaluation
