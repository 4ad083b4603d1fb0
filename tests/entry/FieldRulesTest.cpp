/*
 * Checks the pure field rules of the trip entry. normaliseTimeText rebuilds a masked HH:MM text,
 * and formatKm and formatKmStand pad numbers to fixed widths. The exit handlers EkmStandExit and
 * EkmExit derive the arrival reading and the distance from each other. Every exit case runs
 * through expectExit, which compares the error flag, field and text, and checks that both texts
 * come back unchanged on error. The helpers manual and card build inputs against a reference
 * reading of 12300; card also adds the starting reading of a raw trip.
 */
#include "entry/FieldRules.h"

#include <gtest/gtest.h>

using namespace entry;

// A lone hour gets minutes 00 and a lone minute gets hour 00. A single minute digit is
// zero-padded, so 12:3 becomes 12:03. A text with no digits at all becomes empty. Complete texts
// that are out of range or not digits come back as they stand, to be refused later.
TEST(FieldRulesTest, TimeFieldExitRebuildsHoursAndMinutes) {
    const std::pair<const char*, const char*> rows[] = {
        {"7", "07:00"},     {"7 :  ", "07:00"}, {"7:", "07:00"},   {"  :15", "00:15"},
        {":15", "00:15"},   {"12:3 ", "12:03"}, {"12:3", "12:03"}, {"07:30", "07:30"},
        {"  :  ", ""},      {"__:__", ""},      {"", ""},          {":", ""},
        {"99:99", "99:99"}, // stays for the save to report
        {"ab:cd", "ab:cd"},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(normaliseTimeText(in), out) << in;
}

// Readings pad to seven characters and distances to four, with spaces on the right. A seven-digit
// reading such as 1234567 fills the width with no padding.
TEST(FieldRulesTest, KmFormatIsLeftJustified) {
    EXPECT_EQ(formatKmStand(12345), "12345  ");
    EXPECT_EQ(formatKm(45), "45  ");
    EXPECT_EQ(formatKm(0), "0   ");
    EXPECT_EQ(formatKmStand(1234567), "1234567");
}

namespace {

// One row of an exit handler table. The two trailing fields default to empty, so a row giving only
// a name, an input and two texts expects success.
struct KmCase {
    const char* name;
    KmFields in;
    const char* arrivalKm; // expected texts (ignored on error)
    const char* distance;
    const char* errorField = ""; // non-empty: input error on that field
    const char* errorText = "";  // the error's own text; empty: "Fehler bei der Eingabe"
};

// An error is expected exactly when errorField is non-empty. On error the handler must return the
// input texts untouched; on success its reformatted texts are compared.
void expectExit(KmExitResult (*handler)(const KmFields&), const KmCase& c) {
    SCOPED_TRACE(c.name);
    const KmExitResult r = handler(c.in);
    EXPECT_EQ(r.error, QString(c.errorField) != "");
    EXPECT_EQ(r.errorField, QString(c.errorField));
    // fromUtf8 because the expected error texts hold umlauts, as in höchstens.
    EXPECT_EQ(r.errorText, QString::fromUtf8(c.errorText));
    if (r.error) {
        EXPECT_EQ(r.arrivalKm, c.in.arrivalKm); // unchanged
        EXPECT_EQ(r.distance, c.in.distance);
    } else {
        EXPECT_EQ(r.arrivalKm, QString(c.arrivalKm));
        EXPECT_EQ(r.distance, QString(c.distance));
    }
}

// Every manual case counts from the reference 12300: 12345 gives 45, and 22300 gives 10000.
KmFields manual(const char* arrivalKm, const char* distance) {
    KmFields f;
    f.arrivalKm = arrivalKm;
    f.distance = distance;
    f.referenceKm = 12300;
    return f;
}

// Card mode with a raw trip starting at rawDepartureKm. The rows show that the handlers count from
// this start when it is present, so 12345 against 12310 gives 35.
KmFields card(const char* arrivalKm, const char* distance, int rawDepartureKm) {
    KmFields f = manual(arrivalKm, distance);
    f.cardMode = true;
    f.rawDepartureKm = rawDepartureKm;
    return f;
}

} // namespace

// An empty reading with distance 20 becomes 12300 + 20 = 12320. A reading below 12300 is replaced
// by reference plus distance when there is a distance, and emptied when there is none. 22300 gives
// 10000 km, one over the four-digit limit, and is refused. In card mode, 12250 is under the
// reference but over the raw start 12200, so it still gives 50.
TEST(FieldRulesTest, ArrivalReadingExit) {
    KmFields locked = card("12400  ", "90  ", 12310);
    // With both fields disabled the handler only pads the texts and changes no value.
    locked.arrivalKmEnabled = false;
    locked.distanceEnabled = false;
    const KmCase cases[] = {
        {"empty reading from the distance", manual("       ", "20  "), "12320  ", "20  "},
        {"empty reading, empty distance", manual("", ""), "", ""},
        {"reading above the reference gives the distance", manual("12345  ", ""), "12345  ",
         "45  "},
        {"reading equal to the reference", manual("12300", "7"), "12300  ", "0   "},
        {"below the reference with a distance", manual("12000  ", "20  "), "12320  ", "20  "},
        {"below the reference without a distance", manual("12000  ", "    "), "", "    "},
        {"not a number", manual("12 45  ", ""), "", "", "EkmStand"},
        {"distance beyond the 4-digit field", manual("22300  ", ""), "", "", "EkmStand",
         "Die KM-Ankunft 22300 ergibt ab dem KM-Stand 12300 bei der Abfahrt eine Strecke von "
         "10000 km. Eine Fahrt kann höchstens 9999 km lang sein."},
        {"card: a trip starting under the reference counts from its start",
         card("12350", "", 12250), "12350  ", "100 "},
        {"card: reading under the reference", card("12250", "", 12200), "12250  ", "50  "},
        {"card: reading under the raw trip's start", card("12150", "", 12200), "", "", "EkmStand",
         "Die KM-Ankunft 12150 liegt unter dem KM-Stand 12200 bei der Abfahrt."},
        {"card: locked reading only reformats", locked, "12400  ", "90  "},
    };
    for (const KmCase& c : cases)
        expectExit(&EkmStandExit, c);
}

// Here the distance wins. 45 gives 12300 + 45 = 12345 and overwrites a typed 12999. An empty
// distance is derived from the reading. A disabled distance field leaves both texts unformatted.
TEST(FieldRulesTest, DistanceExit) {
    KmFields disabled = manual("12345", "7");
    disabled.distanceEnabled = false;
    const KmCase cases[] = {
        {"distance gives the reading", manual("", "45"), "12345  ", "45  "},
        {"distance replaces a typed reading", manual("12999  ", "45  "), "12345  ", "45  "},
        {"distance not a number", manual("", "4 5 "), "", "", "Ekm"},
        {"empty distance from the reading", manual("12345  ", "    "), "12345  ", "45  "},
        {"both empty", manual("", ""), "", ""},
        {"disabled field is left alone", disabled, "12345", "7"},
        // The raw trip starts at 12310, not where the last entry ended.
        {"card: empty distance counts from the raw trip's start", card("12345  ", "", 12310),
         "12345  ", "35  "},
        {"card without raw trip counts from the reference",
         [] {
             KmFields f = card("12345", "", 0);
             // Without a raw trip the reference 12300 applies, so 12345 gives 45, and the reading
             // text stays as typed.
             f.rawDepartureKm.reset();
             return f;
         }(),
         "12345", "45  "},
        {"reading below the start", manual("12000", ""), "", "", "EkmStand",
         "Die KM-Ankunft 12000 liegt unter dem KM-Stand 12300 bei der Abfahrt."},
    };
    for (const KmCase& c : cases)
        expectExit(&EkmExit, c);
}

// Card mode, the cable pulled during a raw trip that does not start where the
// last entry ended (last reading 12300, raw trip from 12310): both handlers
// count from the raw trip's start, the reading the entry stores as km_ab.
TEST(FieldRulesTest, CardModeCountsEveryDistanceFromTheRawTripsStart) {
    // Whichever field is edited, 12345 less the raw start 12310 gives 35. An emptied reading is
    // rebuilt as 12310 + 35.
    const KmCase standExit[] = {
        {"reading typed", card("12345", "", 12310), "12345  ", "35  "},
        {"reading emptied, distance kept", card("", "35  ", 12310), "12345  ", "35  "},
        {"reading equal to the start", card("12310", "", 12310), "12310  ", "0   "},
    };
    for (const KmCase& c : standExit)
        expectExit(&EkmStandExit, c);
    // A typed 35 overrides the stale 12999 and rebuilds 12345 from the raw start.
    const KmCase distanceExit[] = {
        {"distance emptied", card("12345  ", "    ", 12310), "12345  ", "35  "},
        {"distance typed", card("12345  ", "35", 12310), "12345  ", "35  "},
        {"distance typed over a stale reading", card("12999  ", "35", 12310), "12345  ", "35  "},
    };
    for (const KmCase& c : distanceExit)
        expectExit(&EkmExit, c);
}
