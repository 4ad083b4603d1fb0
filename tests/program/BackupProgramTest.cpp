// Backup and restore as the program wires them: the start without a
// database, the menu entry, and the automatic backup when the program ends.
#include "program/ProgramStart.h"

#include "admin/Datensicherung.h"
#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "app/global.h"
#include "platform/Drives.h"
#include "tests/app/MainWindowWidgets.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/TestRows.h"
#include "tests/support/WorkDir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Message texts as the program shows them; the scripted dialogs match the expected messages
// against these.
const QString kNoDatabase = QStringLiteral(
    "Datenbank nicht gefunden. Sie können jetzt eine bestehende Datensicherung zurücksichern.");
const QString kRestoreDone = QStringLiteral("Die Rücksicherung war erfolgreich.");
const QString kBackupDone = QStringLiteral("Die Datensicherung war erfolgreich.");

class BackupProgramTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        ASSERT_TRUE(backupDir.isValid());
        // Routes the application's error reports to the scripted dialogs for as long as the test
        // runs.
        static_cast<ErrorReportingApplication*>(QCoreApplication::instance())->setDialogs(&dialogs);
    }
    void TearDown() override {
        // The program is destroyed before the dialogs are unhooked, so anything it reports while
        // shutting down still reaches them.
        program.reset();
        static_cast<ErrorReportingApplication*>(QCoreApplication::instance())->setDialogs(nullptr);
        WorkDirTest::TearDown();
    }
    static void releaseDatabase() {
        // Replaces the global connection with a fresh one and drops the shared handle, so the
        // database file is no longer held and the next start opens it anew.
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }
    ProgramStart& run() {
        releaseDatabase();
        program = std::make_unique<ProgramStart>(dialogs, clock, drives);
        program->run();
        return *program;
    }
    QString backupFile(const QString& name) const { return QDir(backupDir.path()).filePath(name); }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    const platform::Drives drives;
    QTemporaryDir backupDir;
    std::unique_ptr<ProgramStart> program;
};

TEST_F(BackupProgramTest, WithoutDatabaseOnlyTheRestoreIsOfferedAndClosingItEndsTheProgram) {
    // The file must be released before it can be renamed away to look like a backup.
    releaseDatabase();
    const QString saved = backupFile("20240101_100000.sav");
    ASSERT_TRUE(QFile::rename(path(kDatabaseFileName), saved));

    dialogs.expectMessage(kNoDatabase);
    ProgramStart& p = run();
    TF_Datensicherung& window = p.backup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }));
    EXPECT_FALSE(gDatabasePresent);
    EXPECT_FALSE(window.BtSicherung->isEnabled());
    // Without a database, the directory field falls back to the current directory, with a trailing
    // slash.
    EXPECT_EQ(window.EDSVerz->text(), QDir::currentPath() + "/");
    EXPECT_TRUE(MainWindowWidgets(p.mainWindow()).Datensicherung1->isEnabled());
    EXPECT_FALSE(MainWindowWidgets(p.mainWindow()).menKFZ->isEnabled());

    dialogs.answerOpenFile(saved);
    dialogs.expectMessage(kRestoreDone);
    click(window.BtRueckSicherung);
    // The restored file holds the one vehicle that the saved database held.
    EXPECT_EQ(countIn(path(kDatabaseFileName), "SELECT count(*) FROM T_KFZ"), 1);

    // Without a database, closing the backup window ends the program, so the main window never
    // shows.
    click(window.btSchliessen);
    EXPECT_FALSE(p.mainWindow().isVisible());
}

TEST_F(BackupProgramTest, MainWindowShowsTheRestoredDataAtItsNextActivation) {
    // Points backups at the temporary directory, so the test can list the files they create.
    gConnection->exec("UPDATE T_Optionen SET DS_Pfad=?", {backupDir.path() + "/"});
    ProgramStart& p = run();
    THauptform& main = p.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_EQ(ui.CbKFZ->count(), 1);

    ASSERT_TRUE(ui.Datensicherung1->isEnabled());
    ui.Datensicherung1->trigger();
    TF_Datensicherung& window = p.backup();
    ASSERT_TRUE(window.isVisible());
    // The main window stays disabled while the backup window is open and is enabled again after
    // the backup.
    EXPECT_FALSE(main.isEnabled());
    dialogs.expectMessage(kBackupDone);
    click(window.BtSicherung);
    EXPECT_TRUE(main.isEnabled());

    gConnection->exec("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) "
                      "VALUES ('B-XY 1, Kombi', 0, 0, -1)");
    testsupport::recordRow(QStringLiteral("T_KFZ"), gConnection->lastInsertId());
    // The main window rereads the vehicles when it is activated, so the inserted row shows up only
    // now.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.CbKFZ->count() == 2; }));

    ui.Datensicherung1->trigger();
    const QStringList saved = QDir(backupDir.path()).entryList({"*.sav"});
    // Only the backup made above exists in the directory.
    ASSERT_EQ(saved.size(), 1);
    dialogs.answerOpenFile(backupFile(saved[0]));
    // The question asked before restoring is answered with yes.
    dialogs.answerQuestion(true);
    dialogs.expectMessage(kRestoreDone);
    click(window.BtRueckSicherung);
    click(window.btSchliessen);
    EXPECT_TRUE(main.isEnabled());
    main.activateWindow();
    // The restored database predates the inserted vehicle, so the list goes back to one entry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.CbKFZ->count() == 1; }));
}

TEST_F(BackupProgramTest, TravioBeendenMakesTheAutomaticBackupAndEnds) {
    gConnection->exec("UPDATE T_Optionen SET DS_Pfad=?", {backupDir.path() + "/"});
    ProgramStart& p = run();
    THauptform& main = p.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Ending the program writes a backup with the _auto suffix into the configured directory and
    // closes the window.
    click(ui.BtEnde);
    EXPECT_FALSE(main.isVisible());
    const QStringList made = QDir(backupDir.path()).entryList({"*_auto.sav"});
    ASSERT_EQ(made.size(), 1);
    // The automatic backup is a full copy of the database and holds its one vehicle.
    EXPECT_EQ(countIn(backupFile(made[0]), "SELECT count(*) FROM T_KFZ"), 1);
}

} // namespace
