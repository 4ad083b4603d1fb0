/*
 * Runs backup and restore on a server logbook and compares the result row for row with a local
 * copy or with the server's own tables. SetUp forces the server engine only while the base fixture
 * opens the logbook, then sets the variable back to its earlier value, and points the stored
 * backup directory at a temporary one. fillLogbook builds the shared data, and rowsOf and
 * logbookRows turn tables into comparable text. The tests drive the window or call makeBackup and
 * restoreServerLogbook directly, some with a second clerk session that writes or holds a
 * transaction meanwhile.
 */
#include "DatensicherungWindowTest.h"
#include "admin/AutoBackup.h"
#include "admin/BackupCopy.h"
#include "admin/Datensicherung.h"
#include "admin/LogbookTables.h"
#include "admin/ServerRestore.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "schema/ServerLogbookSetup.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/TestRows.h"
#include "tests/support/WaitingCount.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <thread>
#include <utility>

namespace {

const QString kBackupDone = QStringLiteral("Die Datensicherung war erfolgreich.");
const QString kRestoreDone = QStringLiteral("Die Rücksicherung war erfolgreich.");
const QString kNotRestored = QStringLiteral("Die Rücksicherung wurde nicht ausgeführt.");
const QString kPassword = QStringLiteral("Lemk");

// Every row of a table as one text per row, in ID order: the same on both
// engines for the same stored values.
QStringList rowsOf(db::Connection& connection, const QString& table) {
    // Ordering by ID makes the lists comparable across engines. Every table passed in needs an ID
    // column.
    db::Statement rows(connection, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table));
    QStringList out;
    while (rows.step()) {
        QStringList values;
        for (int i = 0; i < rows.columnCount(); ++i) {
            // Who wrote a journal record is kept by the server alone.
            if (rows.columnName(i).compare(QStringLiteral("Benutzer"), Qt::CaseInsensitive) == 0)
                continue;
            // Values are quoted, so a NULL differs from the text NULL and an empty text differs
            // from a missing value.
            values << (rows.isNull(i) ? QStringLiteral("NULL")
                                      : QString::fromUtf8(rows.utf8(i)).prepend('\'') + '\'');
        }
        out << values.join(',');
    }
    return out;
}

// One entry per table named by backup::logbookTables. Comparing two maps compares the whole
// logbook.
std::map<QString, QStringList> logbookRows(db::Connection& connection) {
    std::map<QString, QStringList> rows;
    for (const QString& table : backup::logbookTables())
        rows[table] = rowsOf(connection, table);
    return rows;
}

qint64 waitingCountMismatches(db::Connection& connection) {
    db::Statement count(connection, QString::fromLatin1(kWaitingCountMismatches));
    // Gives -1 when the query yields no row, so a failing query cannot pass as zero.
    return count.step() ? count.int64(0) : -1;
}

class ServerBackupTest : public DatensicherungWindowTest {
protected:
    void SetUp() override {
        // Skips the test where no test server is configured.
        TRAVIO_REQUIRE_TEST_SERVER();
        const QByteArray engine = qgetenv("TRAVIO_TEST_ENGINE");
        qputenv("TRAVIO_TEST_ENGINE", "server");
        DatensicherungWindowTest::SetUp();
        qputenv("TRAVIO_TEST_ENGINE", engine);
        // The server handle is only present when the base fixture opened the server engine.
        ASSERT_TRUE(server.has_value());
        ASSERT_TRUE(backupDir.isValid());
        gConnection->exec("UPDATE T_Optionen SET DS_Pfad=?", {backupDir.path() + "/"});
    }

    // A logbook of every kind of row: vehicles with entries, names, raw
    // trips waiting, processed and marked, a card, a marked point, and a
    // departure in the hour the clocks skip, each recorded in the journal.
    void fillLogbook() {
        // A server logbook is set up with the sample vehicle unrecorded.
        testsupport::recordRow("T_KFZ", 1);
        // The sample vehicle and its opening entry are recorded too, so the journal covers them.
        testsupport::recordRow("T_vemo",
                               scalar("SELECT ID FROM T_vemo WHERE KFZ = 1").toLongLong());
        const int vehicle = testsupport::addVehicle(clock, "B-XY 1, Kombi", "01.01.2024", 100);
        testsupport::addVehicle(clock, "B-XY 2, Transporter", "01.02.2024", 5000);
        testsupport::LogbookRow trip;
        trip.departure = db::datetext::wallClock(QDate(2024, 3, 31), QTime(2, 30));
        trip.arrival = db::datetext::wallClock(QDate(2024, 3, 31), QTime(3, 45));
        trip.departureKm = 100;
        trip.arrivalKm = 180;
        trip.from = "Berlin";
        trip.to = "Köln";
        trip.purpose = "Kunde 'Meier'";
        trip.driver = "Erika Mustermann";
        trip.remark = "Stau";
        testsupport::addLogbookEntry(vehicle, trip);
        // The raw rows share one card and one read-in time. Each arrival is one hour after its
        // start, with 20 km more.
        const char* insertRaw =
            "INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, Zielkm, KFZid, "
            "CF, Art, bearbeitet) VALUES ('CF1', '2024-06-01 08:00:00', ?, ?, ?, ?, ?, 1, ?, ?)";
        // One row each: unprocessed without Art, processed (-1), marked M, and one for the second
        // vehicle.
        const struct {
            const char* start;
            int km;
            const char* key;
            QVariant art;
            int processed;
        } raws[] = {
            {"2024-05-02 07:00:00", 180, "1 - B-XY 1, Kombi", QVariant(), 0},
            {"2024-05-03 07:00:00", 200, "1 - B-XY 1, Kombi", "G", -1},
            {"2024-05-04 07:00:00", 220, "1 - B-XY 1, Kombi", "M", 0},
            {"2024-05-05 07:00:00", 5000, "2 - B-XY 2, Transporter", "P", 0},
        };
        for (const auto& raw : raws) {
            gConnection->exec(insertRaw,
                              {QString::fromLatin1(raw.start), raw.km,
                               QString::fromLatin1(raw.start).replace(" 07", " 08"), raw.km + 20,
                               QString::fromLatin1(raw.key), raw.art, raw.processed});
            // Each raw row is recorded in the journal right after its insert.
            testsupport::recordRow("T_basis", gConnection->lastInsertId());
        }
        gConnection->exec("INSERT INTO T_CF (CF, Fahrer) VALUES ('CF1', ?)",
                          {testsupport::nameId("T_Fahrer", "Erika Mustermann")});
        gConnection->exec("INSERT INTO T_Merkpunkte (Zeit, KM, Bemerkung, Fahrer, KFZ) VALUES "
                          "('2024-05-04 07:30:00', 230, 'Tanken', 'Erika', '1')");
    }

    QString backUpThroughWindow() {
        dialogs.expectMessage(kBackupDone);
        click(show().BtSicherung);
        // Exactly one backup file is expected, since the window names it after the fixed clock.
        const QStringList saved = QDir(backupDir.path()).entryList({"*.sav"}, QDir::Files);
        EXPECT_EQ(saved.size(), 1);
        return QDir(backupDir.path()).filePath(saved.value(0));
    }
    void restoreThroughWindow(const QString& backup, const QString& outcome) {
        dialogs.answerOpenFile(backup);
        // The replace question is matched on part of its text.
        dialogs.answerQuestion(true, "ersetzt");
        dialogs.expectMessage(outcome);
        click(show().BtRueckSicherung);
    }

    QTemporaryDir backupDir;
};

TEST_F(ServerBackupTest, BackupOfAServerLogbookOpensAsALocalLogbookWithTheSameRows) {
    fillLogbook();
    const std::map<QString, QStringList> onServer = logbookRows(*gConnection);
    const db::journal::Head head = db::journal::readHead(*gConnection);
    const QString saved = backUpThroughWindow();
    EXPECT_TRUE(dialogs.messages().value(0).contains(
        QStringLiteral("Kopfwert des Journals: %1").arg(QString::fromLatin1(head.hash.left(16)))))
        << dialogs.messages().value(0).toStdString();
    // Encrypted with the password as a local backup, 4 KB pages.
    EXPECT_FALSE(countIn(saved, "SELECT count(*) FROM T_KFZ", "falsch").has_value());
    // The same page size as a local backup.
    EXPECT_EQ(countIn(saved, "PRAGMA cipher_page_size"), 4096);

    // Opened as the program opens a local logbook.
    QTemporaryDir local;
    ASSERT_TRUE(QFile::copy(saved, QDir(local.path()).filePath(kDatabaseFileName)));
    // From here on the program uses the copy in a local working directory, with no server logbook.
    gWorkDir = local.path();
    gServerLogbook.reset();
    OpenDatabase();
    ASSERT_FALSE(gConnection->isServer());
    for (const auto& [table, rows] : onServer)
        EXPECT_EQ(rowsOf(*gConnection, table), rows) << table.toStdString();
    EXPECT_EQ(rowsOf(*gConnection, "T_vemo").filter("'2024-03-31 02:30:00'").size(), 1)
        << "a date-time in the hour the clocks skip stays as stored";
    EXPECT_EQ(waitingCountMismatches(*gConnection), 0);
    EXPECT_EQ(scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid = '1 - B-XY 1, Kombi'"), 1);
    const db::journal::CheckResult check = db::journal::checkJournal(*gConnection);
    // findings.front() is only read for the failure text, so it is never read on success.
    EXPECT_TRUE(check.unchanged()) << check.findings.front().text.toStdString();
    EXPECT_EQ(check.head, head.hash);
    // A new row continues above the copied IDs.
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung) VALUES ('Neu')");
    // A new driver's ID lies above the number of copied driver rows, so the identity continues
    // above the copied IDs.
    EXPECT_GT(gConnection->lastInsertId(), qint64(onServer.at("T_Fahrer").size()));
}

TEST_F(ServerBackupTest, AutomaticBackupOfAServerLogbookIsMadeAsWell) {
    fillLogbook();
    clock.set(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    // runOnEnd names its file after the clock with an _auto suffix.
    AutoBackup(dialogs, clock).runOnEnd();
    const QString saved = QDir(backupDir.path()).filePath("20240603_090000_auto.sav");
    EXPECT_EQ(countIn(saved, "SELECT count(*) FROM T_Journal"),
              scalar("SELECT COUNT(*) FROM T_Journal").toLongLong());
}

// What another clerk commits while the backup runs (here: after the first
// table was read) is wholly outside it.
TEST_F(ServerBackupTest, BackupHoldsOneStateWhileAnotherClerkWrites) {
    fillLogbook();
    // Dropping the shared handle before and after opening gives the clerk a session apart from the
    // program's.
    db::Connection::dropSharedHandle(); // a session of the clerk's own
    db::Connection clerk;
    clerk.open(server->logbook());
    db::Connection::dropSharedHandle();
    const qint64 records = scalar("SELECT COUNT(*) FROM T_Journal").toLongLong();
    bool wrote = false;
    backup::Progress progress;
    // std::exchange sets wrote and returns its old value, so the clerk writes on the first
    // progress call only.
    progress.copied = [&](qint64, qint64) {
        if (std::exchange(wrote, true))
            return;
        db::Transaction transaction(clerk);
        clerk.exec("INSERT INTO T_KFZ (KZuFzg, AnfKM) VALUES ('K-LM 5, Neu', 0)");
        db::journal::appendRow(clerk, db::journal::kVehicleCreated, db::journal::kVehicles,
                               clerk.lastInsertId());
        transaction.commit();
    };
    const QString saved = QDir(backupDir.path()).filePath("sicherung.sav");
    backup::makeBackup(*gConnection, kPassword, saved, progress);
    ASSERT_TRUE(wrote);
    // The live journal has the clerk's record; the file must not.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Journal").toLongLong(), records + 1);

    db::Connection file;
    file.open(saved, kPassword, db::Connection::Access::Shared);
    EXPECT_EQ(rowsOf(file, "T_Journal").size(), records);
    const db::journal::CheckResult check = db::journal::checkJournal(file);
    // The backup's journal must still verify without the clerk's record.
    EXPECT_TRUE(check.unchanged()) << check.findings.front().text.toStdString();
}

// Restored onto a freshly set up server logbook and onto one that holds
// other rows: afterwards it holds the backup's rows and nothing else.
TEST_F(ServerBackupTest, RestoreOntoAServerLogbookReplacesAllItsRows) {
    fillLogbook();
    const QString saved = QDir(backupDir.path()).filePath("sicherung.sav");
    backup::makeBackup(*gConnection, kPassword, saved);
    const std::map<QString, QStringList> backedUp = logbookRows(*gConnection);

    // A second, empty server database set up as a new logbook.
    testsupport::ServerTestDatabase fresh(*testsupport::testServer());
    auto freshConnection = std::make_shared<db::Connection>();
    freshConnection->open(fresh.logbook());
    schema::setUpServerLogbook(*freshConnection);
    // Keeps the original connection, which gets one more vehicle and a place that the restore must
    // remove.
    std::shared_ptr<db::Connection> withOtherRows = gConnection;
    testsupport::addVehicle(clock, "M-AB 9, Limousine", "01.06.2024", 42);
    gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('Nirgendwo')");

    for (const auto& target : {freshConnection, withOtherRows}) {
        gConnection = target;
        restoreThroughWindow(saved, kRestoreDone);
        std::map<QString, QStringList> restored = logbookRows(*gConnection);
        QStringList& journal = restored["T_Journal"];
        // Exactly one record more than the backup: the restore's own.
        ASSERT_EQ(journal.size(), backedUp.at("T_Journal").size() + 1);
        EXPECT_TRUE(journal.takeLast().contains(db::journal::kRestored));
        EXPECT_EQ(restored, backedUp);
        EXPECT_EQ(waitingCountMismatches(*gConnection), 0);
        EXPECT_EQ(scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid = ?",
                         {"2 - B-XY 2, Transporter"}),
                  1);
        const db::journal::CheckResult check = db::journal::checkJournal(*gConnection);
        EXPECT_TRUE(check.unchanged()) << check.findings.front().text.toStdString();
        // The identities continue above the restored rows.
        const qint64 vehicle = testsupport::addVehicle(clock, "HH-X 1, Neu", "01.07.2024", 10);
        // On both targets the next vehicle ID follows the backup's vehicles, although the second
        // target held one more.
        EXPECT_EQ(vehicle, backedUp.at("T_KFZ").size() + 1);
        EXPECT_TRUE(db::journal::checkJournal(*gConnection).unchanged());
    }
    // Puts the original connection back for the fixture's teardown.
    gConnection = withOtherRows;
}

// A restore while another clerk's save is still open waits for it and then
// replaces the logbook whole: the clerk's vehicle goes with the old rows, and
// no record of it is left in the journal.
TEST_F(ServerBackupTest, RestoreWaitsForAnotherClerksSaveAndLeavesNoMix) {
    fillLogbook();
    const QString saved = QDir(backupDir.path()).filePath("sicherung.sav");
    backup::makeBackup(*gConnection, kPassword, saved);
    const std::map<QString, QStringList> backedUp = logbookRows(*gConnection);
    db::Connection::dropSharedHandle(); // a session of the clerk's own
    db::Connection clerk;
    clerk.open(server->logbook());
    db::Connection::dropSharedHandle();

    // The transaction stays open, so its locks stand in the restore's way.
    auto save = std::make_unique<db::Transaction>(clerk);
    clerk.exec("INSERT INTO T_KFZ (KZuFzg, AnfKM) VALUES ('K-LM 5, Neu', 0)");
    db::journal::appendRow(clerk, db::journal::kVehicleCreated, db::journal::kVehicles,
                           clerk.lastInsertId());
    std::optional<QString> failure;
    // Run on its own thread, because the restore blocks until the clerk commits.
    std::thread restore([&] {
        try {
            backup::restoreServerLogbook(saved, *gConnection, kPassword);
        } catch (const backup::BackupError& error) {
            // A BackupError is caught and stored, so the test can report its message after the
            // join.
            failure = error.message();
        }
    });
    // The restore holds off until the save is over.
    const bool waiting = QTest::qWaitFor([&] {
        db::Statement blocked(clerk, "SELECT COUNT(*) FROM pg_locks WHERE NOT granted");
        return blocked.step() && blocked.int64(0) > 0;
    });
    // Committing and releasing the save lets the blocked restore go on.
    save->commit();
    save.reset();
    restore.join();
    // Checked only after the join, so the thread is always joined.
    ASSERT_TRUE(waiting);
    ASSERT_FALSE(failure.has_value()) << failure->toStdString();

    std::map<QString, QStringList> restored = logbookRows(*gConnection);
    ASSERT_FALSE(restored["T_Journal"].isEmpty());
    restored["T_Journal"].removeLast(); // the restore's record
    EXPECT_EQ(restored, backedUp);
    EXPECT_TRUE(db::journal::checkJournal(*gConnection).unchanged());
}

// A backup of a version without the journal gets one on the way, so that
// the server logbook verifies after the restore.
TEST_F(ServerBackupTest, BackupWithoutJournalIsRestoredWithOne) {
    fillLogbook();
    const QString saved = QDir(backupDir.path()).filePath("alt.sav");
    backup::makeBackup(*gConnection, kPassword, saved);
    // Setting user_version to 0 makes the file look like a schema without a journal.
    ASSERT_TRUE(execIn(saved, "DROP TABLE T_Journal; PRAGMA user_version = 0;"));
    const QStringList vehicles = rowsOf(*gConnection, "T_KFZ");

    restoreThroughWindow(saved, kRestoreDone);
    EXPECT_EQ(rowsOf(*gConnection, "T_KFZ"), vehicles);
    // Each restored vehicle gets one taken-over record.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Journal WHERE Vorgang = ? AND Tabelle = 'T_KFZ'",
                     {db::journal::kTakenOver})
                  .toLongLong(),
              vehicles.size());
    EXPECT_TRUE(db::journal::checkJournal(*gConnection).unchanged());
}

// Refused before or in the middle of replacing the rows: the server logbook
// keeps every row, and its journal still refuses to be emptied.
TEST_F(ServerBackupTest, FailingRestoreLeavesTheServerLogbookAsItWas) {
    fillLogbook();
    const QString good = QDir(backupDir.path()).filePath("gut.sav");
    backup::makeBackup(*gConnection, kPassword, good);
    testsupport::addVehicle(clock, "M-AB 9, Limousine", "01.06.2024", 42);
    // The extra vehicle makes the live logbook differ from the backup, so a partial replacement
    // would show.
    const std::map<QString, QStringList> before = logbookRows(*gConnection);

    const struct {
        const char* name;
        const char* change; // made in a copy of the good backup
        const char* reason;
    } cases[] = {
        // Its rows after those of T_KFZ, which are replaced by then.
        {"kaputte_zeile", "UPDATE T_vemo SET km_an = 'viel' WHERE ID = 2", "integer"},
        {"kaputte_kette",
         "DROP TRIGGER TR_Journal_kein_update; UPDATE T_Journal SET Vorher = 'x' WHERE ID = 3",
         "Journal der Sicherung"},
        {"kein_fahrtenbuch", "DROP TABLE T_Fahrer", "keine brauchbare Datensicherung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case copies the good backup under its own name and changes that copy.
        const QString broken = QDir(backupDir.path()).filePath(QString(c.name) + ".sav");
        ASSERT_TRUE(QFile::copy(good, broken));
        ASSERT_TRUE(execIn(broken, c.change));
        restoreThroughWindow(broken, kNotRestored);
        // The last message is the outcome of this case.
        const QString message = dialogs.messages().value(dialogs.messages().size() - 1);
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_TRUE(message.contains("Das Fahrtenbuch auf dem Server ist unverändert."));
        // After every refusal the server logbook holds exactly its rows from before.
        EXPECT_EQ(logbookRows(*gConnection), before);
    }
    // The journal still refuses TRUNCATE after the failed restores.
    EXPECT_THROW(gConnection->exec("TRUNCATE T_Journal"), db::DbError);
    EXPECT_TRUE(db::journal::checkJournal(*gConnection).unchanged());
}

// A clerk who may write the logbook but does not own it cannot empty it.
TEST_F(ServerBackupTest, RestoreByAClerkWhoDoesNotOwnTheLogbookIsRefused) {
    fillLogbook();
    const QString saved = QDir(backupDir.path()).filePath("sicherung.sav");
    backup::makeBackup(*gConnection, kPassword, saved);
    gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('Danach')");
    const std::map<QString, QStringList> before = logbookRows(*gConnection);

    db::ServerLogbook clerk = server->logbook();
    clerk.user = "travio_h5_sachbearbeiter";
    clerk.password = "Geheim-123";
    gConnection->exec("SELECT set_config('travio.rolle', ?, false), "
                      "set_config('travio.passwort', ?, false)",
                      {clerk.user, clerk.password});
    // The role gets every right on the tables and sequences, but it does not own them.
    gConnection->exec("DO $$ BEGIN "
                      "EXECUTE format('DROP ROLE IF EXISTS %I', current_setting('travio.rolle')); "
                      "EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', "
                      "current_setting('travio.rolle'), current_setting('travio.passwort')); "
                      "EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), "
                      "current_setting('travio.rolle')); "
                      "EXECUTE format('GRANT ALL ON ALL TABLES IN SCHEMA public TO %I', "
                      "current_setting('travio.rolle')); "
                      "EXECUTE format('GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %I', "
                      "current_setting('travio.rolle')); END $$");
    std::shared_ptr<db::Connection> owner = gConnection;
    {
        auto asClerk = std::make_shared<db::Connection>();
        asClerk->open(clerk);
        gConnection = asClerk;
        // The refusal must name ownership as the reason.
        restoreThroughWindow(saved, kNotRestored);
        EXPECT_TRUE(dialogs.messages().value(0).contains("Eigentümer"))
            << dialogs.messages().value(0).toStdString();
        EXPECT_EQ(logbookRows(*gConnection), before);
        // Switched back to the owner before the clerk's connection goes out of scope.
        gConnection = owner;
    }
    db::Connection::dropSharedHandle();
    // Drops what the role owns and then the role, so the next run can create it again.
    gConnection->exec("DO $$ BEGIN "
                      "EXECUTE format('DROP OWNED BY %I', current_setting('travio.rolle')); "
                      "EXECUTE format('DROP ROLE %I', current_setting('travio.rolle')); END $$");
}

} // namespace
