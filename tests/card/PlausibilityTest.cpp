/*
 * Checks how card trips are rated as plausible, implausible or unconvertible, and which
 * impossible-record findings they get. Every trip is built from a compact Row: it starts at kStart
 * with a start reading of 1000 km, and its duration and distance are added to that. RateTrip rates
 * one trip against the trip before it, or against none. RateTrips rates a whole ImportData, sets
 * each trip's findings and rejected mark, and returns the rows that could not be converted.
 * FindingsText turns a findings mask into the text shown to the user.
 */
#include "card/Plausibility.h"
#include "tests/support/CardFileBuilder.h"

#include <functional>
#include <gtest/gtest.h>

using card::ImportData;
using card::ImportTrip;
using card::TripRating;
using testsupport::CardFileBuilder;

namespace {

// Every trip built by makeTrip starts here. The durations in the cases are counted from this
// moment.
const QDateTime kStart(QDate(2004, 3, 2), QTime(7, 0));
// Reference time for the AfterReading finding. A trip that starts or ends more than a day after it
// gets that finding.
const QDateTime kRead(QDate(2004, 3, 3), QTime(12, 0)); // when the card was read

struct Row {
    // Added to kStart to give the arrival time. A negative value puts the arrival before the
    // departure.
    qint64 minutes; // duration; < 0 is allowed
    qint32 km;      // distance
    char kind = 'D';
    const char* place = "Bahnhof";
    bool stopover = false;
    // noStart and noEnd store a raw time of 0, which is how a missing time is given to the rating
    // code.
    bool noStart = false;
    bool noEnd = false;
};

// Both trips of a case are interned into the same data.texts, so RateTrip can compare their places
// through one text table.
ImportTrip makeTrip(ImportData& data, const Row& row) {
    ImportTrip trip;
    trip.startRaw = row.noStart ? 0 : CardFileBuilder::cardSeconds(kStart);
    trip.endRaw = row.noEnd ? 0 : CardFileBuilder::cardSeconds(kStart.addSecs(row.minutes * 60));
    trip.startKm = 1000;
    // The arrival reading is the start reading plus the distance. For example, km = -1005 gives an
    // arrival reading of -5.
    trip.endKm = 1000 + row.km;
    trip.kind = row.kind;
    trip.place = data.texts.intern(QString::fromUtf8(row.place));
    trip.stopover = row.stopover;
    return trip;
}

} // namespace

// The speed limit lies at exactly 200 km/h: 200 km in 60 minutes passes, 201 km fails, and 120 km
// in 30 minutes is 240 km/h. Three zero-distance trips at the place and kind of the previous trip
// are red: a plain repeat, a previous trip flagged as a stopover, and a previous place carrying
// the " - Zwischenstopp" suffix. A change of place or kind keeps a zero-distance trip green. A
// distance covered in 0 minutes cannot be divided by its duration, so it is unconvertible.
TEST(PlausibilityTest, RatesSpeedDurationAndRepeatedStops) {
    struct Case {
        const char* name;
        Row previous;
        Row trip;
        TripRating expected;
    };
    const Case cases[] = {
        {"120 km in 30 minutes (240 km/h)", {60, 10}, {30, 120}, TripRating::Implausible},
        {"90 km in 1 h 30 (60 km/h)", {60, 10}, {90, 90}, TripRating::Plausible},
        {"200 km in one hour is still allowed", {60, 10}, {60, 200}, TripRating::Plausible},
        {"201 km in one hour", {60, 10}, {60, 201}, TripRating::Implausible},
        {"07:00 to 07:30 the next day", {60, 10}, {24 * 60 + 30, 30}, TripRating::Implausible},
        {"exactly one day is not more than a day",
         {60, 10},
         {24 * 60, 0, 'D', "Markt"},
         TripRating::Plausible},
        {"speed over the time of day of a backwards trip",
         {60, 10},
         {-90, 301},
         TripRating::Implausible},
        {"zero distance, same kind and place", {60, 0}, {10, 0}, TripRating::Implausible},
        {"zero distance, the earlier one a stop",
         {60, 0, 'D', "Bahnhof", true},
         {10, 0},
         TripRating::Implausible},
        {"zero distance, place text ending in the stop mark",
         {60, 0, 'D', "Bahnhof - Zwischenstopp"},
         {10, 0},
         TripRating::Implausible},
        {"zero distance, other place", {60, 0, 'D', "Markt"}, {10, 0}, TripRating::Plausible},
        {"zero distance, other kind", {60, 0, 'P'}, {10, 0}, TripRating::Plausible},
        {"distance in less than a minute", {60, 10}, {0, 1}, TripRating::Unconvertible},
        {"no start time", {60, 10}, {30, 10, 'D', "x", false, true}, TripRating::Unconvertible},
        {"arrival before departure, backwards km", {60, 10}, {-90, -90}, TripRating::Implausible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportData data;
        const ImportTrip previous = makeTrip(data, c.previous);
        const ImportTrip trip = makeTrip(data, c.trip);
        // The previous trip is passed by pointer, so RateTrip can run the repeated-stop comparison
        // against it.
        EXPECT_EQ(card::RateTrip(trip, &previous, data.texts, kRead).rating, c.expected);
    }
}

TEST(PlausibilityTest, FirstTripIsNotComparedWithTheHeader) {
    ImportData data;
    const ImportTrip trip = makeTrip(data, {10, 0, 'D', "Ort"});
    // With nullptr as the previous trip, a zero-distance trip has nothing to repeat and stays
    // plausible.
    EXPECT_EQ(card::RateTrip(trip, nullptr, data.texts, kRead).rating, TripRating::Plausible);
}

// Records that cannot be real trips are red whatever their speed, with each
// reason named, also without an arrival time or a speed to compute.
TEST(PlausibilityTest, ImpossibleRecordsAreRedWithTheirReasons) {
    namespace f = card::finding;
    // One day in minutes, for the Row durations below.
    const qint64 day = 24 * 60;
    struct Case {
        const char* name;
        Row row;
        // An optional edit made after makeTrip. An empty function is skipped at the if below.
        std::function<void(ImportTrip&)> change;
        // A bit mask of card::finding flags. A value of 0 means the record is not impossible.
        quint16 findings;
    };
    const Case cases[] = {
        {"ends before it starts, slowly", {-30, 0}, {}, f::EndsBeforeStart},
        {"negative start reading",
         {60, 0},
         [](ImportTrip& t) {
             t.startKm = -5;
             t.endKm = 5;
         },
         f::ImpossibleReading},
        {"negative arrival reading", {60, -1005}, {}, f::ImpossibleReading | f::NegativeDistance},
        {"reading beyond seven digits",
         {60, 0},
         [](ImportTrip& t) { t.startKm = t.endKm = 10000000; },
         f::ImpossibleReading},
        {"negative distance", {60, -20}, {}, f::NegativeDistance},
        {"arrival reading 0 is no reading", {60, 0}, [](ImportTrip& t) { t.endKm = 0; }, 0},
        {"starts more than a day after the read",
         {10, 0},
         [](ImportTrip& t) {
             t.startRaw = CardFileBuilder::cardSeconds(kRead.addSecs(24 * 3600 + 60));
             t.endRaw = t.startRaw + 600;
         },
         f::AfterReading},
        {"ends more than a day after the read",
         {3 * day, 0},
         {},
         f::AfterReading | f::LongerThanADay},
        {"ends at the read, more than a day long", {day + 5 * 60, 0}, {}, f::LongerThanADay},
        {"no vehicle, no arrival time",
         {30, 10, 'D', "x", false, false, true},
         [](ImportTrip& t) { t.noVehicle = true; },
         f::NoVehicle},
        {"impossible without a speed to compute", {0, -5}, {}, f::NegativeDistance},
        {"usual and impossible reasons together", {-30, 150}, {}, f::EndsBeforeStart | f::TooFast},
    };
    // Each case's single trip is traced here. -1005 km gives an arrival reading of -5, which is
    // both an impossible reading and a negative distance. An arrival reading of 0 with a start
    // reading of 1000 gives no finding at all. A trip of three days from 2004-03-02 07:00 ends
    // 2004-03-05 07:00, more than a day after the read at 2004-03-03 12:00. A trip of one day and
    // five minutes ends 2004-03-03 07:05, before the read, so it is only too long.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportData data;
        data.trips.push_back(makeTrip(data, c.row));
        if (c.change)
            c.change(data.trips[0]);
        // No case is reported as unconvertible. The 0-minute trip with -5 km is rejected for its
        // finding instead of being listed as a row whose speed cannot be computed.
        EXPECT_TRUE(card::RateTrips(data, kRead).empty());
        EXPECT_EQ(data.trips[0].findings, c.findings);
        // The rejected mark is set exactly when some finding is set.
        EXPECT_EQ(data.trips[0].rejected, c.findings != 0);
    }
    // One sentence per flag, separated by a newline. The negative-distance sentence comes before
    // the ends-before-start sentence.
    EXPECT_EQ(card::FindingsText(f::EndsBeforeStart | f::NegativeDistance),
              "Der Ziel-km-Stand liegt unter dem Start-km-Stand.\nDie Fahrt endet vor ihrem "
              "Beginn.");
}

// Rating only sets marks that are due and never clears one. Trip 1 (240 km/h) becomes rejected.
// Trip 2 (0 minutes) is returned as row 2 and keeps the mark set beforehand. Trip 3 has no arrival
// and gets neither a mark nor a report. Trip 4 (50 km/h) stays unmarked.
TEST(PlausibilityTest, RatingSetsMarksOnlyAndReportsUnconvertibleRows) {
    ImportData data;
    data.trips.push_back(makeTrip(data, {30, 120})); // 1 red
    data.trips.push_back(makeTrip(data, {0, 5}));    // 2 cannot divide
    data.trips.push_back(makeTrip(data, {30, 500, 'D', "x", false, false, true})); // 3 no end
    data.trips.push_back(makeTrip(data, {60, 50}));                                // 4 green
    data.trips[1].rejected = true; // inverted before: the check leaves it
    data.trips[3].rejected = false;

    // Row numbers start at 1, so the second trip is reported as 2.
    EXPECT_EQ(card::RateTrips(data, kRead), std::vector<int>({2}));
    EXPECT_TRUE(data.trips[0].rejected);
    EXPECT_TRUE(data.trips[1].rejected);
    EXPECT_FALSE(data.trips[2].rejected);
    EXPECT_FALSE(data.trips[3].rejected);
}
