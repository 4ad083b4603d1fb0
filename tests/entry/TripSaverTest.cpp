/*
 * Tests saveTrip, which turns a TripSnapshot (the typed form fields plus reference values such as
 * the last arrival and odometer reading) into a T_vemo entry. Along the way it resolves typed
 * names to IDs in the lookup tables, checks the trip against the limits in T_Optionen, can add a
 * standard trip to T_STAMMFAHRTEN and marks a raw card trip in T_basis as processed. The fixture
 * sets the limits before each test, creates vehicles through TDataBase and raw trips by direct
 * insert, and reads results back through lastEntry and bearbeitet. The tests script each expected
 * message before the save and count beeps. The server-only subclass runs a second session against
 * the same raw trip while the first one's transaction is still open.
 */
#include "entry/TripSaver.h"
#include "app/StandardTripStore.h"
#include "db/DateTimeText.h"

#include "app/DBAccess.h"
#include "app/global.h"
#include "tests/support/LogbookEngines.h"
#include "tests/support/TestRows.h"
#include "tests/support/WaitingCount.h"

#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using db::datetext::wallClock;
using namespace entry;

namespace {

// The single day every trip in these tests runs on; wallClock combines it with the typed times.
const QDate kDay(2024, 6, 3);

class TripSaverTest : public testsupport::WorkDirEngineTest {
protected:
    // Returns early when the base fixture skipped or failed, so the options update never runs
    // without a usable connection.
    void SetUp() override {
        WorkDirEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // tFahrt=10 and V=100 are the trip-time and speed limits that LimitsComeFromTheOptions
        // depends on. For example, 121 km in 1 h 12 min is about 100.8 km/h, which exceeds 100,
        // while a 9 h trip stays under 10 and only triggers a question.
        gConnection->exec("UPDATE T_Optionen SET tFahrt=?, V=?", {10, 100});
    }

    // Creates a vehicle whose opening reading is 12300 km and returns its ID. Input method 0 is
    // used for hand-typed vehicles, and 1 with a device ID for card vehicles whose raw trips carry
    // CardVehicleKey(deviceId, name).
    int vehicle(const QString& name, int inputMethod, int deviceId = -1) {
        TDataBase data(clock);
        return data.InsertVehicle(name, "01.06.2024", 12300, 0, "01.01.2002", inputMethod,
                                  deviceId);
    }

    // Inserts an unprocessed raw trip (bearbeitet 0) that arrives one hour after it starts, keyed
    // by KFZid. Its row ID from lastInsertId is what RawTripRef and bearbeitet refer to.
    qint64 rawTrip(const QString& key, const QDateTime& start, int startKm, int endKm) {
        gConnection->exec("INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, "
                          "Zielkm, KFZid, CF, Art, Ort, Grund, Kat, bearbeitet) "
                          "VALUES ('123', ?, ?, ?, ?, ?, ?, 0, 'D', '', '', '', 0)",
                          {start, start, startKm, start.addSecs(3600), endKm, key});
        return gConnection->lastInsertId();
    }

    // A business trip typed by hand after the opening entry (12300 km).
    TripSnapshot manualTrip(int vehicleId) {
        TripSnapshot s;
        s.fields.departureTime = "08:00";
        s.fields.date = kDay;
        s.fields.arrivalTime = "09:30";
        s.fields.start = "Büro";
        s.fields.destination = "Kunde";
        // Trailing blanks are left as a fixed-width field would leave them. The first test expects
        // 12345 to be stored, so the save must tolerate them.
        s.fields.arrivalKm = "12345  ";
        s.fields.distance = "45  ";
        s.fields.purpose = "Besuch";
        s.fields.kind = TripKind::Geschaeftlich;
        s.category = kDefaultCategory;
        s.driver = kNoInformation;
        // The previous arrival lies on the opening date, so the 08:00 departure on kDay comes
        // after it.
        s.lastArrival = wallClock(QDate(2024, 6, 1), QTime(0, 0));
        // 12345 - 12300 = 45, matching the typed distance.
        s.referenceKm = 12300;
        s.vehicleId = vehicleId;
        return s;
    }

    // The completion of a raw trip that starts at 12300 km.
    TripSnapshot cardTrip(int vehicleId, qint64 raw, const QDateTime& start) {
        TripSnapshot s = manualTrip(vehicleId);
        // In card mode the arrival time is not typed. The raw trip's start reading of 12300 equals
        // referenceKm here.
        s.fields.cardMode = true;
        s.fields.arrivalTimeEnabled = false;
        s.rawTrip = RawTripRef{raw, 12300, start};
        return s;
    }

    // The highest ID for the vehicle is the most recently inserted entry.
    db::Recordset lastEntry(int vehicleId) {
        return gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1",
                                  {vehicleId});
    }
    int bearbeitet(qint64 rawId) {
        return scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {rawId}).toInt();
    }
};

} // namespace

TEST_P(TripSaverTest, ManualTripIsStoredWithItsValuesAndNames) {
    const int car = vehicle("AB-CD 1234, Mercedes 500SL", 0);
    gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('Kunde X')");
    TripSnapshot s = manualTrip(car);
    s.fields.destination = "Kunde \"O'Neil\" 100%"; // neither a quote nor a wildcard may leak
    s.driver = "Max Müller";
    // Line breaks, quotes and a percent sign must come back unchanged.
    s.remark = "erste Zeile\nzweite Zeile mit 'Quote' und %\n";

    const SaveOutcome outcome = saveTrip(*gConnection, dialogs, s);
    ASSERT_TRUE(outcome.saved);
    EXPECT_EQ(dialogs.beepCount(), 0);

    db::Recordset e = lastEntry(car);
    EXPECT_EQ(e["ID"].asInt64(), outcome.entryId);
    EXPECT_EQ(e["AbDat"].asDateTime(), wallClock(kDay, QTime(8, 0)));
    EXPECT_EQ(e["AnDat"].asDateTime(), wallClock(kDay, QTime(9, 30)));
    EXPECT_EQ(e["km_ab"].asInt(), 12300);
    EXPECT_EQ(e["km_an"].asInt(), 12345);
    EXPECT_EQ(e["Start"].asInt(), idOfName("T_Orte", "Büro"));
    EXPECT_EQ(e["Ziel"].asInt(), idOfName("T_Orte", "Kunde \"O'Neil\" 100%"));
    EXPECT_NE(e["Ziel"].asInt(), idOfName("T_Orte", "Kunde X"));
    // The business kind is stored as 4, and the default category resolves to the "Standard" row.
    EXPECT_EQ(e["Art"].asInt(), 4);
    EXPECT_EQ(e["Zweck"].asInt(), idOfName("T_Zweck", "Besuch"));
    EXPECT_EQ(e["Kategorie"].asInt(), idOfName("T_Kategorie", "Standard"));
    EXPECT_EQ(e["Fahrer"].asInt(), idOfName("T_Fahrer", "Max Müller"));
    EXPECT_EQ(e["Bemerkung"].asString(), s.remark);

    // The next trip finds the names it added, runs over midnight and has no remark.
    const int places = rowCount("T_Orte");
    TripSnapshot next = manualTrip(car);
    next.fields.destination = s.fields.destination;
    next.fields.departureTime = "22:30";
    next.fields.arrivalTime = "01:15";
    // Chains onto the first trip: its arrival time and its 12345 km reading become the new
    // reference.
    next.lastArrival = wallClock(kDay, QTime(9, 30));
    next.referenceKm = 12345;
    next.fields.arrivalKm = "12400";
    ASSERT_TRUE(saveTrip(*gConnection, dialogs, next).saved);
    EXPECT_EQ(rowCount("T_Orte"), places);
    EXPECT_EQ(rowCount("T_Fahrer"), 2);
    e = lastEntry(car);
    EXPECT_EQ(e["AnDat"].asDateTime(), wallClock(kDay.addDays(1), QTime(1, 15)));
    EXPECT_EQ(e["km_ab"].asInt(), 12345);
    // An empty remark is stored as an empty string, not as NULL.
    EXPECT_FALSE(e["Bemerkung"].isNull());
    EXPECT_EQ(e["Bemerkung"].asString(), "");
}

TEST_P(TripSaverTest, RefusedSaveShowsOneMessageAndKeepsTypedNames) {
    const int car = vehicle("Golf", 0);
    const int entries = rowCount("T_vemo");
    TripSnapshot s = manualTrip(car);
    s.fields.destination = "Neuer Ort";
    // A purpose left as kNoInformation is refused, and focus goes to the purpose box Cbzweck.
    s.fields.purpose = kNoInformation;
    s.category = "Neue Kategorie";
    dialogs.expectMessage("Sie müssen das Feld \"Zweck\" ausfüllen.");

    const SaveOutcome outcome = saveTrip(*gConnection, dialogs, s);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.focusField, "Cbzweck");
    EXPECT_EQ(dialogs.beepCount(), 1);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].icon, platform::Icon::Error);
    EXPECT_EQ(rowCount("T_vemo"), entries);
    // The names typed into the form were added to their tables even though the entry itself was
    // refused.
    EXPECT_GT(idOfName("T_Orte", "Neuer Ort"), 0);
    EXPECT_GT(idOfName("T_Kategorie", "Neue Kategorie"), 0);
}

TEST_P(TripSaverTest, LimitsComeFromTheOptions) {
    const int car = vehicle("Golf", 0);
    TripSnapshot fast = manualTrip(car);
    // 12421 - 12300 = 121 km in 1.2 h, about 100.8 km/h, which the message rounds to 101 and which
    // exceeds V=100.
    fast.fields.arrivalTime = "09:12";
    fast.fields.arrivalKm = "12421";
    fast.fields.distance = "121";
    dialogs.expectMessage("Die Durchschnittsgeschwindigkeit von 101 km/h überschreitet");
    SaveOutcome outcome = saveTrip(*gConnection, dialogs, fast);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.focusField, "EAnkunft");

    // A 9-hour trip asks; No refuses without a message, Yes saves.
    TripSnapshot longTrip = manualTrip(car);
    longTrip.fields.arrivalTime = "17:00";
    // 08:00 to 17:00 is 9 h, below tFahrt=10, so the user is only asked. Answering No refuses the
    // save, and the question adds the second beep.
    dialogs.answerQuestion(false, "Die Fahrtzeit beträgt 09:00 h. Sind Sie sicher?");
    outcome = saveTrip(*gConnection, dialogs, longTrip);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.focusField, "EAnkunft");
    EXPECT_EQ(dialogs.messages().size(), 1); // only the speed message
    EXPECT_EQ(dialogs.beepCount(), 2);

    // With a speed limit of 110 the fast trip passes. With a time limit of 8 h the 9 h trip is
    // refused outright, with a message instead of a question.
    gConnection->exec("UPDATE T_Optionen SET tFahrt=?, V=?", {8, 110});
    EXPECT_TRUE(saveTrip(*gConnection, dialogs, fast).saved);
    dialogs.expectMessage("Die Fahrtzeit überschreitet die in den Optionen angegeben Zeit");
    EXPECT_FALSE(saveTrip(*gConnection, dialogs, longTrip).saved);
}

TEST_P(TripSaverTest, RawTripIsStoredOnceAndMarkedByItsRow) {
    const QString name = "AB-C 1, Golf";
    const int car = vehicle(name, 1, 7);
    const QDateTime start = wallClock(kDay, QTime(8, 0));
    // The vehicle created just before has device 7, so this key ties the raw trip to it.
    const qint64 raw = rawTrip(CardVehicleKey(7, name), start, 12310, 12350);
    const qint64 sameTimeOtherCar = rawTrip(CardVehicleKey(8, "Polo"), start, 500, 520);
    // The waiting count that the main window reads.
    const auto waiting = [&] {
        return scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid=?", {CardVehicleKey(7, name)})
            .toInt();
    };
    ASSERT_EQ(waiting(), 1);

    TripSnapshot s = manualTrip(car);
    s.fields.cardMode = true;
    s.fields.arrivalTime = "09:00";
    s.fields.arrivalTimeEnabled = false;
    s.fields.start = kNoInformation; // the card gives no start place
    s.fields.arrivalKm = "12350  ";
    s.fields.distance = "50  ";
    s.driver = "Fahrer von Karte";
    s.rawTrip = RawTripRef{raw, 12310, start};
    s.lastArrival = wallClock(kDay, QTime(9, 0)); // not checked in card mode

    ASSERT_TRUE(saveTrip(*gConnection, dialogs, s).saved);
    db::Recordset e = lastEntry(car);
    EXPECT_EQ(e["AbDat"].asDateTime(), start);
    EXPECT_EQ(e["AnDat"].asDateTime(), wallClock(kDay, QTime(9, 0)));
    EXPECT_EQ(e["km_ab"].asInt(), 12310); // the raw trip's own start reading
    EXPECT_EQ(e["km_an"].asInt(), 12350);
    EXPECT_EQ(e["Start"].asInt(), idOfName("T_Orte", kNoInformation));
    EXPECT_EQ(e["Fahrer"].asInt(), idOfName("T_Fahrer", "Fahrer von Karte"));
    EXPECT_NE(bearbeitet(raw), 0);
    EXPECT_EQ(bearbeitet(sameTimeOtherCar), 0);
    // The saved raw trip no longer counts as waiting for this vehicle key.
    EXPECT_EQ(waiting(), 0);
    // The consistency query finds no key whose waiting count disagrees with T_basis.
    EXPECT_EQ(scalar(kWaitingCountMismatches).toInt(), 0);

    // The same raw trip a second time: refused, nothing written.
    const int entries = rowCount("T_vemo");
    // The raw trip is already marked, so the repeat is refused with this message and writes
    // nothing.
    dialogs.expectMessage(kRawTripProcessedMeanwhile);
    const SaveOutcome again = saveTrip(*gConnection, dialogs, s);
    EXPECT_FALSE(again.saved);
    EXPECT_EQ(rowCount("T_vemo"), entries);
    EXPECT_EQ(waiting(), 0);
}

TEST_P(TripSaverTest, CardModeWithoutRawTripIsRefused) {
    const int car = vehicle("Golf", 1, 7);
    const int entries = rowCount("T_vemo");
    const int places = rowCount("T_Orte");
    TripSnapshot s = manualTrip(car);
    s.fields.cardMode = true;
    s.fields.destination = "Irgendwo";
    // The refusal comes before any name is written: T_Orte keeps its count, unlike the purpose
    // refusal in the earlier test, which kept the new names.
    dialogs.expectMessage(kNoRawTripSelected);
    const SaveOutcome outcome = saveTrip(*gConnection, dialogs, s);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(dialogs.beepCount(), 1);
    EXPECT_EQ(rowCount("T_vemo"), entries);
    EXPECT_EQ(rowCount("T_Orte"), places);
}

TEST_P(TripSaverTest, StandardTripIsStoredOnce) {
    const int car = vehicle("Golf", 0);
    TripSnapshot s = manualTrip(car);
    // Asks the save to also store the route as a standard trip.
    s.standardTrip = true;
    ASSERT_TRUE(saveTrip(*gConnection, dialogs, s).saved);
    EXPECT_EQ(dialogs.beepCount(), 0);
    db::Recordset st = gConnection->query("SELECT * FROM T_STAMMFAHRTEN");
    ASSERT_EQ(st.rowCount(), 1);
    EXPECT_EQ(st["Von"].asInt(), idOfName("T_Orte", "Büro"));
    EXPECT_EQ(st["Nach"].asInt(), idOfName("T_Orte", "Kunde"));
    // KM comes from the typed distance of 45, and Art 4 from the business kind.
    EXPECT_EQ(st["KM"].asInt(), 45);
    EXPECT_EQ(st["Zweck"].asInt(), idOfName("T_Zweck", "Besuch"));
    EXPECT_EQ(st["Kategorie"].asInt(), idOfName("T_Kategorie", "Standard"));
    EXPECT_EQ(st["Art"].asInt(), 4);

    // Same route again: only a beep, the trip itself is saved.
    s.fields.departureTime = "10:00";
    s.fields.arrivalTime = "11:00";
    s.lastArrival = wallClock(kDay, QTime(9, 30));
    const int entries = rowCount("T_vemo");
    ASSERT_TRUE(saveTrip(*gConnection, dialogs, s).saved);
    EXPECT_EQ(dialogs.beepCount(), 1);
    EXPECT_EQ(rowCount("T_vemo"), entries + 1);
    EXPECT_EQ(rowCount("T_STAMMFAHRTEN"), 1);

    // Another kind is another standard trip.
    StandardTrip other{st["Von"].asInt(),   st["Nach"].asInt(),      45,
                       st["Zweck"].asInt(), st["Kategorie"].asInt(), 2};
    EXPECT_FALSE(StammfahrtVorhanden(*gConnection, other));
    other.kind = 4;
    EXPECT_TRUE(StammfahrtVorhanden(*gConnection, other));
}

TEST_P(TripSaverTest, EntryMarkAndStandardTripStandOrFallTogether) {
    const QString name = "AB-C 1, Golf";
    const QDateTime start = wallClock(kDay, QTime(8, 0));
    const qint64 raw = rawTrip(CardVehicleKey(7, name), start, 12300, 12345);
    TripSnapshot s = cardTrip(vehicle(name, 1, 7), raw, start);
    s.standardTrip = true;
    const int entries = rowCount("T_vemo");

    // Makes inserts into T_STAMMFAHRTEN fail. The thrown DbError leaves neither the entry nor the
    // raw trip mark behind, so all three writes stand or fall together.
    testsupport::refuseWrites("T_STAMMFAHRTEN", "INSERT");
    EXPECT_THROW(saveTrip(*gConnection, dialogs, s), db::DbError);
    EXPECT_EQ(rowCount("T_vemo"), entries);
    EXPECT_EQ(bearbeitet(raw), 0);

    // Once the fault is gone the raw trip is still there to be saved (on a
    // server the failed statement spoiled nothing beyond its own save).
    testsupport::refuseWritesEnd("T_STAMMFAHRTEN", "INSERT");
    EXPECT_TRUE(saveTrip(*gConnection, dialogs, s).saved);
    EXPECT_EQ(rowCount("T_vemo"), entries + 1);
    EXPECT_NE(bearbeitet(raw), 0);
}

// What only a shared logbook has: two clerks at once.
class TripSaverOnServerTest : public TripSaverTest {};

// Two clerks complete the same raw trip at once: the second one's save waits
// for the first one's transaction, then finds the trip completed, stores
// nothing and says so; its session works on.
TEST_P(TripSaverOnServerTest, TwoClerksCompletingOneRawTripStoreItOnce) {
    const QString name = "AB-C 1, Golf";
    const QDateTime start = wallClock(kDay, QTime(8, 0));
    const qint64 raw = rawTrip(CardVehicleKey(7, name), start, 12300, 12345);
    TripSnapshot s = cardTrip(vehicle(name, 1, 7), raw, start);
    s.fields.destination = "Lager Süd"; // new to both clerks
    const int entries = rowCount("T_vemo");
    // Two more sessions: one performs the second save, and the other watches whether that session
    // is blocked.
    const std::shared_ptr<db::Connection> second = secondClerk();
    const std::shared_ptr<db::Connection> watcher = secondClerk();

    // Keeps the first save's writes (entry, mark and the new place) uncommitted while the second
    // session tries the same raw trip.
    auto first = std::make_unique<db::Transaction>(*gConnection);
    ASSERT_TRUE(saveTrip(*gConnection, dialogs, s).saved);
    platform::ScriptedDialogs secondDialogs;
    secondDialogs.expectMessage(kRawTripProcessedMeanwhile);
    SaveOutcome secondOutcome{true, {}, 0};
    QString secondError;
    // Runs on its own thread because the save blocks until the first transaction ends. A DbError
    // is caught and kept so the test can require that none occurred.
    std::thread secondSave([&] {
        try {
            secondOutcome = saveTrip(*second, secondDialogs, s);
        } catch (const db::DbError& error) {
            secondError = error.message();
        }
    });
    // Polls the watcher until it reports a waiting session, or gives up on timeout. The commit
    // follows only after that, so the two saves really overlap.
    const bool secondWaited = QTest::qWaitFor([&] { return testsupport::sessionWaits(*watcher); });
    first->commit();
    first.reset();
    // Joined before any check, since the thread writes to variables captured by reference.
    secondSave.join();
    ASSERT_TRUE(secondWaited);
    EXPECT_EQ(secondError, "");
    EXPECT_FALSE(secondOutcome.saved);
    EXPECT_TRUE(secondDialogs.failures().isEmpty())
        << secondDialogs.failures().join('\n').toStdString();
    EXPECT_EQ(secondDialogs.pendingExpectations(), 0);
    EXPECT_EQ(rowCount("T_vemo"), entries + 1);
    // The place new to both sessions exists once, so the second save did not add a duplicate.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung=?", {"Lager Süd"}), 1);

    // The second clerk's next save on the same session is stored.
    const qint64 next = rawTrip(CardVehicleKey(7, name), start.addSecs(7200), 12345, 12400);
    s.rawTrip = RawTripRef{next, 12345, start.addSecs(7200)};
    s.fields.arrivalKm = "12400";
    EXPECT_TRUE(saveTrip(*second, secondDialogs, s).saved);
    EXPECT_NE(bearbeitet(next), 0);
    EXPECT_EQ(rowCount("T_vemo"), entries + 2);
}

// Runs the general tests on both database engines and the two-session test only on the server
// engine.
TRAVIO_ON_BOTH_ENGINES(TripSaverTest);
TRAVIO_ON_SERVER_ONLY(TripSaverOnServerTest);
