#pragma once

#include "ReportDrivers.h"

namespace evaluation {

// The printed kilometres per vehicle and trip kind: the rows of the vehicle
// table (last row its sum row) and the date range of the filter.
using VehicleReportInput = DriverReportInput;

report::Document buildVehicleKmReport(const VehicleReportInput& input, const ReportStamp& stamp);

} // namespace evaluation
