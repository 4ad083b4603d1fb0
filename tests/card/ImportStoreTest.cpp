#include "card/ImportStore.h"
#include "app/global.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/WaitingCount.h"
#include "tests/support/WorkDir.h"

#include <gtest/gtest.h>

using card::ImportData;
using card::ImportTrip;
using testsupport::CardFileBuilder;

namespace {

class ImportStoreTest : public testsupport::WorkDirTest {
protected:
    ImportTrip& addTrip(std::optional<QDateTime> start, qint32 km,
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
    ImportData data;
    const QDateTime morning{QDate(2004, 3, 2), QTime(7, 15)};
};

} // namespace

TEST_F(ImportStoreTest, MissingTimesAreStoredAsNullNotAsBlank) {
    addTrip(std::nullopt, 500);
    addTrip(morning, 600);

    card::StoreTrips(data, "123", clock);

    db::Recordset rows = gConnection->query(
        "SELECT Startzeit, typeof(Startzeit) AS t, Zielzeit FROM T_basis ORDER BY Startkm");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(rows["Startzeit"].isNull());
    EXPECT_TRUE(rows["Zielzeit"].isNull());
    rows.moveNext();
    EXPECT_EQ(rows["t"].asString(), "text");
    EXPECT_EQ(rows["Startzeit"].asString(), "02.03.2004 07:15:00");
    EXPECT_TRUE(rows["Zielzeit"].isNull());
}

TEST_F(ImportStoreTest, EmptyTextsAreStoredAsEmptyAndStopoversWithTheirSuffix) {
    ImportTrip& trip = addTrip(morning, 600);
    trip.kind = 0;
    trip.stopover = true;
    trip.place = data.texts.intern("Lager Süd");
    trip.cardInserted = true;

    card::StoreTrips(data, "123", clock);

    db::Recordset row = gConnection->query(
        "SELECT Art, typeof(Art) AS artType, Ort, Grund, typeof(Grund) AS grundType, CF, KFZid "
        "FROM T_basis");
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row["artType"].asString(), "text");
    EXPECT_EQ(row["Art"].asString(), "");
    EXPECT_EQ(row["Ort"].asString(), "Lager Süd - Zwischenstopp");
    EXPECT_EQ(row["grundType"].asString(), "text");
    EXPECT_EQ(row["CF"].asInt(), 0);
    EXPECT_EQ(row["KFZid"].asString(), "7 - AB-CD 1234, Mercedes 500SL");
}

TEST_F(ImportStoreTest, TripsOfThisCardStoredBeforeAreSkipped) {
    addTrip(std::nullopt, 500);
    addTrip(morning, 600, morning.addSecs(600));
    card::StoreTrips(data, "123", clock);

    // The same trips again (an erase that failed), one new, one of another card.
    addTrip(morning.addSecs(3600), 610);
    addTrip(morning, 600).rejected = true;
    const card::StoreResult again = card::StoreTrips(data, "123", clock);
    EXPECT_EQ(again.stored, 1);
    EXPECT_EQ(again.alreadyStored, 2);
    EXPECT_EQ(rowCount("T_basis"), 3);

    EXPECT_EQ(card::StoreTrips(data, "999", clock).stored, 3);
    EXPECT_EQ(rowCount("T_basis"), 6);
}

TEST_F(ImportStoreTest, StoredTripsAreCountedAsWaitingForTheirVehicle) {
    const QString mercedes = "7 - AB-CD 1234, Mercedes 500SL";
    const QString bus = "8 - AB-C 1, Bus";
    const auto insertTrigger = [&] {
        return scalar("SELECT sql FROM sqlite_master WHERE type='trigger' AND name=?",
                      {"TR_basis_wartend_insert"})
            .toString();
    };
    const QString trigger = insertTrigger();
    ASSERT_FALSE(trigger.isEmpty());
    const auto waiting = [&](const QString& key) {
        return scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid=?", {key}).toInt();
    };
    // A trip of this vehicle waits already, stored before this card.
    gConnection->exec("INSERT INTO T_basis (KFZid, Art, Startkm) VALUES (?, 'D', 1)", {mercedes});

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
    // The import's trigger pause leaves the trigger as it was, and it counts again.
    EXPECT_EQ(insertTrigger(), trigger);
    gConnection->exec("INSERT INTO T_basis (KFZid, Art, Startkm) VALUES (?, 'D', 2)", {bus});
    EXPECT_EQ(waiting(bus), 2);
}

TEST_F(ImportStoreTest, MarkedPointsAreStoredOnceAndRemarkChangesUpdateThem) {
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
    card::StoreMarksAndDriver(data, "123", std::nullopt);
    card::StoreMarksAndDriver(data, "123", std::nullopt);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 2);

    data.marks[1].remark = "Stau";
    card::StoreMarksAndDriver(data, "123", std::nullopt);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 2);
    EXPECT_EQ(scalar("SELECT Bemerkung FROM T_Merkpunkte WHERE KM=4712").toString(), "Stau");

    // A later read of the same card finds them with their remarks.
    ImportData reread;
    reread.marks = {{data.marks[0].timeRaw, 4711, reread.texts.intern("7 - A"), {}, 0, {}}};
    card::LoadStoredMarks(reread, "123");
    EXPECT_EQ(reread.marks[0].remark, "Baustelle „B 27“ 50%");
    card::StoreMarksAndDriver(reread, "123", std::nullopt);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 2);
}

TEST_F(ImportStoreTest, DriverIsAddedOnceAndTheCardAssignedOnce) {
    const int drivers = rowCount("T_Fahrer");
    card::StoreMarksAndDriver(data, "123", QString("O'Brien-Müller \"100%\""));
    card::StoreMarksAndDriver(data, "123", QString("O'Brien-Müller \"100%\""));
    EXPECT_EQ(rowCount("T_Fahrer"), drivers + 1);
    EXPECT_EQ(rowCount("T_CF"), 1);
    EXPECT_EQ(scalar("SELECT f.Bezeichnung FROM T_CF c JOIN T_Fahrer f ON f.ID = c.Fahrer "
                     "WHERE c.CF = '123'")
                  .toString(),
              "O'Brien-Müller \"100%\"");

    card::StoreMarksAndDriver(data, "456", QString("keine Angabe")); // an existing driver
    EXPECT_EQ(rowCount("T_Fahrer"), drivers + 1);
    EXPECT_EQ(rowCount("T_CF"), 2);
}
