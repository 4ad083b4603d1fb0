// A database of an earlier version gets the current indexes and the kept
// counts of waiting raw trips when it is opened; the triggers keep those
// counts right through every change of the raw trips, and the main window
// reads them instead of counting.
#include "app/SchemaUpdate.h"
#include "app/VehicleOverview.h"
#include "app/WaitingCountPause.h"
#include "app/global.h"
#include "tests/support/LogbookEngines.h"
#include "tests/support/WaitingCount.h"
#include "tests/support/WorkDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Together with the KFZID 7 used in SetUp, this name forms busKey through CardVehicleKey.
const QString kBus = QStringLiteral("AB-C 1, Bus");

class SchemaUpdateTest : public testsupport::WorkDirTest {
protected:
    // Every test starts from the work directory's database plus one vehicle, the bus, whose
    // waiting raw trips the checks count.
    void SetUp() override {
        WorkDirTest::SetUp();
        gConnection->exec(
            QStringLiteral(
                "INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) VALUES (?, 0, 1, 7)"),
            {kBus});
        // WaitingRawTripCount is called with this inserted row id, while the raw trips refer to
        // the vehicle through busKey.
        bus = int(gConnection->lastInsertId());
    }

    // A null key is bound as SQL NULL so that a raw trip without a vehicle key can be stored.
    // processed is 0 for a waiting trip and -1 for a processed one.
    void addRaw(const QString& key, const QVariant& kind, int processed, int startKm) {
        gConnection->exec(QStringLiteral("INSERT INTO T_basis (KFZid, Art, bearbeitet, Startkm) "
                                         "VALUES (?, ?, ?, ?)"),
                          {key.isNull() ? QVariant() : QVariant(key), kind, processed, startKm});
    }

    // Replaces the connection as the main window's activation does.
    static void reopen() {
        // The connection is replaced and the shared handle dropped before OpenDatabase, so the
        // file is opened on a fresh engine handle and the schema update runs again.
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
        OpenDatabase();
    }

    // 0 when the kept counts agree with the raw trips. A nonzero value counts disagreements, as
    // after the update trigger was dropped and a trip was then marked processed.
    int mismatches() { return scalar(QString::fromLatin1(kWaitingCountMismatches)).toInt(); }

    int bus = 0;
    const QString busKey = CardVehicleKey(7, kBus);
    // No vehicle with KFZID 8 is inserted, so trips under otherKey must never count for the bus.
    const QString otherKey = CardVehicleKey(8, QStringLiteral("AB-C 2, Kombi"));
};

// Returns the stored CREATE statement of the schema object, or a null QString when there is none,
// so a dropped object compares as empty.
QString definition(const QString& type, const QString& name) {
    db::Recordset row = gConnection->query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type=? AND name=?"), {type, name});
    return row.isEmpty() ? QString() : row["sql"].asString();
}

// Joins the detail column of every plan row with newlines, so a test can search the whole plan for
// the index it expects.
QString plan(const QString& sql, const db::Params& params) {
    db::Recordset rows = gConnection->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    QStringList details;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        details << rows["detail"].asString();
    return details.join(QLatin1Char('\n'));
}

// The four objects that keep the counts. Tests drop exactly these and compare them after
// reopening.
const std::pair<QString, QString> kCountSchema[] = {
    {QStringLiteral("table"), QStringLiteral("T_basis_wartend")},
    {QStringLiteral("trigger"), QStringLiteral("TR_basis_wartend_insert")},
    {QStringLiteral("trigger"), QStringLiteral("TR_basis_wartend_update")},
    {QStringLiteral("trigger"), QStringLiteral("TR_basis_wartend_delete")},
};

} // namespace

TEST_F(SchemaUpdateTest, DatabaseWithoutTheWaitingTripIndexGetsItWhenOpened) {
    const QString delivered =
        definition(QStringLiteral("index"), QStringLiteral("IX_basis_waiting"));
    // The delivered index is partial, so the comparison after reopening also checks that the WHERE
    // clause comes back.
    ASSERT_TRUE(delivered.contains("WHERE")) << delivered.toStdString();
    gConnection->exec(QStringLiteral("DROP INDEX IX_basis_waiting"));
    reopen();
    EXPECT_EQ(definition(QStringLiteral("index"), QStringLiteral("IX_basis_waiting")), delivered);
    // Opening again keeps it as it is.
    OpenDatabase();
    EXPECT_EQ(definition(QStringLiteral("index"), QStringLiteral("IX_basis_waiting")), delivered);

    // Without the kept counts, the count reads only the index, never the raw
    // trips themselves.
    const QString count = plan(WaitingRawTripIndexCountSql(), {busKey});
    EXPECT_TRUE(count.contains("USING COVERING INDEX IX_basis_waiting (KFZid=?"))
        << count.toStdString();
}

TEST_F(SchemaUpdateTest, WaitingCountIsReadFromTheKeptCountsNotFromTheRawTrips) {
    const QString count = plan(WaitingRawTripCountSql(), {busKey});
    EXPECT_TRUE(count.contains(QStringLiteral("T_basis_wartend USING INDEX")) &&
                count.contains(QStringLiteral("(KFZid=?)")))
        << count.toStdString();
    // The trailing space keeps the name T_basis_wartend from matching, so only a read of the raw
    // trips table itself fails the check.
    EXPECT_FALSE(count.contains(QStringLiteral("T_basis "))) << count.toStdString();
}

TEST_F(SchemaUpdateTest, KeptCountFollowsEveryChangeOfTheRawTrips) {
    struct Step {
        const char* what;
        std::function<void()> change;
        int busWaiting;
    };
    // The lambda captures sql and params by value, because each step runs only later, when the
    // loop calls it.
    auto exec = [](const char* sql, const db::Params& params = {}) {
        return [sql, params] { gConnection->exec(QString::fromLatin1(sql), params); };
    };
    // A raw trip waits when it has the bus's key, bearbeitet is 0, and its kind is anything but
    // 'M', NULL included. Traced: D at 100 gives 1; M gives none; NULL kind gives 2; a processed
    // P, otherKey and a null key leave 2. Saving 100 gives 1. Making 120 an M gives 0, and NULL at
    // 110 gives 1. U at 140 moving over gives 2 and moving away 1. Unprocessing P at 130 gives 2.
    // Startkm+1 shifts 110 to 111, and deleting it gives 1.
    const Step steps[] = {
        {"trip stored", [&] { addRaw(busKey, "D", 0, 100); }, 1},
        {"marked point stored", [&] { addRaw(busKey, "M", 0, 110); }, 1},
        {"record without kind letter", [&] { addRaw(busKey, QVariant(), 0, 120); }, 2},
        {"processed trip stored", [&] { addRaw(busKey, "P", -1, 130); }, 2},
        {"another vehicle's trip", [&] { addRaw(otherKey, "U", 0, 140); }, 2},
        {"trip without vehicle key", [&] { addRaw(QString(), "D", 0, 150); }, 2},
        {"trip saved", exec("UPDATE T_basis SET bearbeitet = ? WHERE Startkm = ?", {true, 100}), 1},
        {"saved again (no row changes)",
         exec("UPDATE T_basis SET bearbeitet = ? WHERE Startkm = ? AND bearbeitet = 0",
              {true, 100}),
         1},
        {"kind becomes a marked point", exec("UPDATE T_basis SET Art = 'M' WHERE Startkm = 120"),
         0},
        {"marked point becomes a trip", exec("UPDATE T_basis SET Art = NULL WHERE Startkm = 110"),
         1},
        {"trip moves to this vehicle",
         exec("UPDATE T_basis SET KFZid = ? WHERE Startkm = 140", {busKey}), 2},
        {"trip moves away", exec("UPDATE T_basis SET KFZid = ? WHERE Startkm = 140", {otherKey}),
         1},
        {"processed mark taken back", exec("UPDATE T_basis SET bearbeitet = 0 WHERE Startkm = 130"),
         2},
        {"other columns change", exec("UPDATE T_basis SET Ort = 'Bonn', Startkm = Startkm + 1"), 2},
        {"waiting trip deleted", exec("DELETE FROM T_basis WHERE Startkm = 111"), 1},
        {"processed trips deleted", exec("DELETE FROM T_basis WHERE bearbeitet <> 0"), 1},
        {"everything deleted", exec("DELETE FROM T_basis"), 0},
    };
    for (const Step& step : steps) {
        step.change();
        // Checking after every step lets the step's text name the kind of change that a trigger
        // misses.
        EXPECT_EQ(mismatches(), 0) << step.what;
        EXPECT_EQ(WaitingRawTripCount(bus), step.busWaiting) << step.what;
    }
}

TEST_F(SchemaUpdateTest, DatabaseWithoutTheKeptCountsGetsThemFilledWhenOpened) {
    std::map<QString, QString> delivered;
    // Keeps the definitions the delivered database has, so that what the update creates can be
    // compared with them.
    for (const auto& [type, name] : kCountSchema) {
        delivered[name] = definition(type, name);
        ASSERT_FALSE(delivered[name].isEmpty()) << name.toStdString();
    }
    // Only 100 (D) and 110 (no kind) wait for the bus. 120 is a marked point and 130 is processed,
    // and the last two belong to no bus key.
    addRaw(busKey, "D", 0, 100);
    addRaw(busKey, QVariant(), 0, 110);
    addRaw(busKey, "M", 0, 120);
    addRaw(busKey, "D", -1, 130);
    addRaw(otherKey, "U", 0, 140);
    addRaw(QString(), "D", 0, 150);
    // As an earlier version left it: no table, no triggers; a trip stored after.
    for (const auto& [type, name] : kCountSchema)
        gConnection->exec(QStringLiteral("DROP %1 %2").arg(type.toUpper(), name));
    // Stored while no trigger exists, so only a fill on opening can count it. The expected 3 is
    // 100, 110 and 160.
    addRaw(busKey, "D", 0, 160);
    reopen();
    for (const auto& [type, name] : kCountSchema)
        EXPECT_EQ(definition(type, name), delivered[name]) << name.toStdString();
    EXPECT_EQ(mismatches(), 0);
    EXPECT_EQ(WaitingRawTripCount(bus), 3);

    // What an interrupted change left (the table without a trigger) is made anew.
    gConnection->exec(QStringLiteral("DROP TRIGGER TR_basis_wartend_update"));
    // Without the update trigger, the kept count stays at 3 while only 2 trips wait, hence one
    // mismatch.
    gConnection->exec(QStringLiteral("UPDATE T_basis SET bearbeitet = -1 WHERE Startkm = 100"));
    EXPECT_EQ(mismatches(), 1);
    reopen();
    EXPECT_EQ(mismatches(), 0);
    EXPECT_EQ(WaitingRawTripCount(bus), 2);
    // Opening again leaves the counts as they are.
    gConnection->exec(QStringLiteral("UPDATE T_basis_wartend SET Anzahl = 99 WHERE KFZid = ?"),
                      {busKey});
    // 99 surviving the reopen shows that nothing is recounted while all four objects are present,
    // unlike after the trigger was dropped.
    reopen();
    EXPECT_EQ(WaitingRawTripCount(bus), 99);
}

TEST_F(SchemaUpdateTest, WithoutTheKeptCountsTheWaitingTripsAreCounted) {
    addRaw(busKey, "D", 0, 100);
    addRaw(busKey, "M", 0, 110);
    addRaw(busKey, QVariant(), 0, 120);
    // A file that cannot get the table (opened read-only) stays usable.
    for (const auto& [type, name] : kCountSchema)
        gConnection->exec(QStringLiteral("DROP %1 %2").arg(type.toUpper(), name));
    // query_only makes this same handle refuse writes, so OpenDatabase cannot create the objects.
    // gWaitingCountKept stays false and the trips are counted directly: 2, from 100 (D) and 120
    // (no kind).
    gConnection->exec(QStringLiteral("PRAGMA query_only = 1"));
    OpenDatabase(); // the same engine handle, which refuses every write
    EXPECT_FALSE(gWaitingCountKept);
    EXPECT_EQ(WaitingRawTripCount(bus), 2);
    gConnection->exec(QStringLiteral("PRAGMA query_only = 0"));
    // With writes allowed again, reopening creates and fills the kept counts, and the result is
    // the same 2.
    reopen();
    EXPECT_TRUE(gWaitingCountKept);
    EXPECT_EQ(WaitingRawTripCount(bus), 2);
}

TEST_F(SchemaUpdateTest, BulkInsertThatFailsLeavesTriggerAndCountsAsTheyWere) {
    addRaw(busKey, "D", 0, 100);
    const QString trigger = definition(QStringLiteral("trigger"), kWaitingCountInsertTrigger);
    try {
        db::Transaction transaction(*gConnection);
        WaitingCountPause pause(*gConnection);
        // While the pause exists, the insert trigger is absent from the schema.
        EXPECT_TRUE(definition(QStringLiteral("trigger"), kWaitingCountInsertTrigger).isEmpty());
        addRaw(busKey, "D", 0, 110);
        pause.wrote(busKey);
        // Fails after the write, inside the transaction's scope, so the transaction is destroyed
        // without commit.
        throw db::DbError(QStringLiteral("Datenträger voll"));
    } catch (const db::DbError&) {
    }
    // After the failure the trigger has its old definition again, and the row at 110 is gone, so
    // the bus counts 1. The insert after that counting 2 shows the trigger works again.
    EXPECT_EQ(definition(QStringLiteral("trigger"), kWaitingCountInsertTrigger), trigger);
    EXPECT_EQ(mismatches(), 0);
    EXPECT_EQ(WaitingRawTripCount(bus), 1);
    addRaw(busKey, "D", 0, 120);
    EXPECT_EQ(WaitingRawTripCount(bus), 2);
}

namespace {

class SchemaUpdateOnEngineTest : public testsupport::EngineTest {};

} // namespace

TRAVIO_ON_BOTH_ENGINES(SchemaUpdateOnEngineTest);

// A logbook set up today, in the file or on a server, is opened with its
// counts read from where its triggers keep them.
TEST_P(SchemaUpdateOnEngineTest, CurrentLogbookIsOpenedWithItsKeptCounts) {
    const auto waiting = [&] {
        // Reads the kept count for the key directly from the table, not through
        // WaitingRawTripCount.
        return scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid = '7 - A'").toInt();
    };
    connection.exec("INSERT INTO T_basis (KFZid, Art, bearbeitet) VALUES ('7 - A', 'D', 0)");
    // The row stored before the update is counted by it: 1. The second insert is counted by the
    // trigger: 2.
    EXPECT_TRUE(UpdateSchema(connection));
    EXPECT_EQ(waiting(), 1);
    connection.exec("INSERT INTO T_basis (KFZid, Art, bearbeitet) VALUES ('7 - A', 'D', 0)");
    EXPECT_EQ(waiting(), 2);
    EXPECT_EQ(scalar(kWaitingCountMismatches).toInt(), 0);
}
