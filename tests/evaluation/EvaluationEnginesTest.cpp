/*
 * Runs the evaluation's read paths against a logbook built by the test helpers: the trip list
 * model, the report query, the driver day tables, the name lists and the vehicle km table.
 * TRAVIO_ON_BOTH_ENGINES runs each test once per engine. SetUp fixes the clock. Each test then
 * adds vehicles and entries, fills a TripListModel or calls a table function on gConnection, and
 * compares the texts it gets back as plain string lists. Starting from everything() means each
 * case only has to set the filter fields it narrows.
 */
#include "app/global.h"
#include "tests/support/LogbookEngines.h"

#include "db/Connection.h"
#include "evaluation/DriverTimeTables.h"
#include "evaluation/FilterLists.h"
#include "evaluation/ReportTripList.h"
#include "evaluation/TripFilter.h"
#include "evaluation/TripListModel.h"
#include "evaluation/VehicleKmTable.h"
#include "tests/support/TestRows.h"

#include <QDateTime>
#include <gtest/gtest.h>

using evaluation::TripListModel;

namespace {

// Builds a local wall-clock QDateTime. The minute defaults to 0, so at(2024, 1, 1, 0, 30) is half
// past midnight on New Year's Day.
QDateTime at(int year, int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The evaluation's reads (the list, its filters, the driver and vehicle
// tables, the report's rows) on the file and on a server logbook alike.
class EvaluationEngines : public testsupport::WorkDirEngineTest {
protected:
    void SetUp() override {
        WorkDirEngineTest::SetUp();
        // Pins "now" to 09:00 on 3 June 2024, so vehicles added through the clock get a fixed
        // time. everything() passes the same date to ClearFilter.
        clock.set(at(2024, 6, 3, 9));
    }
    // Opening km defaults to 10000. The date is passed as text in the dd.MM.yyyy form.
    int vehicle(const QString& name, int startKm = 10000) {
        return testsupport::addVehicle(clock, name, QStringLiteral("01.01.2004"), startKm);
    }
    // A filter reset by ClearFilter for 3 June 2024 with the false flag. Callers overwrite only
    // the fields a case narrows.
    static evaluation::TripFilter everything() {
        evaluation::TripFilter filter;
        evaluation::ClearFilter(filter, QDate(2024, 6, 3), false);
        return filter;
    }
    // Collects one column's cell texts from top to bottom, so a comparison checks row order as
    // well as content. An empty model gives an empty list.
    static QStringList column(const TripListModel& model, int column) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.cellText(row, column);
        return texts;
    }
};

} // namespace

// The date filter takes whole days, compared as the clock on the wall shows
// them: a night trip from New Year's Eve into New Year's Day belongs to a
// range that starts on the 31st, not to one that starts on the 1st.
TEST_P(EvaluationEngines, DateFilterAcrossTheTurnOfTheYear) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    const int other = vehicle(QStringLiteral("B-TR 200, Kombi"));
    using Row = testsupport::LogbookRow;
    // Four trips: the van on 30 Dec, the van's night trip from 23:00 on 31 Dec to 00:30 on 1 Jan,
    // the Kombi at 10:00 on 1 Jan, and the van at midnight on 2 Jan.
    testsupport::addLogbookEntry(van, Row{at(2023, 12, 30, 10), at(2023, 12, 30, 11), 100, 110,
                                          QStringLiteral("Büro"), QStringLiteral("Kunde")});
    testsupport::addLogbookEntry(van, Row{at(2023, 12, 31, 23), at(2024, 1, 1, 0, 30), 110, 150,
                                          QStringLiteral("Kunde"), QStringLiteral("Zuhause")});
    testsupport::addLogbookEntry(other, Row{at(2024, 1, 1, 10), at(2024, 1, 1, 11), 500, 520,
                                            QStringLiteral("Zuhause"), QStringLiteral("Büro")});
    testsupport::addLogbookEntry(van, Row{at(2024, 1, 2, 0), at(2024, 1, 2, 1), 150, 160,
                                          QStringLiteral("Zuhause"), QStringLiteral("Büro")});

    // Each case holds a date range, an optional vehicle (empty means any) and the expected
    // departure texts in list order. The first three cases show that a trip is listed only when
    // both its departure day and its arrival day fall inside the range.
    const struct {
        QDate from, to;
        std::optional<int> vehicle;
        QStringList departures;
    } cases[] = {
        {QDate(2023, 12, 31),
         QDate(2024, 1, 1),
         {},
         {"31.12.2023 23:00:00", "01.01.2024 10:00:00"}},
        {QDate(2024, 1, 1), QDate(2024, 1, 2), {}, {"01.01.2024 10:00:00", "02.01.2024 00:00:00"}},
        {QDate(2023, 12, 30), QDate(2023, 12, 31), {}, {"30.12.2023 10:00:00"}},
        {QDate(2023, 12, 1),
         QDate(2024, 1, 31),
         van,
         {"30.12.2023 10:00:00", "31.12.2023 23:00:00", "02.01.2024 00:00:00"}},
    };
    // One model is reused for every case. fill must replace the earlier rows, or the per-case
    // expectations would not hold.
    TripListModel model;
    for (const auto& c : cases) {
        evaluation::TripFilter filter = everything();
        filter.gFilterDateFrom = c.from;
        filter.gFilterDateTo = c.to;
        filter.gFilterVehicle = c.vehicle;
        model.fill(*gConnection, filter);
        // The from date is streamed into the failure message so a failing case can be told apart.
        EXPECT_EQ(column(model, TripListModel::Abfahrt), c.departures)
            << c.from.toString().toStdString();

        // The report reads the same rows with their names.
        const evaluation::TripQuery query = evaluation::TripReportQuery(filter);
        QStringList reported;
        for (const evaluation::TripReportRow& row :
             evaluation::readTripReportRows(*gConnection, query.sql, query.params))
            reported << row.departure.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        EXPECT_EQ(reported, c.departures) << c.from.toString().toStdString();
    }
    // The night trip's names and kilometres, read through the joins.
    evaluation::TripFilter night = everything();
    // The chained assignment sets both ends to 31 Dec. The night trip departs inside this range
    // but arrives outside it.
    night.gFilterDateFrom = night.gFilterDateTo = QDate(2023, 12, 31);
    model.fill(*gConnection, night);
    EXPECT_EQ(model.rowCount(), 0); // it arrives on the 1st
    night.gFilterDateTo = QDate(2024, 1, 1);
    night.gFilterVehicle = van;
    model.fill(*gConnection, night);
    ASSERT_EQ(model.rowCount(), 1);
    // Cell order in rowTexts: departure with its date, arrival as a time only, start, destination,
    // both km, vehicle, then the fields the Row left unset, as they read back.
    EXPECT_EQ(model.rowTexts(0), QStringList({"31.12.2023 23:00:00", "00:30:00", "Kunde", "Zuhause",
                                              "110", "150", "B-TR 100, Transporter", "keine Angabe",
                                              "keine Angabe", "Standard", "G", " "}));
    // 150 − 110 = 40 km for the one listed trip.
    EXPECT_EQ(model.kmTotal(), 40);

    // Driver times group a trip by the day it ends, across the year too.
    const int driver = idOfName(QStringLiteral("T_Fahrer"), QStringLiteral("keine Angabe"));
    std::vector<QStringList> days;
    // The range runs from midnight on 31 Dec to 23:59 on 1 Jan. The callback receives each row as
    // a list of texts.
    evaluation::driverDaysTable(
        *gConnection, driver,
        {QDateTime(QDate(2023, 12, 31), QTime(0, 0)), QDateTime(QDate(2024, 1, 1), QTime(23, 59))},
        [&](const QStringList& row) { days.push_back(row); });
    ASSERT_EQ(days.size(), 2u);
    // The day is 1 Jan: first start 23:00 (the night trip), last end 11:00, span 12:00. Driving is
    // 01:30 + 01:00 = 02:30 and km are 40 + 20 = 60, leaving 12:00 − 02:30 = 09:30 standing. Only
    // this first row is checked.
    EXPECT_EQ(days[0],
              QStringList({"01.01.2024", "23:00", "11:00", "12:00", "02:30", "60", "09:30"}));
    std::vector<QStringList> newYear;
    evaluation::driverDayTable(*gConnection, driver, QDate(2024, 1, 1),
                               [&](const QStringList& row) { newYear.push_back(row); });
    ASSERT_EQ(newYear.size(), 4u); // two trips, the standing time between, the sum
    EXPECT_EQ(newYear[0][0], "23:00");
    EXPECT_EQ(newYear[2][0], "10:00");
}

// Every name list and table of the evaluation is in German order: umlauts
// with their plain letter, without regard to case.
TEST_P(EvaluationEngines, NameListsAndTablesAreInGermanOrder) {
    // The names mix case and umlauts, so plain code-point order would differ from the expected one
    // (for example "Zander" before "zora" regardless of case, and "Ärzte" first).
    const QStringList names = {"zora", "Ärzte", "Österreich", "Zander"};
    const QStringList german = {"Ärzte", "Österreich", "Zander", "zora"};
    // Each name gets its own vehicle and a 10 km entry starting where the last one ended.
    int km = 100;
    for (const QString& name : names) {
        testsupport::LogbookRow row{at(2024, 5, 6, 8), at(2024, 5, 6, 9), km, km + 10, name, name};
        // Start, destination, purpose, category and driver all take the name, so every list below
        // contains all four.
        row.purpose = row.category = row.driver = name;
        testsupport::addLogbookEntry(vehicle(name), row);
        km += 10;
    }
    // Keeps only the four test names, in the order given, so any preset entries in the lists do
    // not disturb the comparison.
    auto ours = [&](const QStringList& texts) {
        QStringList kept = texts;
        kept.removeIf([&](const QString& t) { return !names.contains(t); });
        return kept;
    };
    auto namesOf = [&](const evaluation::ListEntries& entries) {
        QStringList texts;
        for (const evaluation::ListEntry& entry : entries)
            texts << entry.name;
        return ours(texts);
    };
    db::Connection& c = *gConnection;
    EXPECT_EQ(namesOf(evaluation::VehicleEntries(c, false)), german);
    EXPECT_EQ(namesOf(evaluation::PlaceEntries(c)), german);
    EXPECT_EQ(namesOf(evaluation::DriverEntries(c)), german);
    EXPECT_EQ(namesOf(evaluation::PurposeEntries(c)), german);
    EXPECT_EQ(namesOf(evaluation::CategoryEntries(c)), german);

    QStringList drivers;
    // An empty range is passed. The first cell of each row is the driver's name.
    evaluation::allDriversTable(c, {}, [&](const QStringList& row) { drivers << row[0]; });
    EXPECT_EQ(ours(drivers), german);
    QStringList vehicles;
    for (const evaluation::VehicleKm& row : evaluation::vehicleKm(c, {}))
        vehicles << row.vehicle;
    EXPECT_EQ(ours(vehicles), german);
}

// A list longer than the server sends at once keeps every row, in departure
// order, across the batches; entries are written in reverse order.
TEST_P(EvaluationEngines, LongListKeepsEveryRowInDepartureOrder) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    const int place = idOfName(QStringLiteral("T_Orte"), QStringLiteral("keine Angabe"));
    const int purpose = idOfName(QStringLiteral("T_Zweck"), QStringLiteral("keine Angabe"));
    const int category = idOfName(QStringLiteral("T_Kategorie"), QStringLiteral("Standard"));
    const int driver = idOfName(QStringLiteral("T_Fahrer"), QStringLiteral("keine Angabe"));
    // 16389 trips: two full batches of 8192 plus five, so the list spans three batches.
    constexpr int kTrips = 8192 * 2 + 5;
    {
        // One transaction holds all the inserts, committed once after the loop.
        db::Transaction transaction(*gConnection);
        db::Statement insert(
            *gConnection,
            QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                           "Zweck, Kategorie, Fahrer, Bemerkung) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 4, ?, ?, ?, '')"));
        // Inserted from the latest to the earliest, each trip an hour after the previous one, with
        // departure km i. Sorted by departure, row r must therefore show km r.
        for (int i = kTrips - 1; i >= 0; --i) {
            const QDateTime start = at(2020, 1, 1, 8).addSecs(qint64(i) * 3600);
            insert.execute({van, start, start.addSecs(1800), i, i + 1, place, place, purpose,
                            category, driver});
        }
        transaction.commit();
    }
    evaluation::TripFilter filter = everything();
    filter.gFilterVehicle = van;
    TripListModel model;
    qint64 lastProgress = 0;
    // The callback keeps the last count read, which must reach the full total once fill is done.
    model.fill(*gConnection, filter, [&](qint64 read, qint64) { lastProgress = read; });
    ASSERT_EQ(model.rowCount(), kTrips);
    EXPECT_EQ(lastProgress, kTrips);
    // The sampled rows sit on both sides of the batch borders at 8192 and 16384, plus the first
    // and the last row.
    for (int row : {0, 8191, 8192, 8193, 16384, kTrips - 1})
        EXPECT_EQ(model.cellText(row, TripListModel::KmAbf), QString::number(row)) << row;
    // Each trip covers exactly 1 km, so the total equals the number of trips.
    EXPECT_EQ(model.kmTotal(), kTrips);
}

// Instantiates the parameterised suite for both engines.
TRAVIO_ON_BOTH_ENGINES(EvaluationEngines);
