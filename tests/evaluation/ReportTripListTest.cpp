/*
 * Tests the trip-list report: the km totals by kind, the description of the set filters, the date
 * range text, paging with a footer on every page, wrapping of a long remark, and reading the PDF
 * back. trip() builds a 30-minute trip on a March 2026 day with fixed names, so each case only
 * picks kind, km and day.
 */
#include "tests/report/ReportTestUtil.h"

#include "evaluation/ReportPrinting.h"
#include "report/Output.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace evaluation;
using reporttest::beside;

namespace {

const ReportStamp kStamp{QDateTime(QDate(2026, 5, 4), QTime(10, 15)), QStringLiteral("1.0.0.0")};

// Departs at 08:00 and arrives at 08:30 on the same day, 2 March unless a day is given.
TripReportRow trip(const QString& kind, qint64 departureKm, qint64 arrivalKm, int day = 2) {
    TripReportRow row;
    row.departure = QDateTime(QDate(2026, 3, day), QTime(8, 0));
    row.arrival = QDateTime(QDate(2026, 3, day), QTime(8, 30));
    row.start = QStringLiteral("Köln");
    row.destination = QStringLiteral("Düsseldorf");
    row.departureKm = departureKm;
    row.arrivalKm = arrivalKm;
    row.vehicle = QStringLiteral("K-AB 123");
    row.driver = QStringLiteral("Jürgen Müller");
    row.category = QStringLiteral("Standard");
    row.purpose = QStringLiteral("Kundenbesuch");
    row.kind = kind;
    return row;
}

} // namespace

TEST(TripReport, OnePrivateTripOf12KmGivesItsTotals) {
    TripReportInput input;
    input.rows = {trip(QStringLiteral("P"), 1000, 1012)};
    input.vehicleText = QStringLiteral("K-AB 123");
    input.driverText = QStringLiteral("alle");
    const report::Document doc = buildTripReport(input, kStamp);
    ASSERT_EQ(doc.pageCount(), 1);
    // 1012 − 1000 = 12 km, all of it private.
    EXPECT_EQ(beside(doc, 0, QStringLiteral("privat")), QStringLiteral("12 km"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("unzugeordnet")), QStringLiteral("0 km"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Arbeitsweg")), QStringLiteral("0 km"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("geschäftlich")), QStringLiteral("0 km"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Gesamt")), QStringLiteral("12 km"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("KFZ:")), QStringLiteral("K-AB 123"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("gesetzte Filter:")),
              QStringLiteral("kein Filter gesetzt"));
    // With no date boxes checked, both ends of the range come from the one row's day.
    EXPECT_TRUE(doc.contains(0, QStringLiteral("Auswertung vom 02.03.2026 bis 02.03.2026")));
    for (const char* text : {"Fahrtenbuch", "Seite 1 von 1", "Jürgen Müller", "Düsseldorf",
                             "02.03.2026 08:00:00", "1012", "P - privat", "G - geschäftlich"})
        EXPECT_TRUE(doc.contains(0, QString::fromUtf8(text))) << text;
}

TEST(TripReport, TotalsCountListedRowsByTheFirstLetterOfTheirKind) {
    // Totals go by first letter: U 5, P 12, A 23, and "Gx" counts as G with 100. The "n", "X" and
    // empty kinds (360, 400 and 50 km) count toward no total. So the total is 5 + 12 + 23 + 100 =
    // 140.
    const std::vector<TripReportRow> rows = {trip(QStringLiteral("U"), 0, 5),
                                             trip(QStringLiteral("P"), 5, 17),
                                             trip(QStringLiteral("A"), 17, 40),
                                             trip(QStringLiteral("Gx"), 40, 140),
                                             trip(QStringLiteral("n"), 140, 500),
                                             trip(QStringLiteral("X"), 500, 900),
                                             trip(QString(), 900, 950)};
    const KindTotals totals = tripKindTotals(rows);
    EXPECT_EQ(totals.unassigned, 5);
    EXPECT_EQ(totals.privateKm, 12);
    EXPECT_EQ(totals.commute, 23);
    EXPECT_EQ(totals.business, 100);
    EXPECT_EQ(totals.total(), 140);
}

TEST(TripReport, FilterText) {
    struct Case {
        const char* name;
        std::function<void(TripReportInput&)> set;
        QString expected;
    };
    const Case cases[] = {
        {"nothing", [](TripReportInput&) {}, QStringLiteral("kein Filter gesetzt")},
        {"lower km only", [](TripReportInput& in) { in.kmFromText = QStringLiteral("1000   "); },
         QStringLiteral("ab 1000 km")},
        {"upper km only", [](TripReportInput& in) { in.kmToText = QStringLiteral("5000"); },
         QStringLiteral("bis 5000 km")},
        {"both km",
         [](TripReportInput& in) {
             in.kmFromText = QStringLiteral("10");
             in.kmToText = QStringLiteral("20");
         },
         QStringLiteral("von 10 km bis 20 km")},
        {"lists and km",
         [](TripReportInput& in) {
             in.toText = QStringLiteral("Köln");
             in.purposeText = QStringLiteral("Einkauf");
             in.remarkText = QStringLiteral("ja");
             in.kmFromText = QStringLiteral("1000");
         },
         QStringLiteral("Adresse, Zweck, Bemerkung, ab 1000 km")},
        {"lists only",
         [](TripReportInput& in) {
             in.categoryText = QStringLiteral("Standard");
             in.kindText = QStringLiteral("privat");
         },
         QStringLiteral("Kategorie, Art")},
        {"vehicle, driver and dates are not filters",
         [](TripReportInput& in) {
             in.vehicleText = QStringLiteral("K-AB 123");
             in.driverText = QStringLiteral("Jürgen");
             in.dateFromChecked = true;
         },
         QStringLiteral("kein Filter gesetzt")},
    };
    for (const Case& c : cases) {
        TripReportInput input;
        c.set(input);
        EXPECT_EQ(tripFilterText(input), c.expected) << c.name;
    }
    // The filter text is shown beside the "gesetzte Filter:" label.
    TripReportInput input;
    input.kmFromText = QStringLiteral("1000");
    const report::Document doc = buildTripReport(input, kStamp);
    EXPECT_TRUE(
        beside(doc, 0, QStringLiteral("gesetzte Filter:")).endsWith(QStringLiteral("ab 1000 km")));
}

TEST(TripReport, DatesFromTheBoxesOrTheFirstAndLastListedEntry) {
    TripReportInput input;
    TripReportRow placeholder = trip(QStringLiteral("P"), 0, 1, 1);
    placeholder.arrival = QDateTime(QDate(2002, 1, 1), QTime(0, 0));
    TripReportRow last = trip(QStringLiteral("G"), 3, 4, 20);
    last.arrival = QDateTime(QDate(2026, 3, 21), QTime(1, 0)); // arrives after midnight
    // The expected range starts at the day-5 row and ends on the day the day-20 row arrives.
    // Neither the "n" rows nor the placeholder with its 2002 arrival set a bound.
    input.rows = {placeholder, trip(QStringLiteral("n"), 1, 2, 2),
                  trip(QStringLiteral("P"), 2, 3, 5), last, trip(QStringLiteral("n"), 4, 5, 25)};
    EXPECT_EQ(tripDateText(input), QStringLiteral("Auswertung vom 05.03.2026 bis 21.03.2026"));

    // Checked date boxes take the place of the dates from the rows.
    input.dateFromChecked = true;
    input.dateFrom = QDate(2026, 1, 1);
    input.dateToChecked = true;
    input.dateTo = QDate(2026, 12, 31);
    EXPECT_EQ(tripDateText(input), QStringLiteral("Auswertung vom 01.01.2026 bis 31.12.2026"));

    // No rows and no checked boxes leave both dates empty.
    EXPECT_EQ(tripDateText(TripReportInput{}), QStringLiteral("Auswertung vom  bis "));
}

TEST(TripReport, EmptyListPrintsItsBandsAndLongListNumbersEveryPage) {
    const report::Document empty = buildTripReport(TripReportInput{}, kStamp);
    ASSERT_EQ(empty.pageCount(), 1);
    for (const char* text : {"Fahrtenbuch", "Seite 1 von 1", "KFZ:", "Abfahrt", "Bemerkung",
                             "Gesamt", "U - unzugeordnet"})
        EXPECT_TRUE(empty.contains(0, QString::fromUtf8(text))) << text;
    EXPECT_EQ(beside(empty, 0, QStringLiteral("Gesamt")), QStringLiteral("0 km"));

    TripReportInput input;
    for (int i = 0; i < 35; ++i)
        input.rows.push_back(trip(QStringLiteral("G"), 100000 + i * 10, 100000 + i * 10 + 7));
    const report::Document doc = buildTripReport(input, kStamp);
    ASSERT_EQ(doc.pageCount(), 3);
    int printedEntries = 0;
    for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(doc.contains(page, QStringLiteral("Seite %1 von 3").arg(page + 1)));
        EXPECT_TRUE(
            doc.contains(page, QStringLiteral("travio 1.0.0.0 – gedruckt am 04.05.2026 10:15")));
        EXPECT_TRUE(doc.contains(page, QStringLiteral("04.05.2026 10:15")));
        // The KFZ header band prints only on the first page.
        EXPECT_EQ(doc.contains(page, QStringLiteral("KFZ:")), page == 0);
        for (const QString& text : doc.texts(page))
            printedEntries +=
                QRegularExpression(QStringLiteral("^10[0-3]\\d{2}7$")).match(text).hasMatch();
    }
    EXPECT_EQ(printedEntries, 35);
    // The total on the last page is 35 × 7 = 245 km.
    EXPECT_EQ(beside(doc, 2, QStringLiteral("Gesamt")), QStringLiteral("245 km"));
}

TEST(TripReport, LongRemarkWrapsWithinItsEntryAndPdfReadsBack) {
    TripReportInput input;
    input.rows = {trip(QStringLiteral("G"), 1, 2), trip(QStringLiteral("P"), 2, 3),
                  trip(QStringLiteral("A"), 3, 4)};
    QString remark = QStringLiteral("Übergabe der Unterlagen für 12 € Parkgebühr. ");
    // The text is doubled until it reaches 2000 characters, then cut to exactly 2000.
    while (remark.size() < 2000)
        remark += remark;
    input.rows[1].remark = remark.left(2000);
    const report::Document doc = buildTripReport(input, kStamp);
    // The third entry starts below the remark's last line.
    qreal remarkBottom = 0;
    int remarkPage = 0;
    // Remembers the bottom and page of the last remark piece found.
    for (int page = 0; page < doc.pageCount(); ++page)
        for (const report::PlacedText& text : doc.pages[size_t(page)].texts)
            if (text.text.contains(QStringLiteral("Parkgebühr")) ||
                text.text.contains(QStringLiteral("Unterlagen"))) {
                remarkBottom = text.rect.bottom();
                remarkPage = page;
            }
    // Looks for the text "3" on the remark's page. It must start no higher than the remark's last
    // line.
    const auto third = reporttest::find(doc, remarkPage, QStringLiteral("3"));
    ASSERT_TRUE(third.has_value());
    EXPECT_GE(third->rect.top(), remarkBottom);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fahrten.pdf"));
    ASSERT_EQ(report::writePdf(doc, path), QString());
    const QString text = reporttest::pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Übergabe der Unterlagen für 12 € Parkgebühr")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jürgen Müller")));
    // The page count in the PDF text matches the document's own page count.
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von %1").arg(doc.pageCount())));
}
