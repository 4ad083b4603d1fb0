#pragma once

#include "ReportDrivers.h"
#include "ReportTripList.h"
#include "ReportVehicles.h"

#include "report/ReportPreview.h"

#include <variant>

class QWidget;

namespace platform {
class UserDialogs;
}

namespace evaluation {

// The printed form of one evaluation view.
struct AllDriversReport {
    DriverReportInput input;
};
struct DriverDaysReport {
    DriverReportInput input;
};
struct DriverDayReport {
    DriverReportInput input;
};
struct VehicleKmReport {
    VehicleReportInput input;
};
using EvaluationReport = std::variant<TripReportInput, AllDriversReport, DriverDaysReport,
                                      DriverDayReport, VehicleKmReport>;

// Lays out every page of the report (the prepare pass).
report::Document prepareEvaluationReport(const EvaluationReport& request, const ReportStamp& stamp);

// "Druckvorschau": prepares the report and shows its modal print preview,
// from which the user prints or saves a PDF. `run` replaces exec() in tests.
void previewEvaluationReport(const EvaluationReport& request, const ReportStamp& stamp,
                             platform::UserDialogs& dialogs, QWidget* parent,
                             const report::PreviewRunner& run = {});

// "Als PDF speichern": prepares the report, asks for a file name and writes
// the PDF; a failure is reported to the user. True when the file was written.
bool saveEvaluationReportPdf(const EvaluationReport& request, const ReportStamp& stamp,
                             platform::UserDialogs& dialogs);

} // namespace evaluation
