#pragma once

#include "ReportCommon.h"

#include <QStringList>
#include <vector>

namespace evaluation {

// What the printed driver reports take from the evaluation window: the rows
// of the shown driver table and the texts of the filter.
struct DriverReportInput {
    // Grid rows from row 1 to the last; for one driver by days and one
    // driver on one day the last row is the sum row.
    std::vector<QStringList> rows;
    QString driverText;           // cbFahrer
    bool dateFromChecked = false; // cbxAbDat
    bool dateToChecked = false;   // cbxAnDat
    QString dateFromText;         // gDateFromText
    QString dateToText;           // gDateToText
};

// Heading of the all-drivers report: "alle Fahrer über alle Tage",
// "alle Fahrer vom … bis heute", … ; `subject` replaces "alle Fahrer".
QString allDriversHeading(const DriverReportInput& input,
                          const QString& subject = QStringLiteral("alle Fahrer"));
// Heading of one driver by days: "Fahrer: … über alle Tage", "… vom … bis …".
QString driverDaysHeading(const DriverReportInput& input);
// The same for any one subject ("Fahrzeug: …").
QString oneSubjectHeading(const QString& subject, const DriverReportInput& input);

// The summary of one driver's day.
struct DaySummary {
    QString start;    // departure of the first trip
    QString end;      // arrival of the last trip
    QString km;       // driven kilometres
    QString underway; // end - start
    QString driving;  // sum of the trip durations
    QString standing; // underway - driving
};
DaySummary driverDaySummary(const std::vector<QStringList>& rows);

report::Document buildAllDriversReport(const DriverReportInput& input, const ReportStamp& stamp);
report::Document buildDriverDaysReport(const DriverReportInput& input, const ReportStamp& stamp);
report::Document buildDriverDayReport(const DriverReportInput& input, const ReportStamp& stamp);

} // namespace evaluation
