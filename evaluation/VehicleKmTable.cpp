/*
 * Sums the odometer distance of entries per vehicle and trip kind in one grouped query and folds
 * each vehicle's rows into one VehicleKm. Headings, vehicle rows and the sum row share one column
 * order: name, the four kinds, total, private share.
 */
#include "VehicleKmTable.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"

#include <QLocale>

namespace evaluation {

namespace {
// Left out unless the filter includes the sample vehicle; a filter for this vehicle alone then
// yields no rows.
constexpr int kSampleVehicleId = 1;
enum Kind { kUnassigned = 1, kPrivate = 2, kCommute = 3, kBusiness = 4 };
} // namespace

std::vector<VehicleKm> vehicleKm(db::Connection& connection, const VehicleKmFilter& filter) {
    // A NULL bound to :from, :to or :vehicle makes its condition true, so an unset part of the
    // filter filters nothing; a set range admits an entry only if it departs no earlier than from
    // and arrives no later than to.
    db::Statement sums(
        connection,
        QStringLiteral(
            "SELECT k.ID, k.KZuFzg, v.Art, SUM(v.km_an - v.km_ab) FROM T_vemo v "
            "JOIN T_KFZ k ON k.ID = v.KFZ "
            "WHERE v.Art BETWEEN 1 AND 4 "
            "AND (:from IS NULL OR v.AbDat >= :from) AND (:to IS NULL OR v.AnDat <= :to) "
            "AND (:vehicle IS NULL OR v.KFZ = :vehicle) "
            "AND (:sample <> 0 OR v.KFZ <> :sampleId) "
            "GROUP BY k.ID, v.Art ORDER BY k.KZuFzg COLLATE GERMAN_NOCASE, k.KZuFzg, k.ID"));
    auto bound = [](const std::optional<QDateTime>& value) {
        return value ? QVariant(db::datetext::toStorage(*value)) : QVariant();
    };
    sums.bind(db::Params::named(
        {{QStringLiteral(":from"), bound(filter.range.from)},
         {QStringLiteral(":to"), bound(filter.range.to)},
         {QStringLiteral(":vehicle"), filter.vehicleId ? QVariant(*filter.vehicleId) : QVariant()},
         {QStringLiteral(":sample"), filter.includeSampleVehicle ? 1 : 0},
         {QStringLiteral(":sampleId"), kSampleVehicleId}}));
    std::vector<VehicleKm> rows;
    qint64 currentId = -1;
    while (sums.step()) {
        const qint64 id = sums.value(0).toLongLong();
        // Ordering by name and then k.ID keeps the rows of one vehicle together even when two
        // vehicles share a name; each new ID opens a row with all counts at zero, and the first
        // result row always opens one.
        if (rows.empty() || id != currentId) {
            rows.push_back({sums.value(1).toString()});
            currentId = id;
        }
        const qint64 km = sums.value(3).toLongLong();
        // The query admits only Art 1 to 4, so each row hits one of these cases.
        switch (sums.value(2).toInt()) {
        case kUnassigned:
            rows.back().unassigned += km;
            break;
        case kPrivate:
            rows.back().privateKm += km;
            break;
        case kCommute:
            rows.back().commute += km;
            break;
        case kBusiness:
            rows.back().business += km;
            break;
        }
    }
    return rows;
}

const QStringList& vehicleKmHeadings() {
    static const QStringList headings{
        QStringLiteral("Fahrzeug"),    QStringLiteral("unzugeordnet"), QStringLiteral("privat"),
        QStringLiteral("Arbeitsweg"),  QStringLiteral("geschäftlich"), QStringLiteral("Gesamt"),
        QStringLiteral("Privatanteil")};
    return headings;
}

// Worked example: 125 private of 1000 km gives 12.5, shown with the German comma as "12,5 %"; a
// zero total returns "-" before any division.
QString privateShareText(qint64 privateKm, qint64 total) {
    if (total == 0)
        return QStringLiteral("-");
    const QLocale german(QLocale::German, QLocale::Germany);
    return german.toString(100.0 * double(privateKm) / double(total), 'f', 1) +
           QStringLiteral(" %");
}

QStringList vehicleKmRow(const VehicleKm& row) {
    return {row.vehicle,
            QString::number(row.unassigned),
            QString::number(row.privateKm),
            QString::number(row.commute),
            QString::number(row.business),
            QString::number(row.total()),
            privateShareText(row.privateKm, row.total())};
}

// The share in the sum row comes from the summed kilometres: 100 of 100 private plus 0 of 900
// gives 10,0 %, not the mean of the rows' shares.
QStringList vehicleKmSumRow(const std::vector<VehicleKm>& rows) {
    VehicleKm sum{QStringLiteral("Summe:")};
    for (const VehicleKm& row : rows) {
        sum.unassigned += row.unassigned;
        sum.privateKm += row.privateKm;
        sum.commute += row.commute;
        sum.business += row.business;
    }
    return vehicleKmRow(sum);
}

} // namespace evaluation
