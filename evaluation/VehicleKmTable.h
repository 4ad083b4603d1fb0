#pragma once

#include "DriverTimeTables.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The kilometres of each vehicle by trip kind, with the private share: the
// figure a tax advisor asks for first.
namespace evaluation {

struct VehicleKm {
    QString vehicle;
    qint64 unassigned = 0;
    qint64 privateKm = 0;
    qint64 commute = 0;
    qint64 business = 0;
    qint64 total() const { return unassigned + privateKm + commute + business; }
};

struct VehicleKmFilter {
    DriverTimeRange range;
    std::optional<int> vehicleId; // one vehicle, or all
    bool includeSampleVehicle = false;
};

// One row per vehicle with entries in the range, in name order.
std::vector<VehicleKm> vehicleKm(db::Connection& connection, const VehicleKmFilter& filter);

const QStringList& vehicleKmHeadings();
// "12,5 %"; "-" for a vehicle without kilometres.
QString privateShareText(qint64 privateKm, qint64 total);
QStringList vehicleKmRow(const VehicleKm& row);
QStringList vehicleKmSumRow(const std::vector<VehicleKm>& rows);

} // namespace evaluation
