/*
 * Tests the database layer the main window uses for vehicles: inserting a vehicle together with
 * its opening logbook entry, filling the global vehicle arrays, choosing the start vehicle from
 * the stored options, and storing options and inspection data. The tests run on the WorkDirTest
 * fixture's database, which already holds the vehicle "P-TR 000, Musterfahrzeug". Each helper
 * opens its own TDataBase, so every load reads what the test has just written through gConnection.
 */
#include "app/DBAccess.h"
#include "app/global.h"
#include "tests/support/WorkDir.h"

#include <gtest/gtest.h>

using testsupport::WorkDirTest;

namespace {

class DBAccessTest : public WorkDirTest {
protected:
    // The main window's calling order for loading the vehicle list.
    int loadVehicles() {
        TDataBase data(clock);
        // LoadVehicleArrays fills the global gVehicle* arrays sorted by name. ReadStartOptions is
        // then handed gVehicleIDs, so it runs after the fill.
        LoadVehicleArrays(data);
        int start = -1, left = 0, top = 0;
        data.ReadStartOptions(start, gVehicleIDs, left, top);
        data.CloseVehicleSets();
        return start;
    }
    // Returns the new vehicle's ID. The inspection date "01.01.2002", input method 1 and device ID
    // 7 are the values the first test reads back from the arrays.
    int insert(const QString& name, int km, const QString& date = "01.03.2004") {
        TDataBase data(clock);
        return data.InsertVehicle(name, date, km, 0, "01.01.2002", 1, 7);
    }
    void addEntry(int vehicle, const QString& date, int km) {
        // Writes a trip that ends at km after 10 km on the given date, so km_an carries the
        // reading the arrays are compared with.
        gConnection->exec("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Art, Zweck, "
                          "Bemerkung) VALUES (?, ?, ?, ?, ?, 4, 1, '')",
                          {vehicle, date, date, km - 10, km});
    }
};

} // namespace

// The opening entry has no departure reading and no driver, kind 99, and its arrival reading is
// the vehicle's start reading.
TEST_F(DBAccessTest, NewVehicleGetsItsOpeningEntryAndReading) {
    const int id = insert("AB-CD 1234, Mercedes 500SL", 12000);
    db::Recordset entry = gConnection->query("SELECT * FROM T_VEMO WHERE KFZ=?", {id});
    ASSERT_EQ(entry.rowCount(), 1);
    EXPECT_EQ(entry["AbDat"].asString(), "01.03.2004");
    EXPECT_EQ(entry["AnDat"].asString(), "01.03.2004");
    EXPECT_EQ(entry["km_an"].asInt(), 12000);
    EXPECT_EQ(entry["Art"].asInt(), 99);
    EXPECT_EQ(entry["Zweck"].asInt(), 1);
    EXPECT_TRUE(entry["km_ab"].isNull());
    EXPECT_TRUE(entry["Fahrer"].isNull());

    loadVehicles();
    const int index = int(gVehicleIDs.indexOf(id));
    ASSERT_GE(index, 0);
    EXPECT_EQ(gVehicleKm[index], 12000);
    EXPECT_EQ(gVehicleInspDates[index], "01.01.2002");
    EXPECT_EQ(gVehicleInputMethods[index], 1);
    EXPECT_EQ(gVehicleDeviceIDs[index], 7);
}

TEST_F(DBAccessTest, InsertVehicleWritesBothRowsOrNeither) {
    insert("Doppelt", 100);
    EXPECT_THROW(insert("Doppelt", 200), db::DbError);
    EXPECT_THROW(insert("Ohne Datum", 200, "31.02.2004"), db::DbError);
    // Both counts are the sample vehicle plus "Doppelt", so neither the duplicate name nor the
    // impossible date left a row behind.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KFZ").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_vemo").toInt(), 2);
    // The opening entry fails after the vehicle row: both are undone.
    gConnection->exec("ALTER TABLE T_vemo RENAME TO T_vemo_weg");
    EXPECT_THROW(insert("Halb", 300), db::DbError);
    gConnection->exec("ALTER TABLE T_vemo_weg RENAME TO T_vemo");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KFZ WHERE KZuFzg='Halb'").toInt(), 0);
}

// A has no entry, so its start reading 9000 stands. B's 7000 beats the later 6000. Closed C is
// left out, which leaves three vehicles with the sample last by name.
TEST_F(DBAccessTest, ArraysAreSortedAndCarryHighestArrivalReading) {
    const int b = insert("B-Wagen", 5000);
    const int a = insert("A-Wagen", 9000);
    const int c = insert("C-Wagen", 100);
    addEntry(b, "2005-01-01 10:00:00", 7000); // highest, but not the latest
    addEntry(b, "2006-01-01 10:00:00", 6000);
    gConnection->exec("UPDATE T_KFZ SET Abgeschlossen=1 WHERE ID=?", {c});
    gConnection->exec("DELETE FROM T_vemo WHERE KFZ=?", {a}); // no entry at all

    loadVehicles();
    ASSERT_EQ(gVehicleCount, 3);
    EXPECT_EQ(gVehicleNames, QStringList({"A-Wagen", "B-Wagen", "P-TR 000, Musterfahrzeug"}));
    EXPECT_EQ(gVehicleKm[0], 9000); // start reading
    EXPECT_EQ(gVehicleKm[1], 7000);
    EXPECT_FALSE(gVehicleClosed.contains(true));
}

// Umlauts sort as their base letter and case is ignored: "Äbc" comes before "abd" because c < d,
// and "Öko" before "Opel" because k < p.
TEST_F(DBAccessTest, VehiclesSortInGermanOrderWithoutRegardToCase) {
    for (const char* name : {"Zeta", "Äbc", "abd", "bmw", "Öko", "Opel"})
        insert(QString::fromUtf8(name), 100);
    loadVehicles();
    EXPECT_EQ(gVehicleNames.join(", ").toStdString(),
              "Äbc, abd, bmw, Öko, Opel, P-TR 000, Musterfahrzeug, Zeta");
}

TEST_F(DBAccessTest, StartIndexFollowsTheOption) {
    const int a = insert("A-Wagen", 1);
    const int b = insert("B-Wagen", 1);
    struct Case {
        int lKFZ;
        int storedVehicle;
        int expected;
    };
    // By name the order is A-Wagen 0, B-Wagen 1, sample (ID 1) 2. With lKFZ -1 the stored
    // vehicle's index is used. With lKFZ 0 the start is 0 whatever is stored, and an ID not in the
    // list (4711) also gives 0.
    const Case cases[] = {{-1, b, 1}, {-1, 1, 2}, {0, b, 0}, {-1, 4711, 0}};
    for (const Case& c : cases) {
        gConnection->exec("UPDATE T_Optionen SET lKFZ=?, KFZ=?", {c.lKFZ, c.storedVehicle});
        EXPECT_EQ(loadVehicles(), c.expected) << c.lKFZ << " " << c.storedVehicle;
    }
    // A closed vehicle as the stored one starts with the first by name.
    gConnection->exec("UPDATE T_KFZ SET Abgeschlossen=1 WHERE ID=?", {a});
    gConnection->exec("UPDATE T_Optionen SET lKFZ=-1, KFZ=?", {a});
    EXPECT_EQ(loadVehicles(), 0);
}

TEST_F(DBAccessTest, BadVehicleRowStopsTheFillWithAConversionError) {
    // A non-numeric input method on the sample vehicle makes the fill throw instead of skipping
    // the row.
    gConnection->exec("UPDATE T_KFZ SET Eingabeart='x' WHERE ID=1");
    EXPECT_THROW(loadVehicles(), db::DbError);
}

TEST_F(DBAccessTest, OptionsAndInspectionAreStored) {
    TDataBase data(clock);
    data.StoreSelectedVehicle(42);
    data.UpdateInspection(1, 49400, "15.07.2025");
    data.SaveWindowPosition(33, 44);
    // The stores wait through the test clock rather than real time, and the three calls together
    // must have waited 400 ms.
    EXPECT_EQ(clock.waitedMs(), 400);
    EXPECT_EQ(scalar("SELECT KFZ FROM T_Optionen").toInt(), 42);
    EXPECT_EQ(scalar("SELECT Fensterpos_X || ',' || Fensterpos_Y FROM T_Optionen").toString(),
              "33,44");
    db::Recordset v = gConnection->query("SELECT InspKM, InspDat FROM T_KFZ WHERE ID=1");
    EXPECT_EQ(v["InspKM"].asInt(), 49400);
    EXPECT_EQ(v["InspDat"].asString(), "15.07.2025");
}

TEST_F(DBAccessTest, PlateWithQuotesAndWildcardsIsFoundUnchanged) {
    // Quotes, %, _ and a backslash would alter an SQL literal or a LIKE pattern. The name has to
    // round-trip as a bound value and come back unchanged among the loaded names.
    const QString name = "K-'X' 1%_\\, \"Bus\"";
    const int id = insert(name, 10);
    EXPECT_EQ(scalar("SELECT ID FROM T_KFZ WHERE KZuFzg=?", {name}).toInt(), id);
    loadVehicles();
    EXPECT_TRUE(gVehicleNames.contains(name));
}
