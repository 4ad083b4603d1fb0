/*
 * Checks the driver and vehicle reports built from prepared rows: their headings from the two date
 * checkboxes, where day and sum rows land, the summary computed for a single day, and the entry
 * functions that preview and save a report. Every document is built with the fixed kStamp, and
 * texts are checked with contains, beside and texts per page.
 */
#include "tests/report/ReportTestUtil.h"

#include "evaluation/ReportPrinting.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace evaluation;
using reporttest::beside;

namespace {

const ReportStamp kStamp{QDateTime(QDate(2026, 5, 4), QTime(10, 15)), QStringLiteral("1.0.0.0")};

// The two flags decide which of the fixed date texts a heading uses.
DriverReportInput dates(bool from, bool to) {
    DriverReportInput input;
    input.driverText = QStringLiteral("Jürgen Müller");
    input.dateFromChecked = from;
    input.dateToChecked = to;
    input.dateFromText = QStringLiteral("01.03.2026");
    input.dateToText = QStringLiteral("31.03.2026");
    return input;
}

} // namespace

TEST(DriverReports, Headings) {
    // All four flag combinations: neither flag gives "über alle Tage", only to gives "bis", only
    // from gives "bis heute", both give the full range.
    EXPECT_EQ(allDriversHeading(dates(false, false)), QStringLiteral("alle Fahrer über alle Tage"));
    EXPECT_EQ(allDriversHeading(dates(false, true)), QStringLiteral("alle Fahrer bis 31.03.2026"));
    EXPECT_EQ(allDriversHeading(dates(true, false)),
              QStringLiteral("alle Fahrer vom 01.03.2026 bis heute"));
    EXPECT_EQ(allDriversHeading(dates(true, true)),
              QStringLiteral("alle Fahrer vom 01.03.2026 bis 31.03.2026"));

    EXPECT_EQ(driverDaysHeading(dates(false, false)),
              QStringLiteral("Fahrer: Jürgen Müller über alle Tage"));
    EXPECT_EQ(driverDaysHeading(dates(true, false)),
              QStringLiteral("Fahrer: Jürgen Müller vom 01.03.2026 bis heute"));
    EXPECT_EQ(driverDaysHeading(dates(false, true)),
              QStringLiteral("Fahrer: Jürgen Müller bis 31.03.2026"));

    DriverReportInput all = dates(false, false);
    // One row of six cells for a single driver.
    all.rows = {{QStringLiteral("Anna"), QStringLiteral("2"), QStringLiteral("0d 03h 00min"),
                 QStringLiteral("0d 01h 30min"), QStringLiteral("42 km"),
                 QStringLiteral("0d 01h 30min")}};
    const report::Document doc = buildAllDriversReport(all, kStamp);
    for (const char* text : {"Fahrerauswertung", "alle Fahrer über alle Tage", "Seite 1 von 1",
                             "Fahrtanzahl", "gefahrene km", "Anna", "0d 03h 00min", "42 km"})
        EXPECT_TRUE(doc.contains(0, QString::fromUtf8(text))) << text;
}

TEST(DriverReports, DaysReportPrintsTheDayRowsAndTheSumRowInItsSummary) {
    DriverReportInput input = dates(true, true);
    // Two day rows, then the sum row as the last one.
    input.rows = {{"02.03.2026", "08:00", "11:00", "03:00", "01:30", "40", "01:30"},
                  {"03.03.2026", "07:00", "07:30", "00:30", "00:30", "12", "00:00"},
                  {"Summe:", "", "", "0 Tag(e) 03:30", "0 Tag(e) 02:00", "52", "0 Tag(e) 01:30"}};
    const report::Document doc = buildDriverDaysReport(input, kStamp);
    ASSERT_EQ(doc.pageCount(), 1);
    // The long heading wraps within the page header.
    EXPECT_TRUE(
        doc.texts(0)
            .join(QLatin1Char(' '))
            .contains(QStringLiteral("Fahrer: Jürgen Müller vom 01.03.2026 bis 31.03.2026")));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("02.03.2026")), QStringLiteral("08:00"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Summe:")), QStringLiteral("0 Tag(e) 03:30"));
    EXPECT_TRUE(doc.contains(0, QStringLiteral("0 Tag(e) 01:30")));
    // The sum row appears exactly once.
    EXPECT_EQ(doc.texts(0).count(QStringLiteral("Summe:")), 1); // not again as a day row
}

TEST(DriverReports, DayReportSummary) {
    // Two trips with a standing row between them, then the sum row.
    DriverReportInput input = dates(true, true);
    // With equal from and to texts, the day report's heading names only the one date.
    input.dateToText = input.dateFromText;
    // The summary follows from these rows. First start 08:00 and last end 11:00 give 03:00
    // underway; driving is 01:30 from the sum row; 03:00 − 01:30 = 01:30 standing; km 60 also from
    // the sum row.
    input.rows = {{"08:00", "09:00", "K-AB 123", "Köln", "Bonn", "100", "130", "30", "01:00",
                   "Termin", "G", ""},
                  {"09:00", "10:30", "", "", "", "", "", "", "01:30", "Standzeit", "", ""},
                  {"10:30", "11:00", "K-AB 123", "Bonn", "Köln", "130", "160", "30", "00:30",
                   "Termin", "G", "Maut 3 €"},
                  {"Summe:", "", "", "", "", "", "", "60", "01:30", "Fahrzeit", "", ""}};
    const report::Document doc = buildDriverDayReport(input, kStamp);
    EXPECT_TRUE(doc.contains(0, QStringLiteral("Tagesauswertung vom 01.03.2026")));
    EXPECT_TRUE(doc.contains(0, QStringLiteral("Fahrer: Jürgen Müller")));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Beginn der ersten Fahrt:")), QStringLiteral("08:00"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Ende der letzten Fahrt:")), QStringLiteral("11:00"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("gefahrene km:")), QStringLiteral("60"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Unterwegs:")), QStringLiteral("03:00"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Fahrzeit:")), QStringLiteral("01:30"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Standzeit:")), QStringLiteral("01:30"));
    EXPECT_TRUE(doc.contains(0, QStringLiteral("Maut 3 €")));
    // The sum row feeds the summary but is not printed as a row.
    EXPECT_FALSE(doc.contains(0, QStringLiteral("Summe:")));

    // A first trip that left before midnight: the times still read forward.
    const DaySummary overnight =
        driverDaySummary({{"23:30", "00:30", "", "", "", "", "", "5", "01:00", "", "", ""},
                          {"Summe:", "", "", "", "", "", "", "5", "01:00", "Fahrzeit", "", ""}});
    EXPECT_EQ(overnight.underway, QStringLiteral("01:00"));
    EXPECT_EQ(overnight.standing, QStringLiteral("00:00"));
}

TEST(DriverReports, DayReportOfADriverWithoutTrips) {
    DriverReportInput input = dates(true, true);
    // Only a sum row: begin and end show "-", and every duration shows 00:00.
    input.rows = {{"Summe:", "", "", "", "", "", "", "0", "00:00", "Fahrzeit", "", ""}};
    const report::Document doc = buildDriverDayReport(input, kStamp);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Beginn der ersten Fahrt:")), QStringLiteral("-"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Ende der letzten Fahrt:")), QStringLiteral("-"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("gefahrene km:")), QStringLiteral("0"));
    for (const char* label : {"Unterwegs:", "Fahrzeit:", "Standzeit:"})
        EXPECT_EQ(beside(doc, 0, QString::fromUtf8(label)), QStringLiteral("00:00")) << label;
    for (const char* text : {"Seite 1 von 1", "Abfahrt", "km-Abfahrt", "Bemerkung",
                             "travio 1.0.0.0 – gedruckt am 04.05.2026 10:15"})
        EXPECT_TRUE(doc.contains(0, QString::fromUtf8(text))) << text;
}

TEST(DriverReports, VehicleKmReportPrintsTheSumRowOnce) {
    // Date settings with no heading flags and empty rows at first; the rows are set next.
    VehicleReportInput input{dates(false, false), {}};
    input.rows = {{"K-AB 123", "0", "12", "0", "30", "42", "28,6 %"},
                  {"Summe", "0", "12", "0", "30", "42", "28,6 %"}};
    const report::Document doc = buildVehicleKmReport(input, kStamp);
    for (const char* text : {"Fahrzeugauswertung", "alle Fahrzeuge über alle Tage", "geschäftlich",
                             "Privatanteil", "K-AB 123"})
        EXPECT_TRUE(doc.contains(0, QString::fromUtf8(text))) << text;
    // "42" appears once in the vehicle row and once in the sum row, so the sum row is printed only
    // once.
    EXPECT_EQ(doc.texts(0).count(QStringLiteral("42")), 2);
    // The cell next to "Summe" is the row's first value, 0.
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Summe")), QStringLiteral("0"));
}

TEST(DriverReports, EntryFunctionsPreviewAndSaveThePreparedReport) {
    platform::ScriptedDialogs dialogs;
    DriverReportInput input = dates(false, false);
    input.rows = {{"Summe:", "", "", "", "", "", "", "0", "00:00", "Fahrzeit", "", ""}};
    int pages = 0;
    // The callback gets the preview. pages becomes 1 for portrait and -1 otherwise, and the
    // preview must offer a PDF save action.
    previewEvaluationReport(
        DriverDayReport{input}, kStamp, dialogs, nullptr, [&](report::ReportPreview& preview) {
            pages = preview.printer().pageLayout().orientation() == QPageLayout::Portrait ? 1 : -1;
            EXPECT_NE(preview.savePdfAction(), nullptr);
        });
    EXPECT_EQ(pages, 1);

    QTemporaryDir dir;
    // The scripted dialog answers the save prompt with the temporary path. No dialog may record a
    // failure.
    dialogs.answerSaveFile(dir.filePath(QStringLiteral("tag.pdf")));
    EXPECT_TRUE(saveEvaluationReportPdf(DriverDayReport{input}, kStamp, dialogs));
    EXPECT_TRUE(reporttest::pdfText(dir.filePath(QStringLiteral("tag.pdf")))
                    .contains(QStringLiteral("Tagesauswertung vom 01.03.2026")));
    EXPECT_EQ(dialogs.failures(), QStringList());
}
