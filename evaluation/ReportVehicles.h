#pragma once

#include "ReportDrivers.h"

namespace evaluation {

// The printed kilometres per vehicle and trip kind: the rows of the vehicle
// table (last row its sum row), the date range of the filter and the vehicle
// the table is limited to.
struct VehicleReportInput : DriverReportInput {
    QString vehicleText; // empty: all vehicles
};

// "alle Fahrzeuge über alle Tage", "Fahrzeug: B-TR 100 vom … bis …", …
QString vehicleReportHeading(const VehicleReportInput& input);

report::Document buildVehicleKmReport(const VehicleReportInput& input, const ReportStamp& stamp);

} // namespace evaluation
