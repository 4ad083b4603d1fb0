/*
 * Checks that printed evaluation reports carry the journal stamp: the head hash and record count
 * read from T_Journal. Five report kinds are each filled with enough rows to need at least two
 * pages, written to PDF and read back per page. Every page must contain the stamp worked out from
 * the table. The other tests check where the stamp sits on the footer line, that it is left out
 * when there are no records, and its German wording.
 */
#include "tests/report/ReportTestUtil.h"
#include "tests/support/TestRows.h"
#include "tests/support/WorkDir.h"

#include "app/global.h"
#include "db/Connection.h"
#include "evaluation/ReportPrinting.h"
#include "report/Output.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace evaluation;

namespace {

class ReportJournal : public testsupport::WorkDirTest {
protected:
    // The journal's state as its own table tells it.
    QString expectedStamp() {
        // The stamp uses the first 16 characters of the latest record's hash and the count of all
        // records.
        const QString hash =
            scalar(QStringLiteral("SELECT Hash FROM T_Journal ORDER BY ID DESC LIMIT 1"))
                .toString();
        const int records = scalar(QStringLiteral("SELECT COUNT(*) FROM T_Journal")).toInt();
        return QStringLiteral("Journal-Kopfwert %1 · %2 Einträge").arg(hash.left(16)).arg(records);
    }

    // The pages of the report's PDF as pdftotext reads them.
    QStringList pdfPages(const report::Document& doc) {
        // The counter gives each PDF its own file name within the temporary directory.
        const QString path = work.filePath(QStringLiteral("bericht%1.pdf").arg(++m_files));
        EXPECT_EQ(report::writePdf(doc, path), QString());
        // pdftotext separates pages with form feeds. The empty piece after the last feed is
        // dropped, so the page count matches the document.
        QStringList pages = reporttest::pdfText(path).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    QTemporaryDir work;

private:
    int m_files = 0;
};

// Rows of seven cells, used for both the driver and the vehicle input.
std::vector<QStringList> driverRows(int count) {
    std::vector<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QStringLiteral("Fahrer %1").arg(i), QStringLiteral("2"),
                        QStringLiteral("0d 03h 00min"), QStringLiteral("0d 01h 30min"),
                        QStringLiteral("42 km"), QStringLiteral("0d 01h 30min"),
                        QStringLiteral("0 %")});
    return rows;
}

} // namespace

TEST_F(ReportJournal, EveryPageOfEveryReportPrintsTheHeadOfTheJournal) {
    // Adding a vehicle writes journal records, so the stamp is not empty.
    testsupport::addVehicle(clock, QStringLiteral("K-JR 1, Kombi"), QStringLiteral("01.01.2026"),
                            500);
    const QString stamp = expectedStamp();
    const ReportStamp printed = ReportStamp::at(clock.now(), *gConnection);

    TripReportInput trips;
    // 35 trips on consecutive days, enough for more than one page.
    for (int i = 0; i < 35; ++i) {
        TripReportRow row;
        row.departure = QDateTime(QDate(2026, 3, 2), QTime(8, 0)).addDays(i);
        row.arrival = row.departure.addSecs(1800);
        row.arrivalKm = 10;
        row.kind = QStringLiteral("G");
        trips.rows.push_back(row);
    }
    DriverReportInput drivers;
    drivers.rows = driverRows(80);
    VehicleReportInput vehicles;
    vehicles.rows = driverRows(80);
    // Each report kind wraps its input. The same drivers input is used for all three driver
    // reports.
    const std::pair<const char*, EvaluationReport> reports[] = {
        {"trip list", trips},
        {"all drivers", AllDriversReport{drivers}},
        {"driver by days", DriverDaysReport{drivers}},
        {"driver on one day", DriverDayReport{drivers}},
        {"vehicles", VehicleKmReport{vehicles}},
    };
    for (const auto& [name, request] : reports) {
        const report::Document doc = prepareEvaluationReport(request, printed);
        ASSERT_GE(doc.pageCount(), 2) << name;
        const QStringList pages = pdfPages(doc);
        ASSERT_EQ(pages.size(), doc.pageCount()) << name;
        for (int page = 0; page < pages.size(); ++page)
            EXPECT_TRUE(pages[page].contains(stamp)) << name << " page " << page + 1;
    }
}

TEST_F(ReportJournal, StampBesideTheFooterAndNothingWithoutJournalRecords) {
    testsupport::addVehicle(clock, QStringLiteral("K-JR 1, Kombi"), QStringLiteral("01.01.2026"),
                            500);
    const ReportStamp printed = ReportStamp::at(clock.now(), *gConnection);
    // Without records the stamp would be empty and the check below would prove nothing.
    ASSERT_GT(printed.journal.records, 0);
    TripReportInput trips;
    const report::Document doc = buildTripReport(trips, printed);
    // On the footer's line, right of the program version.
    const QString version = QStringLiteral("travio %1 – gedruckt am %2")
                                .arg(printed.version, clock.now().toString("dd.MM.yyyy hh:mm"));
    // The text right of the footer's version line must be the stamp text for the printed journal.
    EXPECT_EQ(reporttest::beside(doc, 0, version), journalStampText(printed.journal));

    // A logbook without journal records (none written yet) prints no hash.
    const report::Document without = buildTripReport(trips, ReportStamp{clock.now()});
    for (const QString& text : without.texts(0))
        EXPECT_FALSE(text.contains(QStringLiteral("Journal"))) << text.toStdString();
}

TEST(JournalStampText, CountsInGermanAndSaysNothingWithoutRecords) {
    const QString head = QStringLiteral("3f2a9c0d1e4b7a65");
    // Counts get a thousands dot ("12.345"), and one record takes the singular "Eintrag". An empty
    // journal gives an empty string.
    EXPECT_EQ(journalStampText({head, 12345}),
              QStringLiteral("Journal-Kopfwert 3f2a9c0d1e4b7a65 · 12.345 Einträge"));
    EXPECT_EQ(journalStampText({head, 1}),
              QStringLiteral("Journal-Kopfwert 3f2a9c0d1e4b7a65 · 1 Eintrag"));
    EXPECT_EQ(journalStampText({}), QString());
}
