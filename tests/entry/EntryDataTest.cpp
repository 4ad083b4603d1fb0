// Reading what the trip entry window shows: raw trips, the last entries and
// the standard trips.
#include "EntryWindowFixture.h"

#include "entry/LastEntry.h"
#include "entry/RawTrips.h"
#include "entry/StandardTrips.h"

#include <QRegularExpression>

using entrytest::at;
using entrytest::EntryWindowTest;

namespace {

using EntryDataTest = EntryWindowTest;

} // namespace

// Only rows stored under vehicle 7's current key come back. They must be unprocessed and not of
// kind "M", and they are sorted by start time, so day 10 comes before day 12. Vehicle 8's trip,
// the processed trip and the trip under the old name's key are all left out.
TEST_F(EntryDataTest, RawTripsOfTheVehicleKeyUnprocessedAndOldestFirst) {
    cardVehicle(7, "AB-C 1, Bus", 1000);
    cardVehicle(8, "AB-C 2, Kombi", 2000);
    const QString key = CardVehicleKey(7, "AB-C 1, Bus");
    // The key read back from the T_KFZ row must equal the one built from the device number and the
    // name. Because the name is part of the key, the row added under "AB-C 1, Bus alt" is filtered
    // out.
    ASSERT_EQ(
        CardVehicleKeyOf(*gConnection, int(scalar("SELECT ID FROM T_KFZ WHERE KFZID=7").toInt())),
        key);
    addRaw(key, {at(12, 9), 1100, at(12, 10), 1150});
    addRaw(key, {at(10, 8), 1000, at(10, 9), 1100, "A"});
    addRaw(key, {at(11, 8), 1050, at(11, 8, 30), 1060, "M"});                  // marked point
    // The last field writes bearbeitet as -1. The trip is still excluded even though its day 9
    // start is the oldest.
    addRaw(key, {at(9, 8), 900, at(9, 9), 1000, "D", {}, {}, {}, 0, "1", -1}); // processed
    addRaw(CardVehicleKey(8, "AB-C 2, Kombi"), {at(9, 7), 2000, at(9, 8), 2010});
    addRaw(CardVehicleKey(7, "AB-C 1, Bus alt"),
           {at(9, 6), 1, at(9, 7), 2}); // key no longer matches

    const auto trips = entry::loadRawTripPage(*gConnection, key, nullptr, 100);
    // Two rows remain: day 10 "A" and day 12 "D". The day 11 "M" point is dropped although it lies
    // between them.
    ASSERT_EQ(trips.size(), 2u);
    EXPECT_EQ(*trips[0].start(), at(10, 8));
    EXPECT_EQ(trips[0].kind, "A");
    EXPECT_EQ(*trips[1].start(), at(12, 9));
}

TEST_F(EntryDataTest, RawTripGridCellsAndDriverOfTheCard) {
    cardVehicle(7, "AB-C 1, Bus", 1000);
    const QString key = CardVehicleKey(7, "AB-C 1, Bus");
    assignDriver("111", "Anna Alt");
    assignDriver("111", "Bernd Neu"); // the first assignment of a card counts
    assignDriver("222", "Carla");
    // The fields map onto the expected grid row in this order: start, start km, arrival, arrival
    // km, then kind, place, reason and category. The driver name and card status come from the CF
    // field and the card number.
    addRaw(key,
           {at(3, 7, 5), 1000, at(3, 7, 50), 1030, "P", "Kunde A", "Besuch", "Firma", 0, "111"});
    // With CF 1 the status cell reads "ohne". The driver cell reads "unbekannt" even though card
    // 222 is assigned to Carla.
    addRaw(key, {at(4, 7), 1030, at(4, 8), 1060, "A", {}, {}, {}, 1, "222"}); // without card
    addRaw(key, {at(5, 7), 1060, QVariant(), 0, "U", {}, {}, {}, 0, "333"});  // card unassigned
    // The arrival is stored as the text " ", not as Null. It must still load as no arrival time.
    addRaw(key, {at(6, 0), 1060, QVariant(QStringLiteral(" ")), 0, "X", {}, {}, {}, 0, "111"});

    const auto trips = entry::loadRawTripPage(*gConnection, key, nullptr, 100);
    ASSERT_EQ(trips.size(), 4u);
    QStringList first;
    // The expected list has ten entries, so the test also requires kRawTripColumns to be 10.
    for (int c = 0; c < entry::kRawTripColumns; ++c)
        first << entry::rawTripCell(trips[0], c);
    // Times show seconds because SetUp sets the long time format to "hh:mm:ss".
    EXPECT_EQ(first, QStringList({"03.06.2024 07:05:00", "1000", "03.06.2024 07:50:00", "1030",
                                  "Anna Alt", "OK", "P", "Kunde A", "Besuch", "Firma"}));
    EXPECT_EQ(entry::rawTripCell(trips[1], 4), "unbekannt"); // "ohne": no lookup
    EXPECT_EQ(entry::rawTripCell(trips[1], 5), "ohne");
    EXPECT_EQ(entry::rawTripCell(trips[2], 4), "unbekannt");
    EXPECT_EQ(entry::rawTripCell(trips[2], 2), ""); // no arrival time
    EXPECT_EQ(entry::rawTripCell(trips[2], 3), "0");
    EXPECT_FALSE(trips[3].arrival().has_value());             // the import's " " for no time
    EXPECT_EQ(entry::rawTripCell(trips[3], 0), "06.06.2024"); // midnight reads as the date
    // Only the cell drops the midnight time; the loaded start still carries 00:00.
    EXPECT_EQ(trips[3].start()->time(), QTime(0, 0));
}

// Pages of any size, read one after the other, give the whole list: trips
// without a start time first, equal start times by ID.
TEST_F(EntryDataTest, RawTripPagesContinueWhereThePreviousEnded) {
    cardVehicle(7, "AB-C 1, Bus", 1000);
    const QString key = CardVehicleKey(7, "AB-C 1, Bus");
    // Each slot is the trip's expected position in the full list. The "M" trip and the processed
    // trip get no slot.
    std::vector<qint64> expected(6);
    expected[5] = addRaw(key, {at(12, 9), 1100, at(12, 10), 1150});
    expected[2] = addRaw(key, {at(10, 8), 1000, at(10, 9), 1100});
    addRaw(key, {at(10, 8), 1000, at(10, 9), 1100, "M"}); // marked point at the same time
    expected[3] = addRaw(key, {at(10, 8), 1000, at(10, 9), 1100, "P"});
    // trips whose card recorded no start time
    const auto withoutStart = [&](qint64 id) {
        // addRaw always writes a start time, so the NULL is set afterwards on the inserted ID.
        gConnection->exec("UPDATE T_basis SET Startzeit=NULL WHERE ID=?", {id});
        return id;
    };
    expected[0] = withoutStart(addRaw(key, {at(1, 1), 900, QVariant(), 0}));
    // An empty kind is listed, unlike "M". This trip shares day 10 08:00 with slots 2 and 3 and
    // sorts after them by its higher ID.
    expected[4] = addRaw(key, {at(10, 8), 1000, at(10, 9), 1100, ""});
    withoutStart(
        addRaw(key, {at(1, 1), 900, QVariant(), 0, "D", {}, {}, {}, 0, "1", -1})); // processed
    // This trip has no start time and was added after slot 0, so its higher ID puts it second.
    expected[1] = withoutStart(addRaw(key, {at(1, 1), 950, QVariant(), 0}));

    // Size 6 equals the list length, so a full page is followed by an empty one before the loop
    // stops. Size 1 reads six full pages and then an empty one. Size 7 stops after its first short
    // page.
    for (const int size : {1, 2, 4, 6, 7}) {
        std::vector<entry::RawTrip> all;
        for (;;) {
            const auto page = entry::loadRawTripPage(*gConnection, key,
                                                     all.empty() ? nullptr : &all.back(), size);
            ASSERT_LE(int(page.size()), size);
            all.insert(all.end(), page.begin(), page.end());
            if (int(page.size()) < size)
                break;
        }
        std::vector<qint64> ids;
        for (const entry::RawTrip& trip : all)
            ids.push_back(trip.id);
        EXPECT_EQ(ids, expected) << "page size " << size;
    }
}

// The oldest waiting trips and every following page come from the index of
// the waiting trips in list order: no reading of other rows, no sorting.
TEST_F(EntryDataTest, RawTripPagesAreReadFromTheIndexInListOrder) {
    entry::RawTrip withTime;
    withTime.startText = QStringLiteral("2024-06-03 08:00:00");
    withTime.id = 5;
    entry::RawTrip withoutTime;
    withoutTime.startNull = true;
    withoutTime.id = 5;
    // The cursor with a start time binds its start text and ID. The cursor without one binds only
    // the ID, since such trips are ordered by ID alone.
    const std::pair<const entry::RawTrip*, db::Params> cases[] = {
        {nullptr, {"1 - A", 1}},
        {&withTime, {"1 - A", withTime.startText, withTime.id, 200}},
        {&withoutTime, {"1 - A", withoutTime.id, 200}},
    };
    for (const auto& [after, params] : cases) {
        db::Recordset plan = gConnection->query(
            QStringLiteral("EXPLAIN QUERY PLAN ") + entry::rawTripPageSql(after), params);
        QStringList details;
        for (plan.moveFirst(); !plan.eof(); plan.moveNext())
            details << plan["detail"].asString();
        const QString text = details.join(QLatin1Char('\n'));
        // SQLite's plan must look rows up through IX_basis_waiting with KFZid as the first
        // equality constraint.
        EXPECT_TRUE(text.contains(QRegularExpression("SEARCH TABLE T_basis AS b USING INDEX "
                                                     "IX_basis_waiting \\(KFZid=\\?")))
            << text.toStdString();
        // A TEMP B-TREE line would mean SQLite sorts the rows for ORDER BY instead of reading them
        // in index order.
        EXPECT_FALSE(text.contains("TEMP B-TREE")) << text.toStdString();
    }
}

TEST(KindLetterTest, CardLettersSelectTheTripKind) {
    EXPECT_EQ(entry::kindIndexOfLetter("P"), 1);
    EXPECT_EQ(entry::kindIndexOfLetter("A"), 2);
    EXPECT_EQ(entry::kindIndexOfLetter("D"), 3);
    // Matching is case-sensitive: "d" and "p" give 0 just as unknown letters and the empty string
    // do.
    for (const char* other : {"U", "X", "F", "", "d", "p"})
        EXPECT_EQ(entry::kindIndexOfLetter(other), 0) << other;
}

TEST_F(EntryDataTest, LastEntriesAreTheTwoNewestByDeparture) {
    const int car = manualVehicle("AB-C 3, Golf", 12300, "01.06.2024");
    // A new manual vehicle without trips yields its opening entry as the last entry and no
    // previous entry.
    EXPECT_TRUE(entry::loadLastEntries(*gConnection, car).last->isOpeningEntry());
    EXPECT_FALSE(entry::loadLastEntries(*gConnection, car).previous.has_value());

    // Written first but departing on day 5, so it is expected as the last entry. Kind 4 shows as
    // "G".
    addTrip(car, {at(5, 8), at(5, 9), 12330, 12360, "Kunde", "Büro", 4, "Rückfahrt"});
    addTrip(car, {at(4, 8), at(4, 9), 12300, 12330, "Büro", "Kunde", 3, "Besuch", "Firma",
                  "Max"}); // entered later, departed earlier
    const entry::LastEntries entries = entry::loadLastEntries(*gConnection, car);
    ASSERT_TRUE(entries.last && entries.previous);
    EXPECT_EQ(entries.last->arrivalKm, 12360);
    EXPECT_EQ(entries.last->startName, "Kunde");
    EXPECT_EQ(entries.last->destinationName, "Büro");
    EXPECT_EQ(entries.last->purposeName, "Rückfahrt");
    EXPECT_EQ(entries.last->kindAbbreviation, "G");
    EXPECT_EQ(entries.previous->arrivalKm, 12330);
    EXPECT_EQ(entries.previous->categoryName, "Firma");
    EXPECT_EQ(entries.previous->driverName, "Max");

    // Equal departures: the entry written last is the last one.
    addTrip(car, {at(5, 8), at(5, 10), 12360, 12400, "Büro", "Lager"});
    // This trip departs at day 5 08:00 like the first one, and its arrival km of 12400 marks it as
    // the last entry.
    EXPECT_EQ(entry::loadLastEntries(*gConnection, car).last->arrivalKm, 12400);
}

TEST_F(EntryDataTest, StandardTripsByStartPlaceOrderedByItsName) {
    addStandardTrip("Zentrale", "Kunde A", 12, "Besuch", "Standard", 4);
    addStandardTrip("Büro", "Kunde B", 30, "Besuch", "Firma", 4);
    addStandardTrip("Büro", "Kunde A", 45, "Lieferung", "Standard", 3);

    const auto all = entry::readStandardTrips(*gConnection, std::nullopt);
    ASSERT_EQ(all.size(), 3u);
    // The trips are sorted by start place name. Within "Büro", the test expects Kunde B, added
    // first, before Kunde A.
    EXPECT_EQ(all[0].startName, "Büro");
    EXPECT_EQ(all[1].startName, "Büro");
    EXPECT_EQ(all[2].startName, "Zentrale");
    EXPECT_EQ(all[0].kindAbbreviation, "G");
    EXPECT_EQ(all[1].kindAbbreviation, "A");

    const auto fromOffice = entry::readStandardTrips(*gConnection, place("Büro"));
    ASSERT_EQ(fromOffice.size(), 2u);
    EXPECT_EQ(fromOffice[1].destinationName, "Kunde A");
    EXPECT_EQ(fromOffice[1].distance, 45);
    EXPECT_EQ(fromOffice[1].purposeName, "Lieferung");
    // Filtering looks only at the start place. "Kunde A" appears only as a destination, so the
    // result is empty.
    EXPECT_TRUE(entry::readStandardTrips(*gConnection, place("Kunde A")).empty());

    EXPECT_EQ(entry::placeIdOfName(*gConnection, "Büro"), place("Büro"));
    // Names compare without regard to case, umlauts included.
    EXPECT_EQ(entry::placeIdOfName(*gConnection, "BÜRO"), place("Büro"));
    // Matching ignores case but not accents, so "Buro" does not find "Büro".
    EXPECT_FALSE(entry::placeIdOfName(*gConnection, "Buro").has_value());
    // "%" is not taken as a wildcard, so "B%" matches no name.
    EXPECT_FALSE(entry::placeIdOfName(*gConnection, "B%").has_value());
}
