/*
 * Drives the backup window through clicks on the test's open logbook. The fixture's dialog stub
 * has each question, chooser answer and expected message scripted before the click that triggers
 * it. Each test shows a fresh window through show(), presses one of its buttons, then checks three
 * things: the files in a temporary backup directory, the stored directory option, and the rows the
 * program now works on. SetUp routes ErrorReporter to the same stub and stores backupDir with a
 * trailing separator, so backups land there unless a test stores another path.
 */
#include "admin/Datensicherung.h"

#include "DatensicherungWindowTest.h"
#include "ReadOnlyDirectory.h"
#include "SecondProcess.h"
#include "admin/BackupCopy.h"
#include "admin/BackupLeftovers.h"
#include "app/ErrorReporter.h"
#include "app/global.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/TestRows.h"
#include "tests/support/WaitingCount.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Texts handed to the dialog stub's expectMessage. kCopyFailed is expected both when a file cannot
// be written and when the user declines to replace one.
const QString kBackupDone = QStringLiteral("Die Datensicherung war erfolgreich.");
const QString kRestoreDone = QStringLiteral("Die Rücksicherung war erfolgreich.");
const QString kCopyFailed = QStringLiteral("Fehler beim Kopieren");
const QString kNotRestored = QStringLiteral("Die Rücksicherung wurde nicht ausgeführt.");
// The fixture's clock: 3 June 2024, 09:00:00.
const QString kBackupName = QStringLiteral("20240603_090000.sav");

// Opens another database file and counts its vehicles. It gives -1 when countIn yields no value,
// so a file that cannot be read fails any comparison with a real count.
int vehiclesIn(const QString& file) {
    return int(countIn(file, "SELECT count(*) FROM T_KFZ").value_or(-1));
}

class DatensicherungTest : public DatensicherungWindowTest {
protected:
    // The reporter is pointed at the stub only after the base fixture has set it up. The directory
    // is stored with a trailing "/" because that is the form the window shows and the tests
    // compare.
    void SetUp() override {
        DatensicherungWindowTest::SetUp();
        ErrorReporter::setDialogs(&dialogs);
        ASSERT_TRUE(backupDir.isValid());
        storeDirectory(backupDir.path() + "/");
    }
    // Unhooks the reporter before the base fixture resets the window and the database, so nothing
    // reports into the stub after it is torn down.
    void TearDown() override {
        ErrorReporter::setDialogs(nullptr);
        DatensicherungWindowTest::TearDown();
    }

    // Writes the backup directory option straight into the options table, past the window. An
    // empty text is used below for no directory chosen.
    void storeDirectory(const QString& dir) {
        gConnection->exec("UPDATE T_Optionen SET DS_Pfad=?", {dir});
    }
    QString storedDirectory() { return scalar("SELECT DS_Pfad FROM T_Optionen").toString(); }
    void addVehicle(const QString& name) {
        gConnection->exec("INSERT INTO T_KFZ (KZuFzg, AnfKM) VALUES (?, 0)", {name});
    }
    int vehicles() { return rowCount("T_KFZ"); }

    // Path of a file in backupDir. By default it is the name a window backup gets at the fixture's
    // fixed clock.
    QString backupPath(const QString& name = kBackupName) const {
        return QDir(backupDir.path()).filePath(name);
    }
    // A backup of the database as it is now, through the window.
    QString backUp() {
        // The success message is scripted before the click. The returned path is the one the
        // window is expected to write, not one it reports.
        dialogs.expectMessage(kBackupDone);
        click(show().BtSicherung);
        return backupPath();
    }

    QTemporaryDir backupDir;
};

TEST_F(DatensicherungTest, BackupIsACheckedCopyOfTheOpenDatabaseNamedAfterItsTime) {
    addVehicle("B-XY 1, Kombi");
    TF_Datensicherung& w = show();
    EXPECT_EQ(w.windowTitle(), "Datensicherung");
    EXPECT_EQ(w.EDSVerz->text(), backupDir.path() + "/");
    EXPECT_FALSE(w.EDSVerz->isEnabled());
    ASSERT_TRUE(w.BtSicherung->isEnabled());

    dialogs.expectMessage(kBackupDone);
    click(w.BtSicherung);
    // The first message must carry the full path of the written backup.
    EXPECT_TRUE(dialogs.messages().value(0).contains(backupPath())) << "names the file";
    // Copied while this program holds the database, opens with the password.
    EXPECT_EQ(vehiclesIn(backupPath()), 2);
    EXPECT_EQ(countIn(backupPath(), "SELECT count(*) FROM T_vemo"), rowCount("T_vemo"));
    // No partial file is left beside a finished backup.
    EXPECT_FALSE(QFile::exists(backup::partFile(backupPath())));
    EXPECT_FALSE(w.isVisible());
    // The program goes on working on its database.
    addVehicle("B-XY 2, Kombi");
    EXPECT_EQ(vehicles(), 3);
}

TEST_F(DatensicherungTest, BackupMessageNamesTheJournalHeadTheBackupHolds) {
    // A journalled vehicle moves the journal head past its first entry.
    testsupport::addVehicle(clock, "B-XY 1, Kombi", "01.01.2024", 100);
    const QString database = backUp();
    const QString message = dialogs.messages().value(0);

    db::Connection backup;
    // Opened separately, in shared mode, while the program still holds its own database.
    backup.open(database, "Lemk", db::Connection::Access::Shared);
    const db::journal::Head head = db::journal::readHead(backup);
    ASSERT_GT(head.id, 1);
    // The backup's head hash equals the live one, since nothing was written between the copy and
    // this read.
    ASSERT_EQ(head.hash, db::journal::readHead(*gConnection).hash);
    // The message shows the first 16 characters of the head hash and the head id as the number of
    // entries.
    const QString expected = QStringLiteral("Kopfwert des Journals: %1 (%2 Einträge)")
                                 .arg(QString::fromLatin1(head.hash.left(16)))
                                 .arg(head.id);
    EXPECT_TRUE(message.contains(expected)) << message.toStdString();
    EXPECT_TRUE(message.contains("Fahrtenbuch prüfen")) << "tells what the value is for";
}

TEST_F(DatensicherungTest, SecondBackupInTheSameSecondAsksBeforeReplacing) {
    // With the clock fixed, the next backup gets the same file name as this one.
    const QString first = backUp();
    addVehicle("B-XY 1, Kombi");

    // Declining the replace question fails the copy. The first backup keeps its single vehicle and
    // the window stays open.
    dialogs.answerQuestion(false, "bereits vorhanden");
    dialogs.expectMessage(kCopyFailed);
    click(show().BtSicherung);
    EXPECT_EQ(vehiclesIn(first), 1);
    EXPECT_TRUE(window->isVisible());

    // Accepting overwrites the first backup, which now holds both vehicles.
    dialogs.answerQuestion(true, "bereits vorhanden");
    dialogs.expectMessage(kBackupDone);
    click(window->BtSicherung);
    EXPECT_EQ(vehiclesIn(first), 2);
    ASSERT_GE(dialogs.calls().size(), 2u);
    // The recorded call at index 1 must be a question whose default answer is No.
    EXPECT_TRUE(dialogs.calls()[1].defaultNo);
}

TEST_F(DatensicherungTest, BackupThatCannotBeWrittenSaysSoAndLeavesTheWindowOpen) {
    // A subdirectory that does not exist. Nothing may appear in backupDir, not even the
    // subdirectory.
    storeDirectory(backupDir.path() + "/fehlt/");
    dialogs.expectMessage(kCopyFailed);
    click(show().BtSicherung);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs.messages().value(0).contains("fehlt"));
    // The failure is reported with the error icon.
    EXPECT_EQ(dialogs.calls().at(0).icon, platform::Icon::Error);
    EXPECT_TRUE(QDir(backupDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DatensicherungTest, BackupAndRestoreKeepTheDatabaseLockedForOtherPrograms) {
    const QString database = path(kDatabaseFileName);
    // isLockedForOthers tries the file from a second process. The lock must hold before, after the
    // copy, and after the restore reopens the database.
    ASSERT_TRUE(secondprocess::isLockedForOthers(database));
    const QString saved = backUp();
    EXPECT_TRUE(secondprocess::isLockedForOthers(database)) << "after the backup";

    dialogs.answerOpenFile(saved);
    // The replace confirmation must name the chosen backup file.
    dialogs.answerQuestion(true, kBackupName);
    dialogs.expectMessage(kRestoreDone);
    click(show().BtRueckSicherung);
    EXPECT_TRUE(secondprocess::isLockedForOthers(database)) << "after the restore";
}

TEST_F(DatensicherungTest, BackupWithoutDirectoryAsksForOneAndKeepsIt) {
    // With no stored directory, the backup button first asks for one.
    storeDirectory("");
    TF_Datensicherung& w = show();
    // Cancelling the chooser makes no backup anywhere.
    dialogs.answerDirectory("");
    click(w.BtSicherung);
    EXPECT_EQ(dialogs.calls().at(0).title, TF_Datensicherung::kChooseDirectoryTitle);
    // The working directory must get neither a backup nor a partial file, on this attempt or the
    // next.
    EXPECT_TRUE(QDir(testDir.path()).entryList({"*.sav*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(w.isVisible());

    dialogs.answerDirectory(backupDir.path());
    dialogs.expectMessage(kBackupDone);
    click(w.BtSicherung);
    EXPECT_EQ(vehiclesIn(backupPath()), 1);
    EXPECT_TRUE(dialogs.messages().value(0).contains(backupPath()));
    EXPECT_TRUE(QDir(testDir.path()).entryList({"*.sav*"}, QDir::Files).isEmpty());
    // The chosen directory is stored, with one trailing separator, once a backup is made through
    // it.
    EXPECT_EQ(storedDirectory(), backupDir.path() + "/");
}

TEST_F(DatensicherungTest, ReadOnlyDirectoryIsNamedAsTheReason) {
    ReadOnlyDirectory readOnly;
    // Skipped where neither a read-only mount nor a permission change could be made.
    if (!readOnly.usable())
        GTEST_SKIP() << "no read-only directory can be made here";
    storeDirectory(readOnly.path() + "/");
    dialogs.expectMessage(kCopyFailed);
    click(show().BtSicherung);
    const QString text = dialogs.messages().value(0);
    EXPECT_TRUE(text.contains("In das Verzeichnis „" + readOnly.path() +
                              "/“ für die "
                              "Datensicherung kann nicht geschrieben werden"))
        << text.toStdString();
    // The reason names the directory, never the name of a partial file.
    EXPECT_FALSE(text.contains(".part")) << text.toStdString();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DatensicherungTest, LeftoversOfKilledBackupsGoAtTheNextBackupAndAtStart) {
    const QDir dir(backupDir.path());
    // Leftovers are partial files named like a manual or an automatic backup. The others differ in
    // name pattern or extension and must survive.
    const QStringList leftovers{"20240101_120000.sav.part", "20240102_120000_auto.sav.part"};
    const QStringList others{"20240101_120000.sav", "notiz.sav.part", "2024_12.sav.part",
                             "20240101_120000.sav.part.alt"};
    // Writes one byte so the placed file exists and is not empty.
    auto place = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    for (const QString& name : leftovers + others)
        ASSERT_TRUE(place(dir.filePath(name)));
    // One that another program (another logbook backing up here) is writing.
    const QString busy = dir.filePath("20240103_120000.sav.part");
    // Holder keeps the file open from a second process. A partial file still in use must not be
    // removed.
    secondprocess::Holder holder(busy);
    ASSERT_TRUE(holder.held());

    // Only the next backup is made here; it alone must clear the leftovers.
    backUp();
    for (const QString& name : leftovers)
        EXPECT_FALSE(dir.exists(name)) << name.toStdString();
    for (const QString& name : others)
        EXPECT_TRUE(dir.exists(name)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(busy));

    // At program start: the killed restore's copy beside the database too.
    for (const QString& name : leftovers)
        ASSERT_TRUE(place(dir.filePath(name)));
    // At start the restore's partial copy beside the database counts as a leftover, while the .alt
    // file beside it does not.
    const QString restorePart = backup::partFile(path(kDatabaseFileName));
    ASSERT_TRUE(place(restorePart));
    ASSERT_TRUE(place(path("travio.mdb.alt")));
    backup::removeLeftoversAtStart();
    EXPECT_FALSE(QFile::exists(restorePart));
    EXPECT_TRUE(QFile::exists(path("travio.mdb.alt")));
    for (const QString& name : leftovers)
        EXPECT_FALSE(dir.exists(name)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(busy));
    // Clearing leftovers at start must not release the lock on the open database.
    EXPECT_TRUE(secondprocess::isLockedForOthers(path(kDatabaseFileName)));
}

TEST_F(DatensicherungTest, ChosenDirectoryEndsWithOneSeparatorAndIsStoredOnlyBySchliessen) {
    struct Case {
        QString answer;
        QString shown;
    };
    const QString dir = backupDir.path();
    for (const Case& c :
         {Case{dir, dir + "/"}, Case{dir + "/", dir + "/"}, Case{"/", "/"}, Case{"", dir + "/"}}) {
        SCOPED_TRACE(c.answer.toStdString());
        TF_Datensicherung& w = show();
        dialogs.answerDirectory(c.answer);
        click(w.BtAendern);
        EXPECT_EQ(w.EDSVerz->text(), c.shown);
        // Every case must have gone through the directory chooser with its title.
        EXPECT_EQ(dialogs.calls().back().title, TF_Datensicherung::kChooseDirectoryTitle);
    }
    // Closed by the window's own close: the directory is not stored.
    dialogs.answerDirectory(dir + "/anders");
    click(window->BtAendern);
    // The window's own close drops the chosen directory.
    window->close();
    EXPECT_EQ(storedDirectory(), dir + "/");
    // "Schliessen" stores it, and the window shows it next time.
    show();
    dialogs.answerDirectory(dir + "/anders");
    click(window->BtAendern);
    // btSchliessen stores the directory with one trailing separator and hides the window.
    click(window->btSchliessen);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedDirectory(), dir + "/anders/");
    window->show();
    EXPECT_EQ(window->EDSVerz->text(), dir + "/anders/");
}

TEST_F(DatensicherungTest, RestoreReplacesTheDatabaseAndTheProgramWorksOnTheRestoredData) {
    const QString saved = backUp();
    // Added after the backup, so the restore must bring the count from 2 back to 1.
    addVehicle("B-XY 1, Kombi");
    ASSERT_EQ(vehicles(), 2);

    TF_Datensicherung& w = show();
    dialogs.answerOpenFile(saved);
    dialogs.answerQuestion(true, kBackupName);
    dialogs.expectMessage(kRestoreDone);
    click(w.BtRueckSicherung);
    // The chooser starts in the backup directory.
    EXPECT_EQ(dialogs.calls().at(1).title, "Datensicherung zurücksichern");
    EXPECT_EQ(dialogs.calls().at(1).text, backupDir.path() + "/");
    // Unlike a backup, a finished restore leaves the window open.
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(gConnection->isOpen());
    EXPECT_EQ(vehicles(), 1);
    EXPECT_FALSE(QFile::exists(backup::partFile(path(kDatabaseFileName))));
    // The restore copies from the backup and leaves the backup file unchanged.
    EXPECT_EQ(vehiclesIn(saved), 1) << "the backup itself stays as it was";

    // A backup after the restore copies the restored database from gWorkDir.
    addVehicle("B-XY 2, Kombi");
    // One second on the fixed clock gives the next backup a new name, so no replace question comes
    // up.
    clock.advance(1000);
    dialogs.expectMessage(kBackupDone);
    click(w.BtSicherung);
    EXPECT_EQ(vehiclesIn(backupPath("20240603_090001.sav")), 2);
}

TEST_F(DatensicherungTest, BackupOfAnEarlierVersionIsRestoredAndGetsTheWaitingCounts) {
    const QString saved = backUp();
    // Written by a version without the kept counts: table and triggers missing.
    ASSERT_TRUE(execIn(saved, "DROP TABLE T_basis_wartend;"
                              "DROP TRIGGER TR_basis_wartend_insert;"
                              "DROP TRIGGER TR_basis_wartend_update;"
                              "DROP TRIGGER TR_basis_wartend_delete;"
                              "INSERT INTO T_basis (KFZid, Art, bearbeitet) VALUES "
                              "('7 - Bus', 'D', 0), ('7 - Bus', 'M', 0), ('7 - Bus', NULL, 0);"));

    TF_Datensicherung& w = show();
    dialogs.answerOpenFile(saved);
    dialogs.answerQuestion(true, kBackupName);
    dialogs.expectMessage(kRestoreDone);
    click(w.BtRueckSicherung);
    ASSERT_TRUE(gConnection->isOpen());
    // Three unprocessed raw rows were added, yet the rebuilt count is 2. Not every such row counts
    // as waiting.
    EXPECT_EQ(scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid='7 - Bus'").toInt(), 2);
    // The mismatch query must find nothing once the restore has rebuilt the counts.
    EXPECT_EQ(scalar(kWaitingCountMismatches).toInt(), 0);
}

TEST_F(DatensicherungTest, BackupWithoutJournalGetsOneAndTheRestoreIsRecorded) {
    const QString saved = backUp();
    // Written by a version without the journal.
    ASSERT_TRUE(execIn(saved, "DROP TABLE T_Journal; PRAGMA user_version = 0;"));

    TF_Datensicherung& w = show();
    dialogs.answerOpenFile(saved);
    dialogs.answerQuestion(true, kBackupName);
    dialogs.expectMessage(kRestoreDone);
    click(w.BtRueckSicherung);
    ASSERT_TRUE(gConnection->isOpen());
    db::Recordset last =
        gConnection->query("SELECT Vorgang, Inhalt FROM T_Journal ORDER BY ID DESC LIMIT 1");
    EXPECT_EQ(last["Vorgang"].asString(), db::journal::kRestored);
    // Inhalt holds the backup's file name in single quotes, without its directory.
    EXPECT_EQ(last["Inhalt"].asString(), "'" + QFileInfo(saved).fileName() + "'");
    // The sample vehicle and its opening entry taken over, then the restore.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Journal").toInt(), 3);
    // The journal built during the restore must verify as unchanged.
    EXPECT_TRUE(db::journal::checkJournal(*gConnection).unchanged());
}

TEST_F(DatensicherungTest, UnusableBackupIsRefusedWithItsReasonAndTheDatabaseStays) {
    const QString saved = backUp();
    const QString candidate = backupPath("20240101_120000.sav");
    struct Case {
        const char* what;
        std::function<bool()> make;
        QString reason;
    };
    // Each case builds a broken candidate and names the reason text the refusal must contain.
    const Case cases[] = {
        {"another password",
         [&] { return QFile::copy(saved, candidate) && rekey(candidate, "Lemk", "anders"); },
         "anderen Passwort gesichert, oder sie ist keine Travio-Datei. (Meldung der Datenbank: "
         "file is encrypted or is not a database)"},
        {"not a database",
         [&] {
             QFile f(candidate);
             // 4096 bytes of a single repeated character: the file has a size but no database
             // header.
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096;
         },
         "anderen Passwort gesichert, oder sie ist keine Travio-Datei. (Meldung der Datenbank:"},
        {"empty",
         [&] {
             QFile f(candidate);
             return f.open(QIODevice::WriteOnly);
         },
         "Die Datei ist leer."},
        {"damaged",
         [&] {
             // The damaged case overwrites 2048 bytes in the middle of a valid copy.
             QFile::copy(saved, candidate);
             QFile f(candidate);
             if (!f.open(QIODevice::ReadWrite) || !f.seek(f.size() / 2))
                 return false;
             return f.write(QByteArray(2048, '\x5a')) == 2048;
         },
         "Die Datei ist beschädigt. (Meldung der Datenbank:"},
        {"lacks a table",
         [&] { return QFile::copy(saved, candidate) && execIn(candidate, "DROP TABLE T_vemo"); },
         "Die Datei enthält nicht alle Tabellen des Fahrtenbuchs. (Meldung der Datenbank: no "
         "such table: T_vemo)"},
    };
    // Added once. The live database then holds 2 vehicles, which every refusal must keep.
    addVehicle("B-XY 1, Kombi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(candidate);
        ASSERT_TRUE(c.make());
        // Cleared so that message 0 belongs to this case.
        dialogs.clear();
        TF_Datensicherung& w = show();
        dialogs.answerOpenFile(candidate);
        // The replacement is confirmed, so the refusal comes from checking the file and not from
        // the user.
        dialogs.answerQuestion(true);
        dialogs.expectMessage(kNotRestored);
        click(w.BtRueckSicherung);
        const QString text = dialogs.messages().value(0);
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_TRUE(text.contains("Die bisherige Datenbank ist unverändert."));
        EXPECT_EQ(vehicles(), 2);
        EXPECT_FALSE(QFile::exists(backup::partFile(path(kDatabaseFileName))));
    }
    // Refusing the replacement leaves it as well.
    dialogs.answerOpenFile(saved);
    dialogs.answerQuestion(false);
    // A declined replacement is reported with the copy-failure text.
    dialogs.expectMessage(kCopyFailed);
    click(window->BtRueckSicherung);
    EXPECT_EQ(vehicles(), 2);
}

TEST_F(DatensicherungTest, WithoutDatabaseOnlyRestoreIntoTheCurrentDirectory) {
    const QString saved = backUp();
    // An unopened connection and no shared handle: the program runs without a database.
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    QTemporaryDir empty;
    // Without a database the window works in the current directory.
    QDir::setCurrent(empty.path());
    gDatabasePresent = false;

    TF_Datensicherung& w = show();
    EXPECT_EQ(w.capturedDirectory(), empty.path());
    EXPECT_EQ(w.EDSVerz->text(), empty.path() + "/");
    // There is nothing to back up, so only a restore is offered.
    EXPECT_FALSE(w.BtSicherung->isEnabled());
    EXPECT_TRUE(w.BtRueckSicherung->isEnabled());

    dialogs.answerOpenFile(saved);
    // No replace question is scripted, because without a database there is nothing to replace.
    dialogs.expectMessage(kRestoreDone);
    click(w.BtRueckSicherung);
    EXPECT_EQ(vehiclesIn(QDir(empty.path()).filePath(kDatabaseFileName)), 1);
    // The restored file is written but not opened.
    EXPECT_FALSE(gConnection->isOpen());
    EXPECT_EQ(vehiclesIn(path(kDatabaseFileName)), 1) << "gWorkDir's file is not touched";

    // "Schliessen" stores nothing without a database.
    click(w.btSchliessen);
    EXPECT_FALSE(w.isVisible());
    // Puts the working directory and the flag back for the fixture's teardown.
    QDir::setCurrent(testDir.path());
    gDatabasePresent = true;
}

} // namespace
