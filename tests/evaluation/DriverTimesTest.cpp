// The driver time tables: the duration forms, the totals of the three views
// and the vehicle kilometres, computed from entries stored in a real database.
#include "evaluation/DriverTimes.h"
#include "app/global.h"
#include "db/Connection.h"
#include "evaluation/DriverTimeTables.h"
#include "evaluation/VehicleKmTable.h"
#include "tests/support/LogbookEngines.h"

#include <vector>

using namespace evaluation;

namespace {

// Seconds per hour and per minute, for building the durations below.
constexpr qint64 kHour = 3600;
constexpr qint64 kMinute = 60;

// Each duration is shown three ways. The clock form drops whole days, so 36 h becomes "12:00". The
// day form keeps them, as "1 Tag(e) 12:00", and so does the d/h/min form. Leftover seconds are
// cut, so 5459 s becomes 01:30. A negative value gets a leading "-" and is otherwise shown like
// its absolute value.
TEST(DriverTimeFormatsTest, TheThreeFormsOfADuration) {
    struct Case {
        qint64 seconds;
        const char* clock;
        const char* dayClock;
        const char* dhm;
    };
    const Case cases[] = {
        {36 * kHour, "12:00", "1 Tag(e) 12:00", "1d 12h 00min"},
        {0, "00:00", "0 Tag(e) 00:00", "0d 00h 00min"},
        {90 * kMinute + 59, "01:30", "0 Tag(e) 01:30", "0d 01h 30min"}, // seconds are dropped
        {24 * kHour, "00:00", "1 Tag(e) 00:00", "1d 00h 00min"},
        {53 * kHour + 5 * kMinute, "05:05", "2 Tag(e) 05:05", "2d 05h 05min"},
        {-30 * kMinute, "-00:30", "-0 Tag(e) 00:30", "-0d 00h 30min"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockText(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(dayClockText(c.seconds), c.dayClock) << c.seconds;
        EXPECT_EQ(dhmText(c.seconds), c.dhm) << c.seconds;
    }
}

// Fixture over a working-directory database that inserts drivers, places and entries directly. It
// collects each table's rows through the callbacks that the table functions take.
class DriverTimeTablesTest : public testsupport::WorkDirEngineTest {
protected:
    // Returns the new driver's id from lastInsertId(), which the entries then reference.
    int addDriver(const QString& name) {
        gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES (?, '')", {name});
        return int(gConnection->lastInsertId());
    }
    int addPlace(const QString& name) {
        gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {name});
        return int(gConnection->lastInsertId());
    }
    // An entry of the sample vehicle; times as stored, "yyyy-MM-dd hh:mm:ss".
    void addEntry(int driver, const QString& departure, const QString& arrival, int kmFrom,
                  int kmTo, int kind = 4, const QString& remark = QString()) {
        // Every entry belongs to vehicle 1 and goes from home to office, with purpose 1 and
        // category 1. Only the driver, times, odometer readings, kind and remark vary.
        gConnection->exec(
            "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
            "Zweck, Kategorie, Fahrer, Bemerkung) "
            "VALUES (1, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?)",
            {departure, arrival, kmFrom, kmTo, m_home, m_office, kind, driver, remark});
    }
    // Gathers every row that allDriversTable emits, in emitting order; an empty range means no
    // date limit.
    std::vector<QStringList> all(const DriverTimeRange& range = {}) {
        std::vector<QStringList> rows;
        allDriversTable(*gConnection, range, [&](const QStringList& r) { rows.push_back(r); });
        return rows;
    }
    std::vector<QStringList> days(int driver, const DriverTimeRange& range = {}) {
        std::vector<QStringList> rows;
        driverDaysTable(*gConnection, driver, range,
                        [&](const QStringList& r) { rows.push_back(r); });
        return rows;
    }
    std::vector<QStringList> oneDay(int driver, const QDate& day) {
        std::vector<QStringList> rows;
        driverDayTable(*gConnection, driver, day, [&](const QStringList& r) { rows.push_back(r); });
        return rows;
    }
    // Stops after the base setup if it failed or skipped the test, since the database is then
    // unusable. Otherwise it creates the two places that each entry uses as start and destination.
    void SetUp() override {
        WorkDirEngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_home = addPlace("Zuhause");
        m_office = addPlace("Büro");
    }
    int m_home = 0;
    int m_office = 0;
};

// Same shape as the window test: 08:00-09:00 for 40 km and 10:30-11:00 for 12 km, with the second
// entry of kind 2 and carrying a remark.
TEST_P(DriverTimeTablesTest, TwoTripsOnOneDayInAllThreeViews) {
    const int anna = addDriver("Anna");
    addEntry(anna, "2024-03-05 08:00:00", "2024-03-05 09:00:00", 1000, 1040);
    addEntry(anna, "2024-03-05 10:30:00", "2024-03-05 11:00:00", 1040, 1052, 2, "Einkauf");

    const auto view1 = all();
    // "keine Angabe" sorts after "Anna" and appears with zero trips even though no entry uses it.
    ASSERT_EQ(view1.size(), 2u); // "keine Angabe" and Anna, in name order
    EXPECT_EQ(view1[0],
              QStringList({"Anna", "2", "0d 03h 00min", "0d 01h 30min", "52 km", "0d 01h 30min"}));
    EXPECT_EQ(view1[1],
              QStringList({"keine Angabe", "0", "0d 0h 0min", "0d 0h 0min", "0 km", "0d 0h 0min"}));

    const auto view2 = days(anna);
    ASSERT_EQ(view2.size(), 2u);
    EXPECT_EQ(view2[0],
              QStringList({"05.03.2024", "08:00", "11:00", "03:00", "01:30", "52", "01:30"}));
    EXPECT_EQ(view2[1], QStringList({"Summe:", "", "", "0 Tag(e) 03:00", "0 Tag(e) 01:30", "52",
                                     "0 Tag(e) 01:30"}));

    const auto view3 = oneDay(anna, QDate(2024, 3, 5));
    ASSERT_EQ(view3.size(), 4u);
    // The trip row ends with the duration, the driver, the kind letter and the remark. Kind 4
    // shows as "G" and kind 2 as "P".
    EXPECT_EQ(view3[0],
              QStringList({"08:00", "09:00", "P-TR 000, Musterfahrzeug", "Zuhause", "Büro", "1000",
                           "1040", "40", "01:00", "keine Angabe", "G", ""}));
    // The standing row covers the gap from one arrival to the next departure: 09:00 to 10:30,
    // which is 01:30.
    EXPECT_EQ(view3[1], QStringList({"09:00", "10:30", "", "", "", "", "", "", "01:30", "Standzeit",
                                     "", ""}));
    EXPECT_EQ(view3[2][0], "10:30");
    EXPECT_EQ(view3[2][10], "P");
    EXPECT_EQ(view3[2][11], "Einkauf");
    // The sum row holds the day's kilometres (40 + 12) and its driving time, labelled "Fahrzeit".
    EXPECT_EQ(view3[3],
              QStringList({"Summe:", "", "", "", "", "", "", "52", "01:30", "Fahrzeit", "", ""}));
}

// With no entries, the day list and the one-day table still emit a sum row, and every sum in it is
// zero.
TEST_P(DriverTimeTablesTest, ADriverWithoutEntriesShowsOnlyZeroSums) {
    const int bert = addDriver("Bert");
    EXPECT_EQ(days(bert), std::vector<QStringList>({{"Summe:", "", "", "0 Tag(e) 00:00",
                                                     "0 Tag(e) 00:00", "0", "0 Tag(e) 00:00"}}));
    const auto view3 = oneDay(bert, QDate(2024, 3, 5));
    ASSERT_EQ(view3.size(), 1u);
    EXPECT_EQ(view3[0][0], "Summe:");
    EXPECT_EQ(view3[0][7], "0");
    EXPECT_EQ(view3[0][8], "00:00");
    EXPECT_EQ(view3[0][9], "Fahrzeit");
}

// Worked numbers: Driving is 3 + 1 + 26 + 1 = 31 h, which is 1 d 07 h. The spans are 5:15 on the
// 31st, 26 h for the long tour and 1 h on the 4th, giving 32:15, which is 1 d 08 h 15 min.
TEST_P(DriverTimeTablesTest, MidnightLongTripsAndGapsAcrossDays) {
    const int carla = addDriver("Carla 'C' 100%");
    // Across midnight: belongs to the day it ends; the day starts the evening before.
    addEntry(carla, "2024-03-30 22:00:00", "2024-03-31 01:00:00", 0, 200);
    // The night of the clock change is an ordinary night for wall-clock times.
    addEntry(carla, "2024-03-31 02:15:00", "2024-03-31 03:15:00", 200, 260);
    // A long tour of 26 hours: its day row drops the whole day.
    addEntry(carla, "2024-04-02 06:00:00", "2024-04-03 08:00:00", 260, 2260);
    // The next trip starts the following morning: no standing time across days.
    addEntry(carla, "2024-04-04 07:00:00", "2024-04-04 08:00:00", 2260, 2300);

    const auto view1 = all();
    const auto carlaRow = std::find_if(
        view1.begin(), view1.end(), [](const QStringList& r) { return r[0].startsWith("Carla"); });
    ASSERT_NE(carlaRow, view1.end());
    // Driving 3 + 1 + 26 + 1 = 31 h; standing only 01:00-02:15 on the 31st.
    EXPECT_EQ(*carlaRow, QStringList({"Carla 'C' 100%", "4", "1d 08h 15min", "1d 07h 00min",
                                      "2300 km", "0d 01h 15min"}));

    const auto view2 = days(carla);
    ASSERT_EQ(view2.size(), 4u);
    EXPECT_EQ(view2[0],
              QStringList({"31.03.2024", "22:00", "03:15", "05:15", "04:00", "260", "01:15"}));
    EXPECT_EQ(view2[1],
              QStringList({"03.04.2024", "06:00", "08:00", "02:00", "02:00", "2000", "00:00"}));
    EXPECT_EQ(view2[2][0], "04.04.2024");
    EXPECT_EQ(view2[3], QStringList({"Summe:", "", "", "1 Tag(e) 08:15", "1 Tag(e) 07:00", "2300",
                                     "0 Tag(e) 01:15"}));

    // The range selects by departure from and arrival up to.
    DriverTimeRange april{QDateTime(QDate(2024, 4, 1), QTime(0, 0)),
                          QDateTime(QDate(2024, 4, 30), QTime(23, 59))};
    // Only the last two trips depart on or after 1 April, so the result is their two day rows plus
    // the sum row.
    EXPECT_EQ(days(carla, april).size(), 3u);
}

// The first two trips meet at 08:30, so no standing row separates them. The third entry arrives 30
// min before it departs, so its duration counts as -30 min.
TEST_P(DriverTimeTablesTest, ConsecutiveTripsGetNoStandingRowAndOldDataCountsSigned) {
    const int dora = addDriver("Dora");
    addEntry(dora, "2024-05-06 08:00:00", "2024-05-06 08:30:00", 0, 10);
    addEntry(dora, "2024-05-06 08:30:00", "2024-05-06 09:00:00", 10, 20);
    // Old data: arrives before it departs.
    addEntry(dora, "2024-05-06 12:00:00", "2024-05-06 11:30:00", 20, 25);
    const auto view3 = oneDay(dora, QDate(2024, 5, 6));
    ASSERT_EQ(view3.size(), 5u);
    EXPECT_EQ(view3[1][0], "08:30"); // a trip row, not a standing row
    EXPECT_EQ(view3[1][9], "keine Angabe");
    // The standing time runs from the 09:00 arrival to the 12:00 departure of the reversed entry.
    EXPECT_EQ(view3[2], QStringList({"09:00", "12:00", "", "", "", "", "", "", "03:00", "Standzeit",
                                     "", ""}));
    EXPECT_EQ(view3[3][8], "-00:30");
    EXPECT_EQ(view3[4][8], "00:30"); // 30 + 30 - 30 minutes
}

// Vehicle 2 gets a kind 3 trip of 30 km. The sample vehicle 1 gets 40 km of kind 4 and 10 km of
// kind 2.
TEST_P(DriverTimeTablesTest, VehicleKilometresByKindWithThePrivateShare) {
    const int anna = addDriver("Anna");
    gConnection->exec("INSERT INTO T_KFZ (ID, KZuFzg, AnfKM, Eingabeart, KFZID, Abgeschlossen) "
                      "VALUES (2, 'B-XY 2', 0, 0, -1, 0)");
    addEntry(anna, "2024-03-05 08:00:00", "2024-03-05 09:00:00", 1000, 1040, 4);
    addEntry(anna, "2024-03-05 10:00:00", "2024-03-05 11:00:00", 1040, 1050, 2);
    gConnection->exec("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Art, Fahrer) VALUES "
                      "(2, '2024-03-06 08:00:00', '2024-03-06 09:00:00', 0, 30, 3, ?)",
                      {anna});

    VehicleKmFilter filter;
    auto rows = vehicleKm(*gConnection, filter);
    ASSERT_EQ(rows.size(), 1u); // the sample vehicle is left out
    // The kind columns come first, then the total, then the private share. Kind 3 fills the third
    // column, and nothing here is private, so the share is 0,0 %.
    EXPECT_EQ(vehicleKmRow(rows[0]), QStringList({"B-XY 2", "0", "0", "30", "0", "30", "0,0 %"}));

    filter.includeSampleVehicle = true;
    rows = vehicleKm(*gConnection, filter);
    ASSERT_EQ(rows.size(), 2u);
    // The opening entry (kind 99) is no trip.
    EXPECT_EQ(vehicleKmRow(rows[1]),
              QStringList({"P-TR 000, Musterfahrzeug", "0", "10", "0", "40", "50", "20,0 %"}));
    // The sums are 10 + 30 + 40 = 80 km, with 10 / 80 = 12,5 % private.
    EXPECT_EQ(vehicleKmSumRow(rows),
              QStringList({"Summe:", "0", "10", "30", "40", "80", "12,5 %"}));

    filter.vehicleId = 2;
    filter.range.to = QDateTime(QDate(2024, 3, 5), QTime(23, 59));
    // Vehicle 2's only trip is on 6 March, after the range ends, so no row is left.
    EXPECT_TRUE(vehicleKm(*gConnection, filter).empty());
    // With a total of zero, the share shows "-" instead of a percentage.
    EXPECT_EQ(privateShareText(0, 0), "-");
}

} // namespace

// TEST_P cases run only for the parameter values an instantiation supplies, and this macro
// provides that instantiation.
TRAVIO_ON_BOTH_ENGINES(DriverTimeTablesTest);
