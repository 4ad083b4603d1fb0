/*
 * Drives the database compaction and repair window. Each test prepares the delivered database in
 * the working directory, queues the message it expects, clicks the start button and then inspects
 * the file. A successful run must shrink the file and keep its data, password, indexes, triggers,
 * sequence values and journal head. A missing file, a file held by another connection, a wrong
 * password, damage or a broken journal chain must each bring its message and leave the file byte
 * for byte as it was. No run may leave the temporary copy or its journal behind.
 */
#include "kompaktor/KompaktorFenster.h"

#include "app/global.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "kompaktor/ApplicationSetup.h"
#include "kompaktor/Compactor.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/WaitingCount.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// The success message, queued before each run that must succeed.
const QString kDone = QStringLiteral("Die Datenbank wurde repariert und komprimiert");

// A working directory with the delivered database that kompaktor finds
// there; travio does not hold it unless a test opens it.
class KompaktorTest : public testsupport::WorkDirTest {
protected:
    // Travio's hold on the file is let go before the window is built, so the tool finds the file
    // free.
    void SetUp() override {
        WorkDirTest::SetUp();
        releaseDatabase();
        window = std::make_unique<TForm1>(dialogs);
        window->show();
        // The window must be exposed before its native handle's title can be read in the caption
        // test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        WorkDirTest::TearDown();
    }
    // Replaces the global connection with an unopened one and drops the shared engine handle, so
    // nothing in the test process keeps the file open.
    static void releaseDatabase() {
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }
    QString database() const { return path(kDatabaseFileName); }
    // The temporary copy's name beside the database; tests check that it and its -journal file are
    // gone after each run.
    QString temp() const { return path("TEMP" + kDatabaseFileName); }
    // Counts in the working database with the default password unless another is given; the
    // password test expects nullopt when the given password no longer opens the file.
    std::optional<qint64> count(const char* sql, const QString& password = "Lemk") const {
        return countIn(database(), sql, password);
    }
    // Clicks Start; each test queues the message it expects before calling this.
    void start() { QTest::mouseClick(window->Button1, Qt::LeftButton); }

    std::unique_ptr<TForm1> window;
};

TEST_F(KompaktorTest, CompactsIntoTheSameFileWithTheSamePasswordAndData) {
    EXPECT_EQ(window->windowTitle(), "Travio Datenbank-Komprimierung und Reparatur");
    EXPECT_TRUE(window->Label1->wordWrap());
    EXPECT_EQ(window->Button1->accessibleName(), "Start");
    // Many entries, most of them deleted again: free space to reclaim.
    ASSERT_TRUE(execIn(
        database(), "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<20000) "
                    "INSERT INTO T_vemo (KFZ, Bemerkung) SELECT 1, printf('%0200d', x) FROM c;"
                    "DELETE FROM T_vemo WHERE ID > 1000;"));
    const qint64 before = QFileInfo(database()).size();
    const auto entries = count("SELECT count(*) FROM T_vemo");
    const auto lastId = count("SELECT seq FROM sqlite_sequence WHERE name='T_vemo'");
    ASSERT_EQ(entries, 1000);

    dialogs.expectMessage(kDone);
    start();
    // With most of the added remarks deleted, the compacted file must come out smaller than a
    // quarter of its earlier size.
    EXPECT_LT(QFileInfo(database()).size(), before / 4);
    EXPECT_EQ(count("SELECT count(*) FROM T_vemo"), entries);
    EXPECT_EQ(count("SELECT count(*) FROM T_KFZ"), 1);
    EXPECT_EQ(count("SELECT seq FROM sqlite_sequence WHERE name='T_vemo'"), lastId)
        << "new entries go on numbering after the deleted ones";
    // The compacted file must have as many indexes as the delivered one.
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type='index'"),
              countIn(testsupport::deliveredDatabase(),
                      "SELECT count(*) FROM sqlite_master WHERE type='index'"));
    EXPECT_FALSE(QFile::exists(temp()));
    EXPECT_FALSE(QFile::exists(temp() + "-journal"));
    // A second run in the same session works on the file as it is now.
    ASSERT_TRUE(execIn(database(), "DELETE FROM T_vemo WHERE ID > 500"));
    dialogs.expectMessage(kDone);
    start();
    // 500 entries remain after the second deletion, so the second run worked on the file as
    // changed since the first run.
    EXPECT_EQ(count("SELECT count(*) FROM T_vemo"), 500);
    // travio opens it again.
    OpenDatabase();
    EXPECT_EQ(rowCount("T_vemo"), 500);
}

TEST_F(KompaktorTest, KeepsTheWaitingCountsAndTheirTriggers) {
    // A card's raw trips, some of them entered, most of them deleted again.
    ASSERT_TRUE(execIn(database(),
                       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<3000) "
                       "INSERT INTO T_basis (KFZid, Art, bearbeitet, Startkm) "
                       "SELECT '7 - Bus', CASE WHEN x % 10 = 0 THEN 'M' ELSE 'D' END, "
                       "CASE WHEN x % 3 = 0 THEN -1 ELSE 0 END, x FROM c;"
                       "DELETE FROM T_basis WHERE Startkm > 300;"));
    const char* waiting = "SELECT Anzahl FROM T_basis_wartend WHERE KFZid = '7 - Bus'";
    // Rows with Startkm up to 300 remain. The 180 are those with bearbeitet 0 and kind D, numbers
    // divisible neither by 3 nor by 10: 200 numbers are not divisible by 3, less the 20 multiples
    // of 10 among them.
    ASSERT_EQ(count(waiting), 180);
    dialogs.expectMessage(kDone);
    start();
    EXPECT_EQ(count(waiting), 180);
    EXPECT_EQ(count(kWaitingCountMismatches), 0);
    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type='trigger'"),
              countIn(testsupport::deliveredDatabase(),
                      "SELECT count(*) FROM sqlite_master WHERE type='trigger'"));
    // The triggers still count what is stored and entered after.
    ASSERT_TRUE(execIn(database(), "INSERT INTO T_basis (KFZid, Art, bearbeitet) "
                                   "VALUES ('7 - Bus', 'D', 0);"
                                   "UPDATE T_basis SET bearbeitet = -1 WHERE Startkm <= 2;"));
    // The new waiting row adds 1, and marking Startkm 1 and 2, both of kind D and waiting, takes
    // away 2: 180 + 1 - 2 = 179, so the triggers still work after the run.
    EXPECT_EQ(count(waiting), 179);
    EXPECT_EQ(count(kWaitingCountMismatches), 0);
}

TEST_F(KompaktorTest, WithoutDatabaseSaysSoAndDoesNothing) {
    ASSERT_TRUE(QFile::remove(database()));
    dialogs.expectMessage("Datenbank nicht gefunden!");
    start();
    // The missing file is reported and no other dialog follows.
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_FALSE(QFile::exists(temp()));
}

TEST_F(KompaktorTest, LeftoverTemporaryFileIsRemovedFirst) {
    // Junk bytes stand in for a temporary copy and its journal; the run must remove both and still
    // succeed.
    QFile leftover(temp());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write(QByteArray(10000, 'x'));
    leftover.close();
    QFile journal(temp() + "-journal");
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, 'j'));
    journal.close();
    dialogs.expectMessage(kDone);
    start();
    EXPECT_FALSE(QFile::exists(temp()));
    EXPECT_FALSE(QFile::exists(temp() + "-journal"));
    // The vehicle table shows that the database itself came through.
    EXPECT_EQ(count("SELECT count(*) FROM T_KFZ"), 1);
}

TEST_F(KompaktorTest, WindowSystemGetsTheCaptionAlone) {
    kompaktor::setUpApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), "Travio DB-Tool");
    // On X11 Qt appends a display name that the program set to every title
    // it hands the window system; one that was not set follows the name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Sonde");
    // Reading the display name while a probe name is set shows whether a display name was ever
    // set, since an unset one follows the application name.
    const QString displayName = QGuiApplication::applicationDisplayName();
    // The application name is restored before the checks.
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(displayName, "Sonde") << "a display name is set and appended to the window title";
    ASSERT_NE(window->windowHandle(), nullptr);
    // The window system gets the caption with nothing appended.
    EXPECT_EQ(window->windowHandle()->title(), "Travio Datenbank-Komprimierung und Reparatur");
}

TEST_F(KompaktorTest, RefusedWithTheEnginesMessageWhileTravioHoldsTheDatabase) {
    // Another program holds the file the way travio's connection does.
    sqlite3* travio = openKeyedFile(database(), SQLITE_OPEN_READWRITE, "Lemk");
    ASSERT_NE(travio, nullptr);
    // In EXCLUSIVE locking mode the lock taken by BEGIN EXCLUSIVE is kept after COMMIT, so this
    // handle goes on holding the file; the insert adds a second vehicle.
    ASSERT_EQ(sqlite3_exec(travio,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT; "
                           "INSERT INTO T_KFZ (KZuFzg, AnfKM) VALUES ('B-XY 1, Kombi', 0)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The file's bytes before the run, or empty if the file cannot be read.
    const QByteArray before = [&] {
        QFile f(database());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialogs.expectMessage("database is locked\n\nDie Datenbank wird gerade benutzt, meist von "
                          "Travio. Beenden Sie Travio");
    start();
    EXPECT_EQ(dialogs.calls().at(0).icon, platform::Icon::Error);
    QFile after(database());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The refused run changed no byte.
    EXPECT_EQ(after.readAll(), before);
    EXPECT_FALSE(QFile::exists(temp()));
    sqlite3_close_v2(travio);
    // Once the holder has closed, its insert is present: the delivered vehicle plus the new one.
    EXPECT_EQ(count("SELECT count(*) FROM T_KFZ"), 2);
}

TEST_F(KompaktorTest, UsesThePasswordSettingSharedWithTravio) {
    // The file is rekeyed so that the password in travio.ini no longer opens it.
    ASSERT_TRUE(rekey(database(), "Lemk", "Geheim 7"));
    dialogs.expectMessage("file is encrypted or is not a database\n\nDie Datei travio.mdb lässt "
                          "sich mit dem Passwort aus travio.ini nicht öffnen");
    start();
    // The failed run left the file readable with its new password.
    EXPECT_EQ(count("SELECT count(*) FROM T_KFZ", "Geheim 7"), 1);

    QSettings(path("travio.ini"), QSettings::IniFormat).setValue("Datenbank/Passwort", "Geheim 7");
    dialogs.expectMessage(kDone);
    start();
    EXPECT_EQ(count("SELECT count(*) FROM T_KFZ", "Geheim 7"), 1);
    // After the second run the file still opens only with the new password.
    EXPECT_EQ(count("SELECT count(*) FROM T_KFZ", "Lemk"), std::nullopt);
}

TEST_F(KompaktorTest, DamagedDatabaseIsReportedAndLeftAsItWas) {
    ASSERT_TRUE(execIn(
        database(), "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<3000) "
                    "INSERT INTO T_vemo (KFZ, Bemerkung) SELECT 1, printf('%0100d', x) FROM c;"));
    QFile file(database());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // 3000 bytes in the middle of the file are overwritten to damage it.
    ASSERT_TRUE(file.seek(file.size() / 2));
    file.write(QByteArray(3000, '\x33'));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray damaged = file.readAll();
    file.close();

    // Any message text is accepted here; its content is checked after the run.
    dialogs.expectMessage();
    start();
    const QString text = dialogs.messages().value(0);
    EXPECT_TRUE(
        text.contains("Spielen Sie in Travio unter „Datensicherung“ eine Sicherung zurück."))
        << text.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The damaged file is left exactly as it was.
    EXPECT_EQ(file.readAll(), damaged);
    EXPECT_FALSE(QFile::exists(temp()));
}

// The journal of the file as travio would verify it; the file is let go again.
struct JournalSeen {
    bool present = false;
    // The journal's head, whose id and hash are compared before and after a run.
    db::journal::Head head;
    qint64 records = 0;
    // True when the check finds the journal unchanged.
    bool verifies = false;
};

// The connection lives in its own scope so that it closes before the shared handle is dropped,
// leaving the file free for the tool.
JournalSeen journalIn(const QString& file) {
    JournalSeen seen;
    {
        db::Connection connection;
        connection.open(file, QStringLiteral("Lemk"));
        seen.present = db::journal::hasJournal(connection);
        seen.head = db::journal::readHead(connection);
        const db::journal::CheckResult result = db::journal::checkJournal(connection);
        seen.records = result.records;
        seen.verifies = result.unchanged();
    }
    db::Connection::dropSharedHandle();
    return seen;
}

TEST_F(KompaktorTest, KeepsTheJournalWithItsHeadAndItStillVerifies) {
    // Free space to reclaim, in a list the journal does not keep.
    ASSERT_TRUE(execIn(database(), "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                                   "WHERE x<3000) INSERT INTO T_Orte (Bezeichnung) "
                                   "SELECT printf('Ort %05d', x) FROM c;"
                                   "DELETE FROM T_Orte WHERE Bezeichnung LIKE 'Ort %';"));
    // Taken before the run: the journal must be present and must verify, with a head whose id is
    // positive.
    const JournalSeen before = journalIn(database());
    ASSERT_TRUE(before.present);
    ASSERT_TRUE(before.verifies);
    ASSERT_GT(before.head.id, 0);

    dialogs.expectMessage(kDone);
    start();
    const JournalSeen after = journalIn(database());
    EXPECT_TRUE(after.present) << "travio would take the logbook over a second time";
    // The head, the record count and the verification must all come through compaction unchanged.
    EXPECT_EQ(after.head.id, before.head.id);
    EXPECT_EQ(after.head.hash, before.head.hash);
    EXPECT_EQ(after.records, before.records);
    EXPECT_TRUE(after.verifies);
}

TEST_F(KompaktorTest, RefusesToWriteACopyWhoseJournalChainIsBrokenAndLeavesTheFile) {
    // A record of the journal rewritten with a bare engine tool.
    ASSERT_TRUE(execIn(database(),
                       "DROP TRIGGER TR_Journal_kein_update;"
                       "UPDATE T_Journal SET Zeit = '2020-01-01 00:00:00' WHERE ID = 1;"));
    // The bytes of the file with the rewritten journal record, compared with the file after the
    // refused run.
    QFile file(database());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray broken = file.readAll();
    file.close();

    dialogs.expectMessage("Das Journal des Fahrtenbuchs lässt sich nicht bestätigen");
    start();
    // The refusal is the only dialog shown; it names the menu entry for checking the logbook and
    // says the file is unchanged.
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].icon, platform::Icon::Error);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("„Extras“ / „Fahrtenbuch prüfen“"));
    EXPECT_TRUE(dialogs.calls()[0].text.contains("travio.mdb ist unverändert"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
    EXPECT_FALSE(QFile::exists(temp()));
}

} // namespace
