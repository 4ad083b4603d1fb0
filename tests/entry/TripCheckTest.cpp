/*
 * Drives checkTrip over a table of trip entries. It checks the codes set for departure and
 * arrival, whether the long-trip question is asked, and what refusalFor makes of the result: a
 * message and the field to focus. Each row starts from manualTrip or cardTrip, applies its change,
 * and answers the question with its own answer. Further tests check the values an accepted trip
 * carries, the question text, the rounding in Durchschnitt, and the parsers for masked time and
 * number texts.
 */
#include "entry/TripCheck.h"
#include "db/DateTimeText.h"

#include <functional>
#include <gtest/gtest.h>

using db::datetext::wallClock;
using namespace entry;

namespace {

// Last arrival is 07:45 on the trip day. A departure at 07:44, or any time on the previous day,
// counts as before the last trip; 07:45 itself passes.
const QDate kDay(2024, 6, 3);
const QDateTime kLastArrival = wallClock(kDay, QTime(7, 45));

// A business trip typed by hand that passes every check.
TripFields manualTrip() {
    // 08:00 to 09:30 with 45 km from 12300 gives 30 km/h and 1h30, both under the limits of 100
    // km/h and 10 hours.
    TripFields f;
    f.departureTime = "08:00";
    f.date = kDay;
    f.arrivalTime = "09:30";
    f.start = "Büro";
    f.destination = "Kunde";
    f.arrivalKm = "12345  ";
    f.distance = "45  ";
    f.purpose = "Besuch";
    f.kind = TripKind::Geschaeftlich;
    f.departureKm = 12300;
    return f;
}

// A raw trip from the card: times locked, start place not given.
TripFields cardTrip() {
    // On a manual business trip the start place kNoInformation would be refused, as the von
    // missing row shows.
    TripFields f = manualTrip();
    f.cardMode = true;
    f.arrivalTimeEnabled = false;
    f.start = kNoInformation;
    return f;
}

// Shared by every range, letter and partial-time failure of both fields, always with code 1.
const QString kRange = "Fehler bei Eingabe. Gültige Werte sind 00:00 bis 23:59.";

// The rows use these codes: 1 for not a time, 2 for before the last trip or longer than the limit,
// 3 for missing, 4 for a private trip with only a departure, and 5 for a declined long trip.
// message only has to be a prefix of the refusal's text.
struct Case {
    const char* name;
    std::function<void(TripFields&)> change;
    int departureCode;
    int arrivalCode;
    QString message; // empty: no message
    QString focus;   // empty: accepted
    // As the rows show, the first value is the longest trip in hours and the second the highest
    // average speed in km/h.
    TripLimits limits = {10, 100};
    std::optional<bool> answer = std::nullopt; // long-trip question expected, and its answer
    QDateTime arrival = {};                    // checked when valid
    bool card = false;
};

void at(TripFields& f, const char* dep, const char* arr) {
    f.departureTime = dep;
    f.arrivalTime = arr;
}

// 08:00 to 16:09 passes silently, while 16:10 (8h10) asks the long-trip question. A declined
// answer gives arrival code 5 with no message. With a limit of 8 hours, 8h10 is refused outright
// with code 2. Overnight, 22:30 to 01:15 is 2h45 and arrives the next day. Rows that break two
// fields at once fix the order of the checks.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"valid manual trip",
         [](TripFields&) {},
         0,
         0,
         "",
         "",
         {10, 100},
         std::nullopt,
         wallClock(kDay, QTime(9, 30))},
        {"departure hours out of range", [](TripFields& f) { f.departureTime = "24:00"; }, 1, 0,
         kRange, "EAbfahrt"},
        {"departure minutes out of range", [](TripFields& f) { f.departureTime = "10:60"; }, 1, 0,
         kRange, "EAbfahrt"},
        {"departure letters", [](TripFields& f) { f.departureTime = "ab:cd"; }, 1, 0, kRange,
         "EAbfahrt"},
        {"departure partial", [](TripFields& f) { f.departureTime = "12:  "; }, 1, 0, kRange,
         "EAbfahrt"},
        {"departure before last arrival", [](TripFields& f) { f.departureTime = "07:44"; }, 2, 0,
         "Die Abfahrtszeit liegt vor der letzten Fahrt.", "EAbfahrt"},
        {"departure equals last arrival", [](TripFields& f) { f.departureTime = "07:45"; }, 0, 0,
         "", ""},
        {"departure on an earlier day", [](TripFields& f) { f.date = kDay.addDays(-1); }, 2, 0,
         "Die Abfahrtszeit liegt vor der letzten Fahrt.", "EAbfahrt"},
        {"departure missing on a private trip",
         [](TripFields& f) {
             // A private trip still needs a departure time.
             f.departureTime = "  :  ";
             f.kind = TripKind::Privat;
         },
         3, 0, "Sie müssen die Abfahrtszeit ausfüllen.", "EAbfahrt"},
        {"departure missing outranks every later failure",
         [](TripFields& f) {
             // All four fields fail, yet only the departure message is given. Arrival code 3 shows
             // the arrival is still checked.
             f.departureTime = ":";
             f.arrivalTime = "__:__";
             f.start = kNoInformation;
             f.arrivalKm = "";
         },
         3, 3, "Sie müssen die Abfahrtszeit ausfüllen.", "EAbfahrt"},
        {"arrival out of range", [](TripFields& f) { f.arrivalTime = "12:60"; }, 0, 1, kRange,
         "EAnkunft"},
        {"trip longer than tFahrt", [](TripFields& f) { at(f, "08:00", "19:00"); }, 0, 2,
         "Die Fahrtzeit überschreitet die in den Optionen angegeben Zeit", "EAnkunft"},
        {"arrival missing", [](TripFields& f) { f.arrivalTime = "  :  "; }, 0, 3,
         "Sie müssen die Ankunftszeit ausfüllen.", "EAnkunft"},
        {"arrival missing on a private trip with departure",
         [](TripFields& f) {
             // On a private trip, a departure without an arrival gets code 4 and its own message,
             // not code 3.
             f.arrivalTime = "  :  ";
             f.kind = TripKind::Privat;
         },
         0, 4, "Sie müssen entweder die Ankunftszeit ausfüllen oder keine Zeiten eintragen.",
         "EAnkunft"},
        {"long trip declined",
         [](TripFields& f) { at(f, "08:00", "17:00"); },
         0,
         5,
         "",
         "EAnkunft",
         {10, 100},
         false},
        {"long trip confirmed",
         [](TripFields& f) { at(f, "08:00", "17:00"); },
         0,
         0,
         "",
         "",
         {10, 100},
         true,
         wallClock(kDay, QTime(17, 0))},
        {"8 hours pass silently",
         [](TripFields& f) { at(f, "08:00", "16:00"); },
         0,
         0,
         "",
         "",
         {10, 100}},
        {"8:09 passes silently",
         [](TripFields& f) { at(f, "08:00", "16:09"); },
         0,
         0,
         "",
         "",
         {10, 100}},
        {"8:10 asks",
         [](TripFields& f) { at(f, "08:00", "16:10"); },
         0,
         5,
         "",
         "EAnkunft",
         {10, 100},
         false},
        {"tFahrt 8: above it refused without question",
         [](TripFields& f) { at(f, "08:00", "16:10"); },
         0,
         2,
         "Die Fahrtzeit überschreitet die in den Optionen angegeben Zeit",
         "EAnkunft",
         {8, 100}},
        {"overnight: 2h45 within tFahrt 3, arrival next day",
         [](TripFields& f) { at(f, "22:30", "01:15"); },
         0,
         0,
         "",
         "",
         {3, 100},
         std::nullopt,
         wallClock(kDay.addDays(1), QTime(1, 15))},
        {"overnight: 2h45 above tFahrt 2",
         [](TripFields& f) { at(f, "22:30", "01:15"); },
         0,
         2,
         "Die Fahrtzeit überschreitet die in den Optionen angegeben Zeit",
         "EAnkunft",
         {2, 100}},
        {"equal times: no question, no speed check",
         [](TripFields& f) {
             // Equal times mean zero duration. Neither the question nor the speed check applies,
             // so 500 km passes.
             at(f, "10:00", "10:00");
             f.distance = "500";
         },
         0,
         0,
         "",
         "",
         {10, 100},
         std::nullopt,
         wallClock(kDay, QTime(10, 0))},
        {"von missing", [](TripFields& f) { f.start = kNoInformation; }, 0, 0,
         "Sie müssen das Feld \"Von\" ausfüllen.", "cbVon"},
        {"nach missing", [](TripFields& f) { f.destination = kNoInformation; }, 0, 0,
         "Sie müssen das Feld \"Nach\" ausfüllen.", "Cbnach"},
        {"private trip needs neither von nor nach",
         [](TripFields& f) {
             // Private trips skip the von, nach and purpose checks.
             f.kind = TripKind::Privat;
             f.start = kNoInformation;
             f.destination = kNoInformation;
             f.purpose = kNoInformation;
         },
         0, 0, "", ""},
        {"km missing", [](TripFields& f) { f.arrivalKm = "       "; }, 0, 0,
         "Sie müssen die Kilometer ausfüllen.", "EkmStand"},
        {"120 km in 1h12 is 100 km/h",
         [](TripFields& f) {
             // 120 km in 72 minutes is exactly 100 km/h, equal to the limit and accepted. 121 km
             // gives 100.83, rounded to 101 and refused.
             at(f, "08:00", "09:12");
             f.arrivalKm = "12420  ";
             f.distance = "120 ";
         },
         0, 0, "", ""},
        {"121 km in 1h12 is 101 km/h",
         [](TripFields& f) {
             at(f, "08:00", "09:12");
             f.arrivalKm = "12421";
             f.distance = "121";
         },
         0, 0,
         "Die Durchschnittsgeschwindigkeit von 101 km/h überschreitet die in den Optionen "
         "eingestellte Geschwindigkeit.",
         "EAnkunft"},
        {"speed outranks purpose",
         [](TripFields& f) {
             // The distance field stays 45 here. Speed comes from the readings, 12421 − 12300 =
             // 121.
             at(f, "08:00", "09:12");
             f.arrivalKm = "12421";
             f.purpose = kNoInformation;
         },
         0, 0, "Die Durchschnittsgeschwindigkeit von 101", "EAnkunft"},
        // The readings decide, not the distance field, which the user may
        // have emptied or left behind.
        {"speed of the readings with the distance field emptied",
         [](TripFields& f) {
             at(f, "08:00", "09:12");
             f.arrivalKm = "12421";
             f.distance = "    ";
         },
         0, 0, "Die Durchschnittsgeschwindigkeit von 101 km/h", "EAnkunft"},
        {"distance of the readings above 9999 km",
         [](TripFields& f) {
             // 22350 − 12300 = 10050, over the 9999 km a trip may cover.
             at(f, "10:00", "11:00");
             f.arrivalKm = "22350  ";
             f.distance = "";
         },
         0, 0,
         "Die KM-Ankunft 22350 ergibt ab dem KM-Stand 12300 bei der Abfahrt eine Strecke von "
         "10050 km. Eine Fahrt kann höchstens 9999 km lang sein.",
         "EkmStand"},
        {"arrival reading below the departure reading",
         [](TripFields& f) {
             // One below the departure reading 12300, refused even though the distance field says
             // 45.
             f.arrivalKm = "12299";
             f.distance = "45";
         },
         0, 0, "Die KM-Ankunft 12299 liegt unter dem KM-Stand 12300 bei der Abfahrt.", "EkmStand"},
        {"distance outranks speed and purpose",
         [](TripFields& f) {
             // 9999999 − 12300 is far over 9999 km, so the distance message comes before those of
             // speed and purpose.
             f.arrivalKm = "9999999";
             f.purpose = kNoInformation;
         },
         0, 0, "Die KM-Ankunft 9999999", "EkmStand"},
        {"manual: locked arrival that is no time",
         [](TripFields& f) {
             // A locked arrival is still parsed, and letters give code 1.
             f.arrivalTimeEnabled = false;
             f.arrivalTime = "ab:cd";
         },
         0, 1, kRange, "EAnkunft"},
        {"manual: locked arrival is taken as it stands",
         [](TripFields& f) {
             // 22:00 to 07:00 is 9 hours, yet no question is asked for a locked arrival; it ends
             // the next day.
             f.arrivalTimeEnabled = false;
             at(f, "22:00", "07:00");
         },
         0,
         0,
         "",
         "",
         {10, 100},
         std::nullopt,
         wallClock(kDay.addDays(1), QTime(7, 0))},
        {"business trip without purpose", [](TripFields& f) { f.purpose = kNoInformation; }, 0, 0,
         "Sie müssen das Feld \"Zweck\" ausfüllen.", "Cbzweck"},
        {"commute without purpose",
         [](TripFields& f) {
             // Commute trips need no purpose.
             f.kind = TripKind::Arbeitsweg;
             f.purpose = kNoInformation;
         },
         0, 0, "", ""},
        {"card: start place may stay open, no speed or time order check",
         [](TripFields& f) {
             // In card mode, 999 km in ten minutes and a departure before 07:45 both pass, as does
             // the open start place.
             at(f, "06:00", "06:10");
             f.arrivalKm = "13299";
             f.distance = "999";
         },
         0,
         0,
         "",
         "",
         {10, 100},
         std::nullopt,
         wallClock(kDay, QTime(6, 10)),
         true},
        {"card: locked arrival earlier than departure ends next day",
         [](TripFields& f) { at(f, "23:50", "00:20"); },
         0,
         0,
         "",
         "",
         {10, 100},
         std::nullopt,
         wallClock(kDay.addDays(1), QTime(0, 20)),
         true},
        {"card: destination still required on a business trip",
         [](TripFields& f) { f.destination = kNoInformation; },
         0,
         0,
         "Sie müssen das Feld \"Nach\" ausfüllen.",
         "Cbnach",
         {10, 100},
         std::nullopt,
         {},
         true},
        {"card: reading typed below the raw trip's start",
         [](TripFields& f) {
             // With departureKm 12310, a reading of 12305 is refused against that start.
             f.departureKm = 12310;
             f.arrivalKm = "12305";
         },
         0,
         0,
         "Die KM-Ankunft 12305 liegt unter dem KM-Stand 12310 bei der Abfahrt.",
         "EkmStand",
         {10, 100},
         std::nullopt,
         {},
         true},
        {"card: arrival left open must be typed",
         [](TripFields& f) {
             // Unlocking the arrival in card mode brings back the missing and duration checks.
             f.arrivalTimeEnabled = true;
             f.arrivalTime = "  :  ";
         },
         0,
         3,
         "Sie müssen die Ankunftszeit ausfüllen.",
         "EAnkunft",
         {10, 100},
         std::nullopt,
         {},
         true},
        {"card: typed arrival gets the duration check",
         [](TripFields& f) {
             f.arrivalTimeEnabled = true;
             at(f, "08:00", "20:00");
         },
         0,
         2,
         "Die Fahrtzeit überschreitet die in den Optionen angegeben Zeit",
         "EAnkunft",
         {10, 100},
         std::nullopt,
         {},
         true},
    };
    return all;
}

} // namespace

// Each question is recorded and answered with the row's answer, or false. refusalFor must give
// nothing exactly when accepted() holds.
TEST(TripCheckTest, EveryRowOfTheRefusalTable) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TripFields f = c.card ? cardTrip() : manualTrip();
        c.change(f);
        QStringList asked;
        const TripCheckResult r =
            checkTrip(f, kLastArrival, c.limits, [&](const QString& question) {
                asked << question;
                return c.answer.value_or(false);
            });
        EXPECT_EQ(r.departureCode, c.departureCode);
        EXPECT_EQ(r.arrivalCode, c.arrivalCode);
        // Exactly one question is asked when the row gives an answer, and none otherwise.
        EXPECT_EQ(asked.size(), c.answer ? 1 : 0);
        const std::optional<Refusal> refusal = refusalFor(r);
        EXPECT_EQ(r.accepted(), !refusal.has_value());
        if (c.focus.isEmpty()) {
            EXPECT_FALSE(refusal) << refusal->message.toStdString();
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->focusField, c.focus);
            if (c.message.isEmpty()) {
                EXPECT_TRUE(refusal->message.isEmpty());
            } else {
                // Only a prefix is compared, so rows may give just the start of long messages.
                EXPECT_TRUE(refusal->message.startsWith(c.message))
                    << refusal->message.toStdString();
            }
        }
        if (c.arrival.isValid()) {
            EXPECT_EQ(r.arrival, c.arrival);
        }
    }
}

// 45 km in 90 minutes gives 30 km/h. departureKm comes from the field; arrivalKm and distance are
// parsed from the padded texts.
TEST(TripCheckTest, AcceptedTripCarriesWholeMinuteValues) {
    TripFields f = manualTrip();
    const TripCheckResult r = checkTrip(f, kLastArrival, {10, 100}, [](const QString&) {
        ADD_FAILURE() << "no question expected";
        return false;
    });
    EXPECT_EQ(r.departure, wallClock(kDay, QTime(8, 0)));
    EXPECT_EQ(r.arrival, wallClock(kDay, QTime(9, 30)));
    EXPECT_EQ(r.averageSpeed, 30); // 45 km in 1h30
    EXPECT_EQ(r.departureKm, 12300);
    EXPECT_EQ(r.arrivalKm, 12345);
    EXPECT_EQ(r.distance, 45);
}

TEST(TripCheckTest, LongTripQuestionShowsTheDuration) {
    TripFields f = manualTrip();
    at(f, "22:00", "07:05"); // 9h05 over midnight
    QString asked;
    // With no valid last arrival, the 22:00 departure is not refused.
    const TripCheckResult r = checkTrip(f, QDateTime(), {10, 100}, [&](const QString& q) {
        asked = q;
        return true;
    });
    // The duration of 9h05 appears as hh:mm in the question.
    EXPECT_EQ(asked, "Die Fahrtzeit beträgt 09:05 h. Sind Sie sicher?");
    EXPECT_EQ(r.arrivalCode, 0);
    EXPECT_EQ(r.arrival, wallClock(kDay.addDays(1), QTime(7, 5)));
}

// Halves round to even: 2 km in 80 minutes is 1.5 → 2, 6 km is 4.5 → 4, and 10 km is 7.5 → 8.
// Reversed times give the same speed. 22:30 and 01:15 are taken as 21h15 apart, not 2h45, so 1275
// km gives 60.
TEST(TripCheckTest, DurchschnittRoundsHalvesToEven) {
    struct Row {
        QTime from, to;
        int km, speed;
    };
    const Row rows[] = {
        {QTime(8, 0), QTime(9, 12), 120, 100},   {QTime(8, 0), QTime(9, 12), 121, 101}, // 100.83
        {QTime(8, 0), QTime(9, 20), 2, 2},                                              // 1.5 -> 2
        {QTime(8, 0), QTime(9, 20), 6, 4},                                              // 4.5 -> 4
        {QTime(8, 0), QTime(9, 20), 10, 8},                                             // 7.5 -> 8
        {QTime(9, 20), QTime(8, 0), 10, 8},      // without sign
        {QTime(22, 30), QTime(1, 15), 1275, 60}, // distance of the times of day: 21h15
        {QTime(8, 0), QTime(8, 1), 3, 180},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Durchschnitt(row.from, row.to, row.km), row.speed)
            << row.from.toString().toStdString() << " " << row.km;
}

// isTimeEmpty accepts blanks, underscores and a lone colon, and one digit makes the text
// non-empty. parseTime takes one- or two-digit parts but needs both. parseNumber allows spaces and
// underscores around the digits, and refuses inner gaps, signs, exponents and an 11-digit value.
TEST(TripCheckTest, MaskedTextsAreReadInEveryForm) {
    for (const char* empty : {"", "  :  ", "__:__", ":", " : "})
        EXPECT_TRUE(isTimeEmpty(empty)) << empty;
    EXPECT_FALSE(isTimeEmpty("7 :  "));
    EXPECT_EQ(parseTime("07:30"), QTime(7, 30));
    EXPECT_EQ(parseTime("7 :3 "), QTime(7, 3));
    EXPECT_EQ(parseTime("7:03"), QTime(7, 3));
    EXPECT_EQ(parseTime("23:59"), QTime(23, 59));
    for (const char* bad : {"24:00", "7:", ":30", "1a:00", "12:5x", "", "123:00"})
        EXPECT_FALSE(parseTime(bad)) << bad;

    EXPECT_EQ(parseNumber("12345  "), 12345);
    EXPECT_EQ(parseNumber("  45"), 45);
    EXPECT_EQ(parseNumber("45__"), 45);
    for (const char* bad : {"", "    ", "12 45", "-5", "1e3", "99999999999"})
        EXPECT_FALSE(parseNumber(bad)) << bad;
    EXPECT_TRUE(isNumberEmpty("_______"));
}
