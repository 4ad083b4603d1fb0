/*
 * Runs the evaluation window's trip query, with its named parameters bound, against one inserted
 * entry. It then checks the fields of the row read back, and the totals and filter line of the
 * report built from that row.
 */
#include "tests/report/ReportTestUtil.h"
#include "tests/support/LogbookEngines.h"

#include "app/global.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "evaluation/ReportTripList.h"

using reporttest::beside;

namespace {

// The trip query as the evaluation window runs it, its filters bound.
const QString kTripSql = QStringLiteral(
    "SELECT T_VEMO.ID,T_VEMO.AbDat,T_VEMO.AnDat,T_VEMO.km_Ab,T_VEMO.km_An,T_VEMO.Bemerkung,"
    "T_ART.Abkuerzung AS Art,T_Zweck.Bezeichnung AS Zweck,T_Orte.Bezeichnung AS Start,"
    "T_Orte_1.Bezeichnung AS Ziel,T_KFZ.KZuFzg AS KFZ,T_Fahrer.Bezeichnung AS Fahrer,"
    "T_Kategorie.Bezeichnung AS Kategorie,T_VEMO.Erfasst "
    "FROM T_VEMO,T_KFZ,T_FAHRER,T_ZWECK,T_KATEGORIE,T_ART,T_ORTE,T_Orte AS T_Orte_1 "
    "WHERE T_VEMO.KFZ = :kfz AND T_KFZ.ID=T_VEMO.KFZ AND T_FAHRER.ID=T_VEMO.FAHRER "
    "AND T_ZWECK.ID=T_VEMO.ZWECK AND T_KATEGORIE.ID=T_VEMO.KATEGORIE AND T_ART.ID=T_VEMO.ART "
    "AND T_ORTE.ID=T_VEMO.START AND T_Orte_1.ID=T_VEMO.Ziel AND T_VEMO.km_Ab >= :kmFrom "
    "ORDER BY T_VEMO.AbDat");

class TripReportQuery : public testsupport::WorkDirEngineTest {};

} // namespace

TEST_P(TripReportQuery, RowsOfTheTripQueryPrintWithTheirTotals) {
    const int place = idOfName(QStringLiteral("T_Orte"), QStringLiteral("keine Angabe"));
    const int purpose = idOfName(QStringLiteral("T_Zweck"), QStringLiteral("keine Angabe"));
    const int category = idOfName(QStringLiteral("T_Kategorie"), QStringLiteral("Standard"));
    const int driver = idOfName(QStringLiteral("T_Fahrer"), QStringLiteral("keine Angabe"));
    // An id of 0 from any lookup makes the product 0 and stops the test before the insert.
    ASSERT_GT(place * purpose * category * driver, 0);
    // The times go in as text; the entry runs from 1000 to 1012 km, which is 12 km, with kind id
    // 2.
    gConnection->exec(
        QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                       "Zweck, Kategorie, Fahrer, Bemerkung) VALUES (1, ?, ?, 1000, 1012, ?, ?, "
                       "2, ?, ?, ?, ?)"),
        {QStringLiteral("2026-03-02 08:00:00"), QStringLiteral("2026-03-02 08:20:00"), place, place,
         purpose, category, driver, QStringLiteral("Tanken für 50 €")});

    // Binds :kfz and :kmFrom by name. The comma joins keep an entry only when each of its lookup
    // ids finds a row, which is why all four ids were checked first.
    const auto rows = evaluation::readTripReportRows(
        *gConnection, kTripSql, db::Params::named({{":kfz", 1}, {":kmFrom", 1000}}));
    ASSERT_EQ(rows.size(), 1u); // the opening entry starts below 1000 km
    // The departure stored as text comes back as the wall-clock value for the same date and time.
    EXPECT_EQ(rows[0].departure, db::datetext::wallClock(QDate(2026, 3, 2), QTime(8, 0)));
    // Kind id 2 comes back through T_ART.Abkuerzung as its abbreviation.
    EXPECT_EQ(rows[0].kind, QStringLiteral("P"));
    EXPECT_EQ(rows[0].remark, QStringLiteral("Tanken für 50 €"));

    evaluation::TripReportInput input;
    input.rows = rows;
    input.kmFromText = QStringLiteral("1000");
    const report::Document doc = evaluation::buildTripReport(
        input, {QDateTime(QDate(2026, 5, 4), QTime(10, 15)), QStringLiteral("1.0.0.0")});
    // The single entry is of the private kind, so its 12 km appear both as the private figure and
    // as the grand total.
    EXPECT_EQ(beside(doc, 0, QStringLiteral("privat")), QStringLiteral("12 km"));
    EXPECT_EQ(beside(doc, 0, QStringLiteral("Gesamt")), QStringLiteral("12 km"));
    // The kmFromText set on the input becomes the filter line: "1000" is printed as "ab 1000 km".
    EXPECT_EQ(beside(doc, 0, QStringLiteral("gesetzte Filter:")), QStringLiteral("ab 1000 km"));
    EXPECT_TRUE(doc.contains(0, QStringLiteral("Tanken für 50 €")));
    EXPECT_TRUE(doc.contains(0, QStringLiteral("02.03.2026 08:00:00")));
}

TRAVIO_ON_BOTH_ENGINES(TripReportQuery);
