#pragma once

// A fleet's logbook for the benchmarks: vehicles, the names the entries pick
// from, and entries in time order, each vehicle's odometer running on.

#include "app/global.h"
#include "db/Connection.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <functional>
#include <vector>

namespace bench {

struct FleetLogbook {
    // The vehicles the entries go round; with keepSampleVehicle the
    // delivered database's vehicle is the first of them.
    int vehicles = 10;
    bool keepSampleVehicle = false;
    std::function<QString(int index)> vehicleName;
    // A pattern with one "%1", the number of the name, and how many names.
    struct Names {
        QString pattern;
        int count = 0;
    };
    Names drivers, places, purposes, categories;

    struct Timing {
        QDateTime firstStart;
        qint64 secondsApart = 1800; // from one entry's departure to the next one's
        qint64 secondsDriven = 1500;
    } timing;
    quint32 seed = 1;
    std::function<QString(int entry)> remark;
};

namespace detail {

inline std::vector<int> insertNames(db::Connection& c, const QString& sql,
                                    const FleetLogbook::Names& names) {
    std::vector<int> ids;
    db::Statement insert(c, sql);
    for (int i = 0; i < names.count; ++i) {
        insert.execute({names.pattern.arg(i)});
        ids.push_back(int(c.lastInsertId()));
    }
    return ids;
}

} // namespace detail

// Fills the program's open database (gConnection) in one transaction.
inline void fillFleetLogbook(const FleetLogbook& fleet, int entries) {
    db::Connection& c = *gConnection;
    db::Transaction transaction(c);
    std::vector<int> vehicles;
    if (fleet.keepSampleVehicle)
        vehicles.push_back(1);
    db::Statement vehicle(c, QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) "
                                            "VALUES (?, 10000, 0, -1)"));
    for (int i = int(vehicles.size()); i < fleet.vehicles; ++i) {
        vehicle.execute({fleet.vehicleName(i)});
        vehicles.push_back(int(c.lastInsertId()));
    }
    const std::vector<int> drivers = detail::insertNames(
        c, QStringLiteral("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES (?, '')"),
        fleet.drivers);
    const std::vector<int> places = detail::insertNames(
        c, QStringLiteral("INSERT INTO T_Orte (Bezeichnung) VALUES (?)"), fleet.places);
    const std::vector<int> purposes = detail::insertNames(
        c, QStringLiteral("INSERT INTO T_Zweck (Bezeichnung) VALUES (?)"), fleet.purposes);
    const std::vector<int> categories = detail::insertNames(
        c, QStringLiteral("INSERT INTO T_Kategorie (Bezeichnung) VALUES (?)"), fleet.categories);

    QRandomGenerator random(fleet.seed);
    db::Statement entry(
        c, QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                          "Zweck, Kategorie, Fahrer, Bemerkung) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    std::vector<int> km(vehicles.size(), 10000);
    auto pick = [&](const std::vector<int>& ids) { return ids[random.bounded(int(ids.size()))]; };
    for (int i = 0; i < entries; ++i) {
        const size_t v = size_t(i) % vehicles.size();
        const QDateTime start =
            fleet.timing.firstStart.addSecs(qint64(i) * fleet.timing.secondsApart);
        const int distance = 5 + int(random.bounded(80));
        // The order of the draws fixes the data of a cached database.
        const int from = pick(places), to = pick(places), kind = 1 + int(random.bounded(4));
        const int purpose = pick(purposes), category = pick(categories), driver = pick(drivers);
        entry.execute({vehicles[v], start, start.addSecs(fleet.timing.secondsDriven), km[v],
                       km[v] + distance, from, to, kind, purpose, category, driver,
                       fleet.remark(i)});
        km[v] += distance;
    }
    transaction.commit();
}

} // namespace bench
