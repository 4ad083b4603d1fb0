/*
 * Tests how an import is written to the logbook. StoreTrips puts trips into T_basis and keeps a
 * waiting count per vehicle in T_basis_wartend. StoreMarksAndDriver writes the marked points and
 * the card's driver, and StoreImport stores trips and marks together, leaving nothing behind when
 * it fails. The fixture collects trips in an ImportData, calls the store functions and checks
 * tables and counts with plain queries on both engines. The two-clerk tests run only on the
 * server, with two sessions storing at the same time.
 */
#include "card/ImportStore.h"
#include "app/DBAccess.h"
#include "app/VehicleOverview.h"
#include "app/global.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/LogbookEngines.h"
#include "tests/support/WaitingCount.h"

#include <gtest/gtest.h>
#include <thread>

using card::ImportData;
using card::ImportTrip;
using testsupport::CardFileBuilder;

namespace {

// Adds a trip of vehicle 7 that runs 10 km from km. A missing start or end becomes raw 0, which is
// stored as Null. The returned reference points into data.trips, so it must be used before the
// next trip is added, because a push_back may move the rows.
ImportTrip& addTripTo(ImportData& data, std::optional<QDateTime> start, qint32 km,
                      std::optional<QDateTime> end = std::nullopt) {
    ImportTrip trip;
    trip.startRaw = start ? CardFileBuilder::cardSeconds(*start) : 0;
    trip.endRaw = end ? CardFileBuilder::cardSeconds(*end) : 0;
    trip.startKm = km;
    trip.endKm = km + 10;
    trip.key = data.texts.intern("7 - AB-CD 1234, Mercedes 500SL");
    trip.kind = 'D';
    data.trips.push_back(trip);
    return data.trips.back();
}

// What the journal's check finds about raw trips: each import's record
// covers exactly the rows it stored.
std::string rawTripFindings() {
    std::string out;
    for (const db::journal::Finding& finding : db::journal::checkJournal(*gConnection).findings) {
        if (finding.table == db::journal::kRawTrips)
            out += finding.text.toStdString() + '\n';
    }
    return out;
}

class ImportStoreTest : public testsupport::WorkDirEngineTest {
protected:
    ImportTrip& addTrip(std::optional<QDateTime> start, qint32 km,
                        std::optional<QDateTime> end = std::nullopt) {
        return addTripTo(data, start, km, end);
    }
    ImportData data;
    const QDateTime morning{QDate(2004, 3, 2), QTime(7, 15)};
};

} // namespace

TRAVIO_ON_BOTH_ENGINES(ImportStoreTest);

TEST_P(ImportStoreTest, MissingTimesAreStoredAsNullNotAsBlank) {
    addTrip(std::nullopt, 500);
    addTrip(morning, 600);

    // The trip without a start sorts first by Startkm and has both times Null. The other trip has
    // only its start, shown in the German date form.
    card::StoreTrips(data, "123", clock);

    db::Recordset rows =
        gConnection->query("SELECT Startzeit, Zielzeit FROM T_basis ORDER BY Startkm");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(rows["Startzeit"].isNull());
    EXPECT_TRUE(rows["Zielzeit"].isNull());
    rows.moveNext();
    EXPECT_EQ(rows["Startzeit"].asString(), "02.03.2004 07:15:00");
    EXPECT_TRUE(rows["Zielzeit"].isNull());
    // Only the file engine is asked for the stored type, where the time must really be text and
    // not a number.
    if (!onServer()) { // the file's columns hold any kind of value
        EXPECT_EQ(scalar("SELECT typeof(Startzeit) FROM T_basis WHERE Startkm = 600").toString(),
                  "text");
    }
}

TEST_P(ImportStoreTest, EmptyTextsAreStoredAsEmptyAndStopoversWithTheirSuffix) {
    ImportTrip& trip = addTrip(morning, 600);
    // Kind 0 and the unset reason must reach the table as empty text. The stopover flag adds the
    // suffix to the place when the trip is stored, and an inserted card gives CF 0.
    trip.kind = 0;
    trip.stopover = true;
    trip.place = data.texts.intern("Lager Süd");
    trip.cardInserted = true;

    card::StoreTrips(data, "123", clock);

    db::Recordset row = gConnection->query("SELECT Art, Ort, Grund, CF, KFZid FROM T_basis");
    ASSERT_EQ(row.rowCount(), 1);
    // Empty, not Null.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_basis WHERE Art = '' AND Grund = ''").toInt(), 1);
    EXPECT_EQ(row["Ort"].asString(), "Lager Süd - Zwischenstopp");
    EXPECT_EQ(row["CF"].asInt(), 0);
    EXPECT_EQ(row["KFZid"].asString(), "7 - AB-CD 1234, Mercedes 500SL");
}

TEST_P(ImportStoreTest, TripsOfThisCardStoredBeforeAreSkipped) {
    addTrip(std::nullopt, 500);
    addTrip(morning, 600, morning.addSecs(600));
    card::StoreTrips(data, "123", clock);

    // The same trips again (an erase that failed), one new, one of another card.
    addTrip(morning.addSecs(3600), 610);
    addTrip(morning, 600).rejected = true;
    // There are now four trips: the two stored ones, a new one at 08:15 and a rejected copy of the
    // 07:15 trip. The rejected trip is neither stored nor counted, which gives 1 stored and 2
    // already stored. Under card 999 the same three trips are new, adding 3 more rows.
    const card::StoreResult again = card::StoreTrips(data, "123", clock);
    EXPECT_EQ(again.stored, 1);
    EXPECT_EQ(again.alreadyStored, 2);
    EXPECT_EQ(rowCount("T_basis"), 3);

    EXPECT_EQ(card::StoreTrips(data, "999", clock).stored, 3);
    EXPECT_EQ(rowCount("T_basis"), 6);
}

TEST_P(ImportStoreTest, StoredTripsAreCountedAsWaitingForTheirVehicle) {
    const QString mercedes = "7 - AB-CD 1234, Mercedes 500SL";
    const QString bus = "8 - AB-C 1, Bus";
    // The file's import sets the insert trigger aside and puts it back.
    const auto insertTrigger = [&] {
        // The server read gives an empty text, so the comparison below holds there. On the file
        // engine the trigger must exist.
        return onServer() ? QString()
                          : scalar("SELECT sql FROM sqlite_master WHERE type='trigger' AND name=?",
                                   {"TR_basis_wartend_insert"})
                                .toString();
    };
    const QString trigger = insertTrigger();
    ASSERT_TRUE(onServer() || !trigger.isEmpty());
    const auto waiting = [&](const QString& key) {
        return scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid=?", {key}).toInt();
    };
    // A trip of this vehicle waits already, stored before this card.
    gConnection->exec("INSERT INTO T_basis (KFZid, Art, Startkm) VALUES (?, 'D', 1)", {mercedes});

    // Mercedes ends at 3: the row inserted directly, the D trip and the trip without a kind
    // letter. The M row and the rejected trip add nothing, the bus trip counts only for the bus,
    // and the second store adds nothing at all.
    addTrip(morning, 600);
    addTrip(morning.addSecs(3600), 610).kind = 'M'; // not a trip to enter
    addTrip(morning.addSecs(7200), 620).kind = 0;   // a record without kind letter
    addTrip(morning.addSecs(9000), 630).rejected = true;
    addTrip(morning.addSecs(9600), 640).key = data.texts.intern(bus);
    card::StoreTrips(data, "123", clock);
    card::StoreTrips(data, "123", clock); // all stored already

    EXPECT_EQ(waiting(mercedes), 3);
    EXPECT_EQ(waiting(bus), 1);
    EXPECT_EQ(scalar(kWaitingCountMismatches).toInt(), 0);
    // The trigger is as it was, and it counts again.
    EXPECT_EQ(insertTrigger(), trigger);
    // A direct insert after the import raises the bus count from 1 to 2, which shows the trigger
    // counts again.
    gConnection->exec("INSERT INTO T_basis (KFZid, Art, Startkm) VALUES (?, 'D', 2)", {bus});
    EXPECT_EQ(waiting(bus), 2);
}

TEST_P(ImportStoreTest, MarkedPointsAreStoredOnceAndRemarkChangesUpdateThem) {
    data.marks.push_back({CardFileBuilder::cardSeconds(morning),
                          4711,
                          data.texts.intern("7 - A"),
                          "Baustelle „B 27“ 50%",
                          0,
                          {}});
    data.marks.push_back({CardFileBuilder::cardSeconds(morning.addSecs(60)),
                          4712,
                          data.texts.intern("7 - A"),
                          "",
                          0,
                          {}});
    // Storing the same two marks twice still leaves two rows, because a mark already stored for
    // this card is not added again.
    card::StoreMarksAndDriver(data, "123", std::nullopt);
    card::StoreMarksAndDriver(data, "123", std::nullopt);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 2);

    // A changed remark updates the stored row instead of adding a third one.
    data.marks[1].remark = "Stau";
    card::StoreMarksAndDriver(data, "123", std::nullopt);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 2);
    EXPECT_EQ(scalar("SELECT Bemerkung FROM T_Merkpunkte WHERE KM=4712").toString(), "Stau");

    // A later read of the same card finds them with their remarks.
    ImportData reread;
    // The reread mark has the same time, km and vehicle but no remark. LoadStoredMarks fills the
    // remark in from card 123's stored row, and storing it again adds no row.
    reread.marks = {{data.marks[0].timeRaw, 4711, reread.texts.intern("7 - A"), {}, 0, {}}};
    card::LoadStoredMarks(reread, "123");
    EXPECT_EQ(reread.marks[0].remark, "Baustelle „B 27“ 50%");
    card::StoreMarksAndDriver(reread, "123", std::nullopt);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 2);
}

TEST_P(ImportStoreTest, DriverIsAddedOnceAndTheCardAssignedOnce) {
    const int drivers = rowCount("T_Fahrer");
    // The name with quotes and a percent sign must come back unchanged through the join. The
    // second call adds neither a driver nor a second assignment of the card.
    card::StoreMarksAndDriver(data, "123", QString("O'Brien-Müller \"100%\""));
    card::StoreMarksAndDriver(data, "123", QString("O'Brien-Müller \"100%\""));
    EXPECT_EQ(rowCount("T_Fahrer"), drivers + 1);
    EXPECT_EQ(rowCount("T_CF"), 1);
    EXPECT_EQ(scalar("SELECT f.Bezeichnung FROM T_CF c JOIN T_Fahrer f ON f.ID = c.Fahrer "
                     "WHERE c.CF = '123'")
                  .toString(),
              "O'Brien-Müller \"100%\"");

    // A name already among the drivers adds no driver row, but card 456 still gets an assignment
    // of its own.
    card::StoreMarksAndDriver(data, "456", QString("keine Angabe")); // an existing driver
    EXPECT_EQ(rowCount("T_Fahrer"), drivers + 1);
    EXPECT_EQ(rowCount("T_CF"), 2);
}

TEST_P(ImportStoreTest, FailedImportStoresNothingAndTheNextOneStoresEverything) {
    addTrip(morning, 600);
    addTrip(morning.addSecs(3600), 610);
    data.marks.push_back(
        {CardFileBuilder::cardSeconds(morning), 605, data.texts.intern("7 - A"), "Stau", 0, {}});
    // The marked points, written after the trips, cannot be stored.
    gConnection->exec("ALTER TABLE T_Merkpunkte RENAME TO T_Merkpunkte_weg");
    // The failure comes after the trips were written. Even so, T_basis is left empty and no
    // waiting count stays non-zero, so trips and counts are undone together.
    EXPECT_THROW(card::StoreImport(data, "123", clock), db::DbError);
    gConnection->exec("ALTER TABLE T_Merkpunkte_weg RENAME TO T_Merkpunkte");
    EXPECT_EQ(rowCount("T_basis"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_basis_wartend WHERE Anzahl <> 0").toInt(), 0);

    // The retry stores both trips and the mark as if the first attempt had not happened. The
    // journal check must then find the import's record matching its rows.
    const card::StoreResult result = card::StoreImport(data, "123", clock);
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(rowCount("T_basis"), 2);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 1);
    EXPECT_EQ(scalar(kWaitingCountMismatches).toInt(), 0);
    EXPECT_EQ(rawTripFindings(), "");
}

TEST_P(ImportStoreTest, ImportedTripsWaitInTheVehicleOverviewUntilEntered) {
    const int vehicle = TDataBase(clock).InsertVehicle("AB-CD 1234, Mercedes 500SL", "01.03.2004",
                                                       500, 0, "01.01.2002", 1, 7);
    addTrip(morning, 600);
    addTrip(morning.addSecs(3600), 610);
    addTrip(morning.addSecs(7200), 620).kind = 'M'; // a marked point waits for nothing
    card::StoreTrips(data, "123", clock);
    // Read from the kept counts, and counted from the trips themselves.
    for (const bool kept : {true, false}) {
        // gWaitingCountKept chooses between the two ways of counting. Both must give 2, the two D
        // trips, because the M row waits for nothing.
        gWaitingCountKept = kept;
        EXPECT_EQ(WaitingRawTripCount(vehicle), 2) << kept;
    }
    // Setting bearbeitet to -1 on the 600 trip leaves one waiting trip in both ways of counting.
    gConnection->exec("UPDATE T_basis SET bearbeitet = -1 WHERE Startkm = 600");
    for (const bool kept : {true, false}) {
        gWaitingCountKept = kept;
        EXPECT_EQ(WaitingRawTripCount(vehicle), 1) << kept;
    }
}

namespace {

// Two clerks import into one logbook on the server at the same time, each
// through a session of their own.
class TwoClerksImportTest : public ImportStoreTest {
protected:
    // The shared handle is dropped before and after opening, so each of the two clerks gets a
    // session of its own.
    std::unique_ptr<db::Connection> clerk() {
        db::Connection::dropSharedHandle(); // a session of its own, not the program's
        auto connection = std::make_unique<db::Connection>();
        connection->open(server->logbook());
        db::Connection::dropSharedHandle();
        return connection;
    }
    // Builds one card's data: trips ten minutes apart from km 1000 in steps of 10, so trip 2
    // starts at 07:35 at km 1020. It also adds three marks a minute apart at km 990 to 992, all
    // under the one vehicle key.
    ImportData card(const QString& vehicleKey, int trips) {
        ImportData card;
        for (int i = 0; i < trips; ++i)
            addTripTo(card, morning.addSecs(600 * i), 1000 + 10 * i).key =
                card.texts.intern(vehicleKey);
        for (int i = 0; i < 3; ++i)
            card.marks.push_back({CardFileBuilder::cardSeconds(morning.addSecs(60 * i)),
                                  990 + i,
                                  card.texts.intern(vehicleKey),
                                  "Stau",
                                  0,
                                  {}});
        return card;
    }
    // Both imports at once; the error of each, empty when it stored.
    std::pair<QString, QString> importAtOnce(ImportData& first, const QString& firstCard,
                                             ImportData& second, const QString& secondCard) {
        auto one = clerk();
        auto two = clerk();
        // Each thread writes only its own slot of errors and results, chosen by the clerk index.
        // Both joins finish before the slots are read.
        QString errors[2];
        const auto run = [this, &errors](db::Connection& connection, ImportData& data,
                                         const QString& cardId, int clerk) {
            try {
                results[clerk] = card::StoreImport(connection, data, cardId, clock);
            } catch (const db::DbError& error) {
                errors[clerk] = error.message();
            }
        };
        std::thread a(run, std::ref(*one), std::ref(first), firstCard, 0);
        std::thread b(run, std::ref(*two), std::ref(second), secondCard, 1);
        a.join();
        b.join();
        return {errors[0], errors[1]};
    }
    // Counts the groups of card, vehicle, start time and start km that occur more than once. Any
    // such group is a trip stored twice.
    int doubledTrips() {
        return scalar("SELECT COUNT(*) FROM (SELECT CFID, KFZid, Startzeit, Startkm FROM T_basis "
                      "GROUP BY CFID, KFZid, Startzeit, Startkm HAVING COUNT(*) > 1) d")
            .toInt();
    }
    card::StoreResult results[2];
    static constexpr int kTrips = 1500;
};

} // namespace

TRAVIO_ON_SERVER_ONLY(TwoClerksImportTest);

TEST_P(TwoClerksImportTest, TwoCardsAtOnceAreBothStoredWholeAndCountedRight) {
    ImportData mercedes = card("7 - AB-CD 1234, Mercedes 500SL", kTrips);
    ImportData bus = card("8 - AB-C 1, Bus", kTrips);
    // A trip of the bus waits already, from another card.
    ImportData earlier;
    // The bus already has one waiting trip from card 000. Its count must end at kTrips + 1, which
    // is 1501, so neither import may lose the other's increments.
    addTripTo(earlier, morning.addDays(-1), 1).key = earlier.texts.intern("8 - AB-C 1, Bus");
    card::StoreTrips(earlier, "000", clock);

    const auto [first, second] = importAtOnce(mercedes, "111", bus, "222");
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");

    // Both cards must be stored whole: 1500 + 1500 trips plus the earlier one, and three marks
    // each.
    EXPECT_EQ(rowCount("T_basis"), 2 * kTrips + 1);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 6);
    EXPECT_EQ(doubledTrips(), 0);
    EXPECT_EQ(
        scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid=?", {"8 - AB-C 1, Bus"}).toInt(),
        kTrips + 1);
    EXPECT_EQ(scalar(kWaitingCountMismatches).toInt(), 0);
    EXPECT_EQ(rawTripFindings(), "");
}

TEST_P(TwoClerksImportTest, SameCardImportedTwiceAtOnceIsStoredOnce) {
    ImportData once = card("7 - AB-CD 1234, Mercedes 500SL", kTrips);
    ImportData again = once;

    const auto [first, second] = importAtOnce(once, "111", again, "111");
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");

    EXPECT_EQ(rowCount("T_basis"), kTrips);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 3);
    EXPECT_EQ(doubledTrips(), 0);
    // However the two stores split the work, together they store each trip once and report the
    // rest as already stored, 1500 each.
    EXPECT_EQ(results[0].stored + results[1].stored, kTrips);
    EXPECT_EQ(results[0].alreadyStored + results[1].alreadyStored, kTrips);
    EXPECT_EQ(scalar(kWaitingCountMismatches).toInt(), 0);
    EXPECT_EQ(rawTripFindings(), "");
}
