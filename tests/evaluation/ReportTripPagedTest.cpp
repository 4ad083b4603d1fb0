/*
 * Checks that the trip report laid out page by page from a live query matches the report built
 * from rows read in advance. The fixture inserts 40 entries for vehicle 1 and builds the window's
 * trip query over them. The test reads the rows once through that query for the eager report and
 * hands the query itself to the paged report. It then compares the collected document page for
 * page, and also compares single pages asked for out of order.
 */
#include "tests/report/ReportTestUtil.h"
#include "tests/support/LogbookEngines.h"

#include "app/global.h"
#include "db/Connection.h"
#include "evaluation/ReportTripList.h"
#include "evaluation/TripFilter.h"

#include <gtest/gtest.h>

using reporttest::beside;

namespace {

const evaluation::ReportStamp kStamp{QDateTime(QDate(2026, 5, 4), QTime(10, 15)),
                                     QStringLiteral("1.0.0.0")};

class TripReportPaged : public testsupport::WorkDirEngineTest {
protected:
    // 40 entries of the sample vehicle, kinds U, P, A, G in turn, 10 km each;
    // entry 17 has a remark that runs over two pages.
    void SetUp() override {
        WorkDirEngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        const int place = idOfName(QStringLiteral("T_Orte"), QStringLiteral("keine Angabe"));
        const int purpose = idOfName(QStringLiteral("T_Zweck"), QStringLiteral("keine Angabe"));
        const int category = idOfName(QStringLiteral("T_Kategorie"), QStringLiteral("Standard"));
        const int driver = idOfName(QStringLiteral("T_Fahrer"), QStringLiteral("keine Angabe"));
        // Each lookup must find its row: an id of 0 from any of them makes the product 0, and the
        // setup stops here before inserting anything.
        ASSERT_GT(place * purpose * category * driver, 0);
        QString longRemark;
        // Appends numbered words until the text holds at least 6000 characters, enough for this
        // one remark to spill onto a further page.
        for (int i = 0; longRemark.size() < 6000; ++i)
            longRemark += QStringLiteral("Quittung%1 ").arg(i);
        // All 40 inserts share one transaction, which is committed only after the loop.
        db::Transaction transaction(*gConnection);
        const QDateTime first(QDate(2026, 3, 2), QTime(8, 0));
        // Entry i departs at 08:00 on the i-th day after 2 March 2026 and arrives 20 minutes
        // later. Its odometer runs from 1000 + 10i to 1010 + 10i, so entry 39 departs on 10 April
        // and the 40 entries make 400 km.
        for (int i = 0; i < 40; ++i) {
            const QDateTime start = first.addDays(i);
            gConnection->exec(
                QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, "
                               "Art, Zweck, Kategorie, Fahrer, Bemerkung) "
                               "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {start, start.addSecs(1200), 1000 + i * 10, 1010 + i * 10, place, place, 1 + i % 4,
                 purpose, category, driver,
                 i == 17 ? longRemark : QStringLiteral("Fahrt %1").arg(i)});
        }
        transaction.commit();
        // The window's trip query for the sample vehicle from 1000 km on.
        evaluation::TripFilter filter;
        evaluation::ClearFilter(filter, QDate(2030, 1, 1), true);
        filter.gFilterVehicle = 1;
        // Every inserted entry starts at 1000 km or more, so this bound keeps all 40 of them, as
        // the test asserts below.
        filter.gFilterKmFrom = 1000;
        const evaluation::TripQuery trips = evaluation::TripReportQuery(filter);
        query = evaluation::TripReportSource{gConnection, trips.sql, trips.params};
    }

    evaluation::TripReportSource query;
};

} // namespace

// The report read from the query as it is printed equals the report of the
// rows read beforehand, page for page, and any page laid out alone, going
// forward or back, is that page.
TEST_P(TripReportPaged, ReportFromTheQueryEqualsTheReportOfItsRows) {
    evaluation::TripReportInput fromRows;
    fromRows.rows = evaluation::readTripReportRows(*gConnection, query.sql, query.params);
    ASSERT_EQ(fromRows.rows.size(), 40u);
    evaluation::TripReportInput fromQuery;
    fromQuery.query = query;

    const report::Document expected = evaluation::buildTripReport(fromRows, kStamp);
    // The paged report gets only the query and runs it itself; its page count must match the eager
    // report's before any page is compared.
    const auto paged = evaluation::pagedTripReport(fromQuery, kStamp);
    ASSERT_GE(expected.pageCount(), 4);
    ASSERT_EQ(paged->pageCount(), expected.pageCount());
    const report::Document collected = report::collect(*paged);
    for (int page = 0; page < expected.pageCount(); ++page)
        EXPECT_EQ(collected.texts(page), expected.texts(page)) << page;

    const int last = expected.pageCount() - 1;
    EXPECT_EQ(beside(collected, last, QStringLiteral("Gesamt")), QStringLiteral("400 km"));
    // Kind id 2 is the kind the query test prints as P and counts as private. Every fourth entry
    // (i = 1, 5, …, 37) has it: 10 entries of 10 km make 100 km out of 400.
    EXPECT_EQ(beside(collected, last, QStringLiteral("privat")), QStringLiteral("100 km"));
    EXPECT_TRUE(collected.contains(0, QStringLiteral("Auswertung vom 02.03.2026 bis 10.04.2026")));

    const auto textsOf = [](const report::Page& page) {
        QStringList texts;
        for (const report::PlacedText& text : page.texts)
            texts << text.text;
        return texts;
    };
    // Pages are asked for in a mixed order with repeats, last first and back again, so a page's
    // layout cannot depend on which page was laid out before it.
    for (int page : {last, 0, 1, 2, 3, last, 1})
        EXPECT_EQ(textsOf(paged->page(page)), expected.texts(page)) << page;
}

TRAVIO_ON_BOTH_ENGINES(TripReportPaged);
