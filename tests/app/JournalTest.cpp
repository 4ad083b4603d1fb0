// Every write of logbook data leaves its record in the hash-chained journal,
// and the verification names each change made behind the program's back
// through the bare engine API.
#include "db/Journal.h"
#include "admin/OptionValues.h"
#include "app/DBAccess.h"
#include "app/JournalStart.h"
#include "app/global.h"
#include "card/ImportStore.h"
#include "db/JournalCheck.h"
#include "entry/TripStore.h"
#include "masterdata/DriverStore.h"
#include "masterdata/VehicleStore.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/WorkDir.h"

#include <gtest/gtest.h>

namespace {

using db::journal::Finding;
using Kind = db::journal::Finding::Kind;

const QString kBus = QStringLiteral("AB-C 1, Bus");

// A statement on the program's own engine handle, as any SQLite tool with the
// password would run it; the values are bound.
void behindTheProgram(const char* sql, const QVariantList& values = {}) {
    // The statement runs on the engine handle the program itself holds, so the change lands in the
    // same file the journal describes without passing through any store that would append a
    // record.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(gConnection->raw(), sql, -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(gConnection->raw());
    // Placeholders are numbered from 1 in SQLite, hence i + 1. Only strings are bound as text;
    // every other value, including a fraction, is bound as a 64-bit integer through toLongLong().
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].typeId() == QMetaType::QString) {
            const QByteArray text = values[i].toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because the
            // QByteArray holding them goes out of scope at the end of each pass of the loop.
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i + 1, values[i].toLongLong());
        }
    }
    // Each statement is expected to finish in a single step with SQLITE_DONE, so only writes and
    // DDL fit here, never a SELECT that yields rows.
    const int rc = sqlite3_step(stmt);
    // The statement is finalized before the assertion, so it is released even when the step failed
    // and the assertion returns early.
    sqlite3_finalize(stmt);
    // A failed ASSERT inside this void helper only returns from the helper, so callers that go on
    // must test HasFatalFailure() themselves.
    ASSERT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(gConnection->raw());
}

// Shared helpers for the journal tests; every query runs on the global connection that the work
// directory fixture opens.
class JournalBase : public testsupport::WorkDirTest {
protected:
    qint64 records() { return scalar("SELECT COUNT(*) FROM T_Journal").toLongLong(); }
    // Counts the records of one action, matched on the exact text stored in Vorgang.
    qint64 recordsOf(const QString& action) {
        return scalar("SELECT COUNT(*) FROM T_Journal WHERE Vorgang=?", {action}).toLongLong();
    }
    // Runs the full verification of the journal against the current tables on the global
    // connection.
    static db::journal::CheckResult check() { return db::journal::checkJournal(*gConnection); }
    // Joins the text of each finding into one message so that a failed expectation shows every
    // change at once.
    static std::string texts(const db::journal::CheckResult& result) {
        QStringList lines;
        for (const Finding& finding : result.findings)
            lines << finding.text;
        return lines.join('\n').toStdString();
    }
    // A fresh Connection takes the global's place and the shared handle is dropped before
    // OpenDatabase(), so the file is read again as at program start, including whatever first-open
    // work it does.
    static void reopen() {
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
        OpenDatabase();
    }
};

using DeliveredJournalTest = JournalBase;

// The delivered database has no journal until it is first opened; the fixture's open builds it
// from the rows already present.
TEST_F(DeliveredJournalTest, DeliveredDatabaseGetsItsJournalAtFirstOpenAndVerifies) {
    // A user_version of 1 marks a file whose journal has been started.
    EXPECT_EQ(scalar("PRAGMA user_version").toInt(), 1);
    // The sample vehicle and its opening entry.
    EXPECT_EQ(records(), 2);
    // Both first records are takeovers of existing rows, not writes made by the program.
    EXPECT_EQ(recordsOf(db::journal::kTakenOver), 2);

    const db::journal::CheckResult result = check();
    EXPECT_TRUE(result.unchanged());
    EXPECT_EQ(result.records, 2);
    EXPECT_EQ(result.entries, 1);
    // The head is the hash of the newest record, here record 2.
    EXPECT_EQ(result.head, scalar("SELECT Hash FROM T_Journal WHERE ID=2").toByteArray());

    reopen();
    // A second open finds user_version 1 and the journal in place, so no further takeover records
    // are added.
    EXPECT_EQ(records(), 2) << "a database with its journal is taken over once only";
}

// Builds a file in the older layout: T_vemo without the Erfasst column, no T_Journal, plus one
// extra entry and one raw trip.
TEST_F(DeliveredJournalTest, OlderFileIsTakenOverWithItsRowsAndGetsTheRecordingTime) {
    const QString older = path("older.mdb");
    ASSERT_TRUE(QFile::copy(testsupport::deliveredDatabase(), older));
    // The copy keeps the delivered file's permissions, so it is made readable and writable by its
    // owner before SQL is run in it.
    QFile::setPermissions(older, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The logbook table as it was before entries had their recording time.
    ASSERT_TRUE(execIn(older, "CREATE TABLE T_alt (ID INTEGER PRIMARY KEY AUTOINCREMENT, KFZ "
                              "INTEGER, AbDat DATETIME, AnDat DATETIME, km_ab INTEGER, km_an "
                              "INTEGER, Start INTEGER, Ziel INTEGER, Art INTEGER, Zweck INTEGER, "
                              "Kategorie INTEGER, Fahrer INTEGER, Bemerkung TEXT);"
                              "INSERT INTO T_alt SELECT ID, KFZ, AbDat, AnDat, km_ab, km_an, "
                              "Start, Ziel, Art, Zweck, Kategorie, Fahrer, Bemerkung FROM T_vemo;"
                              "DROP TABLE T_vemo; ALTER TABLE T_alt RENAME TO T_vemo;"
                              "DROP TABLE T_Journal;"
                              "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Art) VALUES "
                              "(1, '2004-02-01 08:00:00', '2004-02-01 09:00:00', 15000, 15040, 4);"
                              "INSERT INTO T_basis (KFZid, Startzeit, Startkm, Ort) VALUES "
                              "('7 - Bus', '2004-02-03 08:00:00', 100, 'O''Hara');"));
    // The global connection is replaced and the shared handle dropped first, so no open handle
    // holds the database file while it is removed and replaced.
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    ASSERT_TRUE(QFile::remove(path(kDatabaseFileName)));
    ASSERT_TRUE(QFile::rename(older, path(kDatabaseFileName)));
    // This open takes the old file over: it adds the Erfasst column and writes one record for each
    // existing row.
    OpenDatabase();

    // The statement only succeeds once the takeover has added the recording-time column.
    EXPECT_NO_THROW(gConnection->exec("SELECT Erfasst FROM T_vemo"));
    // Vehicle, two entries, one raw trip, the one record each.
    EXPECT_EQ(records(), 4);
    const db::journal::CheckResult result = check();
    EXPECT_TRUE(result.unchanged()) << result.findings.front().text.toStdString();
    EXPECT_EQ(result.entries, 2);
}

// On a file that already has its journal, StartJournal returns false and never calls the progress
// callback.
TEST_F(DeliveredJournalTest, TakingOverReportsItsProgressAndLeavesAJournalledFileAlone) {
    std::vector<std::pair<qint64, qint64>> steps;
    EXPECT_FALSE(StartJournal(*gConnection, [&](qint64 d, qint64 t) { steps.emplace_back(d, t); }));
    EXPECT_TRUE(steps.empty());
}

// Databases written by earlier versions hold these hashes: a faster hashing
// must compute them byte for byte.
TEST(JournalRecordTest, RecordHashAndCardDigestKeepTheirStoredForm) {
    // The arguments are the record's number, time, action, table, row, content text and previous
    // hash; the first record chains to kFirstPrevious.
    const QByteArray first = db::journal::recordHash(
        1, "2026-01-02 03:04:05", QStringLiteral("übernommen").toUtf8(), "T_vemo", 42,
        "1,'2026-03-02 08:00:00',NULL,'O''Hara'", db::journal::kFirstPrevious);
    // The expected hex strings are stored values fixed by earlier databases; any change to the
    // hashing input or format breaks them.
    EXPECT_EQ(first, "aa57b85f7ae102f15e918cd596a75b36a0b2b12dddf48d4845f398382396c808");
    // The second record chains to the first one's hash and uses a negative row number and an empty
    // content text.
    EXPECT_EQ(db::journal::recordHash(2, "2026-01-02 03:04:06", "Karte eingelesen", "T_basis", -7,
                                      "", first),
              "bb66d0cffff1786080bfb1d8ac8577c191bbc7c0c1763b9fd157c57b3c805e08");

    // The digest takes typed fields row by row; endRow closes each row, and rows() counts the
    // closed ones.
    db::journal::RowsDigest digest;
    digest.row().addText("CARD");
    digest.row().addInt(1);
    digest.row().addNull();
    digest.endRow();
    digest.row().addText(QStringLiteral("Bäcker's").toUtf8());
    digest.row().addInt(-2);
    digest.endRow();
    EXPECT_EQ(digest.rows(), 2);
    EXPECT_EQ(digest.hex(), "76aad48c9f0157e3a99f98390b5906d6fbebd872c75b5e659ab2bbc10ba097f0");
}

// A logbook of an earlier version large enough for the long runs of
// records (several progress steps, the hash index built after the records),
// with vehicles that have several records each.
TEST_F(DeliveredJournalTest, ALargeTakenOverLogbookVerifiesAndStillNamesChangesAtItsEnd) {
    // 20000 added entries are enough for several progress steps during takeover and verification.
    constexpr qint64 kAdded = 20000;
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    // The rows are written through execIn while no connection holds the file, with ?1 bound to
    // kAdded; each added entry gets a time i hours after the base.
    ASSERT_TRUE(
        execIn(path(kDatabaseFileName),
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
               "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Art, Bemerkung) "
               "SELECT 1, datetime('2010-01-01 08:00:00', '+' || i || ' hours'), "
               "datetime('2010-01-01 08:30:00', '+' || i || ' hours'), 15000 + i, 15001 + i, 4, "
               "'Fahrt ' || i || ' bei O''Neill' FROM n;"
               "UPDATE T_vemo SET km_an = km_an + 0.5 WHERE ID = 2;"
               "DROP TABLE T_Journal; PRAGMA user_version = 0;",
               QStringLiteral("Lemk"), kAdded));
    gConnection = std::make_shared<db::Connection>();
    // The file is opened directly rather than through OpenDatabase so that StartJournal can be
    // called here with a progress callback.
    gConnection->open(DatabasePath(), DatabasePassword(gWorkDir));

    std::vector<std::pair<qint64, qint64>> started;
    ASSERT_TRUE(
        StartJournal(*gConnection, [&](qint64 d, qint64 t) { started.emplace_back(d, t); }));
    const qint64 entries = kAdded + 1; // and the sample vehicle's opening entry
    ASSERT_GT(started.size(), 2u);
    // The last progress step reports done equal to total: 20001 entries plus the one vehicle gives
    // 20002 rows taken over.
    EXPECT_EQ(started.back(), std::make_pair(entries + 1, entries + 1));
    // Each record holds the text the engine's quote() gives, a fraction included.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Journal j JOIN T_vemo r ON r.ID = "
                                    "j.Zeile WHERE j.Tabelle = ? AND j.Inhalt = %1")
                         .arg(db::journal::contentExpression(db::journal::kEntries)),
                     {db::journal::kEntries}),
              entries);
    // The hash index must exist after takeover, even though it is built only after the records are
    // written.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='IX_Journal_Hash'"), 1)
        << "the hashes are found by their index again";
    // This write adds one more record for vehicle 1, so the journal holds entries + 2 records.
    TDataBase(clock).UpdateInspection(1, 30000, "01.06.2026");

    std::vector<std::pair<qint64, qint64>> checked;
    db::journal::CheckResult result = db::journal::checkJournal(
        *gConnection, [&](qint64 d, qint64 t) { checked.emplace_back(d, t); });
    EXPECT_TRUE(result.unchanged()) << texts(result);
    EXPECT_EQ(result.entries, entries);
    // 20001 entry records, one vehicle record and the inspection record give entries + 2.
    EXPECT_EQ(result.records, entries + 2);
    ASSERT_GT(checked.size(), 2u);
    // Progress must never go back, and every step must report the same total.
    for (std::size_t i = 1; i < checked.size(); ++i) {
        EXPECT_LE(checked[i - 1].first, checked[i].first);
        EXPECT_EQ(checked[i].second, checked.back().second);
    }
    EXPECT_EQ(checked.back().first, checked.back().second);
    // The first 16 hex digits of the head name the current state, which the journal must report as
    // contained.
    EXPECT_EQ(db::journal::checkState(*gConnection, QString::fromLatin1(result.head.left(16))),
              db::journal::StateCheck::Contained);

    // The last entry is the one the recursive insert added with i = 20000.
    const qint64 last = scalar("SELECT MAX(ID) FROM T_vemo").toLongLong();
    // The new remark differs from the stored one, so it is reported as a changed entry.
    behindTheProgram("UPDATE T_vemo SET Bemerkung=? WHERE ID=?", {"Fahrt 20000 ", last});
    // With the sample entry at ID 1, the deleted row holds i = 10000; 08:00 plus 10000 hours falls
    // on 22.02.2011, the date checked below.
    behindTheProgram("DELETE FROM T_vemo WHERE ID=?", {last - kAdded / 2});
    // The vehicle as it was before its last record.
    behindTheProgram("UPDATE T_KFZ SET InspKM=? WHERE ID=?", {0, 1});
    result = check();
    ASSERT_EQ(result.findings.size(), 3u) << texts(result);
    // The findings are expected with vehicles before entries, and entries in ascending row order:
    // the deleted row before the changed last one.
    const std::tuple<Kind, QString, qint64> expected[] = {
        {Kind::Changed, db::journal::kVehicles, 1},
        {Kind::Deleted, db::journal::kEntries, last - kAdded / 2},
        {Kind::Changed, db::journal::kEntries, last}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result.findings[i].kind, std::get<0>(expected[i])) << texts(result);
        EXPECT_EQ(result.findings[i].table, std::get<1>(expected[i]));
        EXPECT_EQ(result.findings[i].row, std::get<2>(expected[i]));
    }
    // The row is gone, so its date can only come from the content stored in its record.
    EXPECT_EQ(result.findings[1].date, "22.02.2011") << "the deleted entry's date, from its record";
}

// A logbook with one write of each kind the program makes.
class JournalTest : public JournalBase {
protected:
    // One write of each kind is made here, in order: vehicle, inspection, card import, trip with
    // raw trip, drivers, card assignment, options, and a second vehicle that is closed.
    void SetUp() override {
        JournalBase::SetUp();
        // A fatal failure in the base setup leaves no database to write to, so the rest of the
        // setup is skipped.
        if (HasFatalFailure())
            return;
        TDataBase data(clock);
        // Card number 7 ties the bus to the raw trips, whose key CardVehicleKey(7, kBus) is the
        // one kBusKey spells out.
        bus = data.InsertVehicle(kBus, "01.03.2026", 1000, 0, "01.01.2026", kCardInput, 7);
        data.UpdateInspection(bus, 20000, "01.06.2026");

        card::ImportData import;
        for (int i = 0; i < 3; ++i) {
            card::ImportTrip trip;
            // Raw trips start on 2, 3 and 4 March at 08:00; each lasts 1800 seconds, that is 30
            // minutes, and covers 20 km: 1000 to 1020, 1020 to 1040, 1040 to 1060.
            trip.startRaw = testsupport::CardFileBuilder::cardSeconds(
                QDateTime(QDate(2026, 3, 2 + i), QTime(8, 0)));
            trip.endRaw = trip.startRaw + 1800;
            trip.startKm = 1000 + 20 * i;
            trip.endKm = trip.startKm + 20;
            trip.key = import.texts.intern(CardVehicleKey(7, kBus));
            trip.place = import.texts.intern(QStringLiteral("Bäcker's Lager"));
            trip.kind = 'G';
            import.trips.push_back(trip);
        }
        // Storing the three raw trips leaves a single kCardImported record, not one per trip.
        card::StoreTrips(import, "CARD-1", clock);
        // The raw trip IDs are taken as consecutive from here: firstRaw is 2 March, firstRaw + 1
        // is 3 March.
        firstRaw = scalar("SELECT MIN(ID) FROM T_basis").toLongLong();

        entry::TripStore store(*gConnection);
        entry::LogbookEntry e;
        e.vehicleId = bus;
        e.departure = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
        e.arrival = QDateTime(QDate(2026, 3, 2), QTime(8, 30));
        e.departureKm = 1000;
        e.arrivalKm = 1020;
        e.kind = 4;
        e.purpose = e.category = 1;
        // A new driver typed into the trip, and one already known.
        e.driver = store.idOfName(entry::NameList::Fahrer, "Paula");
        // The lookup ignores case, so "paula" finds the driver just created instead of creating a
        // second one.
        ASSERT_EQ(store.idOfName(entry::NameList::Fahrer, "paula"), e.driver);
        {
            // The entry and the raw trip it consumes are committed together, so both records land
            // in a single transaction.
            db::Transaction transaction(*gConnection);
            entryId = store.insertEntry(e);
            ASSERT_TRUE(store.markRawTripProcessed(firstRaw));
            transaction.commit();
        }

        int driver = 0;
        ASSERT_EQ(masterdata::insertDriver(*gConnection, "Erika", "", &driver),
                  masterdata::DriverChange::Done);
        ASSERT_EQ(masterdata::updateDriver(*gConnection, driver, "Erika Muster", "neu"),
                  masterdata::DriverChange::Done);
        // Assigning a card to a driver not yet known also creates that driver, the third
        // kDriverCreated record.
        ASSERT_TRUE(card::AssignCardDriver("CARD-2", "Max"));
        const int max = int(scalar("SELECT Fahrer FROM T_CF WHERE CF='CARD-2'").toLongLong());
        // Deleting the driver also removes the card assignment, which leaves its own
        // kCardAssignmentDeleted record.
        ASSERT_EQ(masterdata::deleteDriver(*gConnection, max), masterdata::DriverChange::Done);
        admin::writeOptions(*gConnection, {true, false, 10, 100});
        // The second vehicle is the last row of T_KFZ, which the LastVehicleDeleted case relies
        // on.
        const int van =
            data.InsertVehicle("AB-C 2, Kombi", "01.01.2026", 0, 0, "01.01.2026", 0, -1);
        masterdata::closeVehicle(van);
    }

    int bus = 0;
    qint64 firstRaw = 0;
    qint64 entryId = 0;
};

TEST_F(JournalTest, EveryWriteOfTheProgramLeavesItsRecordAndTheLogbookVerifies) {
    namespace j = db::journal;
    // Counts follow the setup: two vehicles with two opening entries, three drivers created
    // (Paula, Erika, Max), and one record for every other action.
    const std::pair<QString, qint64> expected[] = {{j::kVehicleCreated, 2},
                                                   {j::kOpeningEntry, 2},
                                                   {j::kInspectionChanged, 1},
                                                   {j::kCardImported, 1},
                                                   {j::kTripSaved, 1},
                                                   {j::kRawTripProcessed, 1},
                                                   {j::kDriverCreated, 3},
                                                   {j::kDriverChanged, 1},
                                                   {j::kCardAssigned, 1},
                                                   {j::kDriverDeleted, 1},
                                                   {j::kCardAssignmentDeleted, 1},
                                                   {j::kOptionsChanged, 1},
                                                   {j::kVehicleClosed, 1}};
    for (const auto& [action, count] : expected)
        EXPECT_EQ(recordsOf(action), count) << action.toStdString();

    const j::CheckResult result = check();
    EXPECT_TRUE(result.unchanged()) << texts(result);
    EXPECT_EQ(result.records, records());
    // Four entries: the sample opening entry, the two new opening entries and the saved trip.
    EXPECT_EQ(result.entries, 4);

    // The saved entry and the opening entries carry the time they were recorded.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_vemo WHERE Erfasst IS NOT NULL"), 3);
}

// One change behind the program and the single finding it must produce; date and vehicle are the
// texts the finding should show, empty where none is expected.
struct Tampering {
    const char* name;
    const char* sql;
    QVariantList values; // :entry, :raw placeholders are bound by position
    Kind kind;
    QString date;
    QString vehicle;
};

// gtest calls PrintTo to show a parameter, so failures print the case name instead of raw bytes.
void PrintTo(const Tampering& tampering, std::ostream* out) {
    *out << tampering.name;
}

class JournalTamperTest : public JournalTest, public ::testing::WithParamInterface<Tampering> {};

TEST_P(JournalTamperTest, VerificationNamesTheChange) {
    const Tampering& t = GetParam();
    QVariantList values;
    for (const QVariant& v : t.values) {
        // Only the marker strings are replaced; numbers and other texts never compare equal to
        // them and are passed on unchanged.
        if (v.toString() == "entry")
            values << entryId;
        else if (v.toString() == "raw")
            values << firstRaw;
        else if (v.toString() == "raw+1")
            values << firstRaw + 1;
        else
            values << v;
    }
    // behindTheProgram cannot end the test by itself, so a fatal failure there is checked before
    // verifying.
    behindTheProgram(t.sql, values);
    if (HasFatalFailure())
        return;

    const db::journal::CheckResult result = check();
    ASSERT_EQ(result.findings.size(), 1u)
        << (result.findings.empty() ? std::string("no finding")
                                    : result.findings[1].text.toStdString());
    const Finding& finding = result.findings.front();
    EXPECT_EQ(finding.kind, t.kind) << finding.text.toStdString();
    EXPECT_EQ(finding.date, t.date) << finding.text.toStdString();
    EXPECT_EQ(finding.vehicle, t.vehicle) << finding.text.toStdString();
    EXPECT_FALSE(finding.text.isEmpty());
}

// The key that raw trips carry for the bus: card number 7 and its plate.
const QString kBusKey = QStringLiteral("7 - AB-C 1, Bus");

// "raw" is the processed raw trip of 2 March; "raw+1" is the one of 3 March that is still waiting.
INSTANTIATE_TEST_SUITE_P(
    Changes, JournalTamperTest,
    ::testing::Values(Tampering{"EntryChanged",
                                "UPDATE T_vemo SET km_an=? WHERE ID=?",
                                {1120, "entry"},
                                Kind::Changed,
                                "02.03.2026",
                                kBus},
                      Tampering{"EntryDeleted",
                                "DELETE FROM T_vemo WHERE ID=?",
                                {"entry"},
                                Kind::Deleted,
                                "02.03.2026",
                                kBus},
                      Tampering{
                          "EntryInserted",
                          "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Art) SELECT ID, "
                          "'2026-03-05 10:00:00', '2026-03-05 11:00:00', 1020, 1090, 4 FROM T_KFZ "
                          "WHERE KZuFzg=?",
                          {kBus},
                          Kind::WithoutRecord,
                          "05.03.2026",
                          kBus},
                      Tampering{"VehicleChanged",
                                "UPDATE T_KFZ SET AnfKM=? WHERE KZuFzg=?",
                                {900, kBus},
                                Kind::Changed,
                                "",
                                kBus},
                      Tampering{"LastVehicleDeleted",
                                "DELETE FROM T_KFZ WHERE KZuFzg=?",
                                {"AB-C 2, Kombi"},
                                Kind::Deleted,
                                "",
                                "AB-C 2, Kombi"},
                      Tampering{"ImportedRawTripChanged",
                                "UPDATE T_basis SET Startkm=? WHERE ID=?",
                                {1021, "raw+1"},
                                Kind::Changed,
                                "02.03.2026",
                                kBusKey},
                      Tampering{"ImportedRawTripDeleted",
                                "DELETE FROM T_basis WHERE ID=?",
                                {"raw+1"},
                                Kind::Deleted,
                                "",
                                ""},
                      Tampering{"WaitingRawTripMarkedProcessed",
                                "UPDATE T_basis SET bearbeitet=? WHERE ID=?",
                                {-1, "raw+1"},
                                Kind::Changed,
                                "03.03.2026",
                                kBusKey},
                      Tampering{"ProcessedRawTripSetWaitingAgain",
                                "UPDATE T_basis SET bearbeitet=? WHERE ID=?",
                                {0, "raw"},
                                Kind::Changed,
                                "02.03.2026",
                                kBusKey},
                      Tampering{"RawTripInserted",
                                "INSERT INTO T_basis (KFZid, Startzeit, Startkm) VALUES (?, "
                                "'2026-03-09 07:00:00', 5000)",
                                {kBusKey},
                                Kind::WithoutRecord,
                                "09.03.2026",
                                kBusKey}),
    [](const ::testing::TestParamInfo<Tampering>& info) { return std::string(info.param.name); });

TEST_F(JournalTest, TheJournalRefusesToBeRewrittenAndARewriteBreaksTheChain) {
    // Triggers refuse every update and delete of journal records through the program, and the
    // refused attempts leave the chain intact.
    EXPECT_THROW(gConnection->exec("UPDATE T_Journal SET Inhalt='' WHERE ID=3"), db::DbError);
    EXPECT_THROW(gConnection->exec("DELETE FROM T_Journal WHERE ID=3"), db::DbError);
    EXPECT_TRUE(check().unchanged());

    // Only after the update trigger is dropped can record 3 be rewritten; its hash then no longer
    // matches, and the break is reported at that record.
    behindTheProgram("DROP TRIGGER TR_Journal_kein_update");
    behindTheProgram("UPDATE T_Journal SET Zeit=? WHERE ID=?", {"2020-01-01 00:00:00", 3});
    const db::journal::CheckResult result = check();
    ASSERT_EQ(result.findings.size(), 1u);
    EXPECT_EQ(result.findings[0].kind, Kind::ChainBroken);
    EXPECT_EQ(result.findings[0].row, 3);
}

TEST_F(JournalTest, AValueOfAnotherKindIsComparedAsTheEngineWritesIt) {
    // Adding 0.5 turns the stored arrival km into a real value, which differs from the integer
    // text recorded for it.
    behindTheProgram("UPDATE T_vemo SET km_an=km_an+0.5 WHERE ID=?", {entryId});
    const db::journal::CheckResult changed = check();
    ASSERT_EQ(changed.findings.size(), 1u) << texts(changed);
    EXPECT_EQ(changed.findings[0].kind, Kind::Changed);
    EXPECT_EQ(changed.findings[0].row, entryId);

    // Recorded as it is now, the fraction verifies.
    db::journal::appendRow(*gConnection, db::journal::kTripSaved, db::journal::kEntries, entryId);
    EXPECT_TRUE(check().unchanged()) << texts(check());
}

TEST_F(JournalTest, ARecordThatCannotBeWrittenFailsTheWholeWrite) {
    // The trigger makes every journal insert fail, so any store write that appends a record fails
    // too.
    behindTheProgram("CREATE TRIGGER TR_refuse BEFORE INSERT ON T_Journal BEGIN "
                     "SELECT RAISE(ABORT, 'voll'); END");
    const qint64 vehicles = rowCount("T_KFZ");
    const qint64 entries = rowCount("T_vemo");
    // The vehicle and its opening entry are rolled back with the failed record, leaving both
    // tables at their earlier counts.
    EXPECT_THROW(
        TDataBase(clock).InsertVehicle("AB-C 3, Lkw", "01.01.2026", 0, 0, "01.01.2026", 0, -1),
        db::DbError);
    EXPECT_EQ(rowCount("T_KFZ"), vehicles);
    EXPECT_EQ(rowCount("T_vemo"), entries);

    entry::TripStore store(*gConnection);
    EXPECT_THROW(
        {
            db::Transaction transaction(*gConnection);
            store.markRawTripProcessed(firstRaw + 1);
            transaction.commit();
        },
        db::DbError);
    // The raw trip of 3 March stays waiting, since marking it and recording it fail together.
    EXPECT_EQ(scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {firstRaw + 1}), 0);
}

TEST_F(JournalTest, AHeadHashTypedFromAnOlderPrintoutIsFound) {
    const QByteArray head = check().head;
    masterdata::closeVehicle(bus); // the logbook goes on after the printout
    // The typed state is upper case; states are matched regardless of case, and still found after
    // later records are added.
    const QString typed = QString::fromLatin1(head.left(16)).toUpper();

    EXPECT_EQ(db::journal::checkState(*gConnection, typed), db::journal::StateCheck::Contained);
    EXPECT_EQ(db::journal::checkState(*gConnection, "0123456789abcdef"),
              db::journal::StateCheck::NotFound);
    // Eight digits are too few to name a state, so the lookup reports NotFound.
    EXPECT_EQ(db::journal::checkState(*gConnection, typed.left(8)),
              db::journal::StateCheck::NotFound)
        << "too few digits to name one state";

    behindTheProgram("DROP TRIGGER TR_Journal_kein_update");
    // Rewriting the content of record 2 breaks the chain, so every state after it is reported as
    // Broken.
    behindTheProgram("UPDATE T_Journal SET Inhalt=? WHERE ID=?", {"NULL", 2});
    EXPECT_EQ(db::journal::checkState(*gConnection, typed), db::journal::StateCheck::Broken);
}

// A printout's state is no longer held unchanged once a row as recorded up
// to it is changed or deleted behind the program; a row the program
// recorded only after the printout does not touch that state.
TEST_F(JournalTest, AStateIsNoLongerContainedOnceARowOfItIsChangedBehindTheProgram) {
    // The latest entry is recorded again after the early state, so the early state holds an older
    // record of it.
    const qint64 lateId = scalar("SELECT MAX(ID) FROM T_vemo").toLongLong();
    const QString early = QString::fromLatin1(check().head.left(16));
    db::journal::appendRow(*gConnection, db::journal::kTripSaved, db::journal::kEntries, lateId);
    const QString late = QString::fromLatin1(check().head.left(16));

    behindTheProgram("UPDATE T_vemo SET km_an = km_an + 1 WHERE ID=?", {lateId});
    // Recorded again after the early state: the early state is untouched.
    EXPECT_EQ(db::journal::checkState(*gConnection, early), db::journal::StateCheck::Contained);
    // The late state holds the newest record of that row, which no longer matches the table.
    EXPECT_EQ(db::journal::checkState(*gConnection, late), db::journal::StateCheck::ChangedSince);

    const qint64 earlyId = scalar("SELECT MIN(ID) FROM T_vemo").toLongLong();
    ASSERT_NE(earlyId, lateId);
    // The earliest entry was recorded before the early state, so deleting it changes that state
    // too.
    behindTheProgram("DELETE FROM T_vemo WHERE ID=?", {earlyId});
    EXPECT_EQ(db::journal::checkState(*gConnection, early), db::journal::StateCheck::ChangedSince);
}

} // namespace
