/*
 * Runs the program against a list of logbooks stored in a settings file and checks how it chooses,
 * opens, switches, adds, renames and removes them. It covers the chooser at start, the logbook
 * window behind the Mandanten action, the window title, the lock held on the open database file
 * and the list written back. LogbookProgramTest prepares a second folder with its own copy of the
 * delivered database and a vehicle renamed apart from the test folder's. ServerLogbookProgramTest
 * adds a logbook in a test server database and checks that its password never appears in messages,
 * log output or the settings file. Server logins are answered by a script whose failures and
 * leftover answers are checked at teardown.
 */
#include "program/ProgramStart.h"

#include "SecondProcess.h"
#include "ServerLoginScript.h"
#include "admin/Datensicherung.h"
#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "app/JournalStart.h"
#include "app/Start.h"
#include "app/global.h"
#include "app/logbooks/LogbookChooser.h"
#include "app/logbooks/LogbookList.h"
#include "app/logbooks/LogbookSession.h"
#include "app/logbooks/LogbookWindow.h"
#include "entry/Eingabemaske.h"
#include "masterdata/KFZmaske.h"
#include "platform/Drives.h"
#include "schema/ServerLogbookSetup.h"
#include "tests/app/MainWindowWidgets.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestRows.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

using logbooks::Logbook;

namespace {

// The cast is static, so the test binary must run under an ErrorReportingApplication, the class
// that takes the scripted dialogs.
ErrorReportingApplication* application() {
    return static_cast<ErrorReportingApplication*>(QCoreApplication::instance());
}

// The program started with the user's list of logbooks: the test's folder
// ("Nord", its vehicle renamed) and, where a test lists them, a second one
// ("Süd") with a vehicle of its own and a server logbook ("Zentrale").
class LogbookProgramTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        application()->setDialogs(&dialogs);
        // Every vehicle of the test's folder gets the Nord name, so after a switch the vehicle
        // shown in the main window tells which database is open.
        gConnection->exec("UPDATE T_KFZ SET KZuFzg=?", {QStringLiteral("N-OR 1, Nordwagen")});
        // Renamed as the program would have: a check of "Nord" finds nothing.
        for (db::Recordset vehicles = gConnection->query("SELECT ID FROM T_KFZ"); !vehicles.eof();
             vehicles.moveNext())
            testsupport::recordRow(QStringLiteral("T_KFZ"), vehicles["ID"].asInt());
        // A fresh, closed connection plus a dropped shared handle leaves nothing holding the
        // test's database file. The later lock checks depend on the program being the only holder.
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
        // Süd gets its own copy of the delivered database; owner read and write are set explicitly
        // so the copy can be changed and later opened for writing.
        ASSERT_TRUE(QFile::copy(testsupport::deliveredDatabase(), sued.filePath("travio.mdb")));
        QFile::setPermissions(sued.filePath("travio.mdb"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Süd's vehicle is renamed directly in its file, so Nord, Süd and a new logbook each show
        // a different vehicle.
        ASSERT_TRUE(
            execIn(sued.filePath("travio.mdb"), "UPDATE T_KFZ SET KZuFzg='S-UE 1, Südwagen'"));
    }
    // A scripted login that failed or was never reached fails the test here, after the program
    // itself has gone.
    void TearDown() override {
        EXPECT_EQ(serverLogin.failures(), QStringList());
        EXPECT_EQ(serverLogin.pending(), 0);
        application()->setDialogs(nullptr);
        WorkDirTest::TearDown();
    }

    // The list lives in an INI file inside a temporary directory, so no test reads or writes the
    // user's real logbook list.
    QString settingsFile() const { return settingsDir.filePath("fahrtenbuecher.ini"); }
    // Folders go through logbooks::normalFolder so they compare equal to what the program stores
    // and reports.
    QString nord() const { return logbooks::normalFolder(testDir.path()); }
    QString suedFolder() const { return logbooks::normalFolder(sued.path()); }

    // Writes three logbooks: Nord at index 0, Süd at 1 and the server logbook at 2. lastOpened
    // picks the chooser's preselected row; for example, listBoth(1) preselects Fuhrpark Süd.
    void listBoth(int lastOpened) {
        logbooks::LogbookList list;
        for (const auto& [name, folder] :
             {std::pair(QStringLiteral("Fuhrpark Nord"), nord()),
              std::pair(QStringLiteral("Fuhrpark Süd"), suedFolder())}) {
            Logbook entry;
            entry.name = name;
            entry.folder = folder;
            list.add(entry);
        }
        // The server entry has host and database but no user or password, so opening it always
        // asks the scripted login.
        Logbook server;
        server.name = QStringLiteral("Zentrale");
        server.kind = logbooks::LogbookKind::Server;
        server.host = QStringLiteral("db.example");
        server.database = QStringLiteral("fahrten");
        list.add(server);
        list.setLastOpened(lastOpened);
        QSettings settings(settingsFile(), QSettings::IniFormat);
        list.save(settings);
    }
    // Reads the file back as the program left it, so the checks see what was saved rather than
    // what is in memory.
    logbooks::LogbookList storedList() const {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        return logbooks::LogbookList::load(settings);
    }

    // The logbook list, the folder of the delivered database and the login script must be given
    // before run(), which reads the list to decide whether to ask.
    void start(ProgramStart& program) {
        program.useLogbookList(settingsFile(), QFileInfo(testsupport::deliveredDatabase()).path(),
                               &serverLogin);
        program.run();
    }
    // Starts with both listed and opens "Nord" from the question.
    void startInNord(ProgramStart& program) {
        // Index 0 preselects Nord, so Öffnen opens the test's own folder and locks its file.
        listBoth(0);
        start(program);
        ASSERT_TRUE(program.logbookChooser());
        QTest::mouseClick(program.logbookChooser()->BtOeffnen, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program.mainWindow()));
    }
    // Starts with the test's folder as the only logbook and opens "Mandanten".
    logbooks::LogbookWindow& startAlone(ProgramStart& program) {
        // Without a list file there is one logbook, so no chooser appears and the main window
        // opens directly.
        start(program);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&program.mainWindow()));
        return openLogbookWindow(program);
    }
    // Triggers the Mandanten action on a fresh widget lookup and returns the window the program
    // reports. The EXPECT only records a failure, and the caller still gets the reference.
    logbooks::LogbookWindow& openLogbookWindow(ProgramStart& program) {
        MainWindowWidgets(program.mainWindow()).Mandanten1->trigger();
        logbooks::LogbookWindow* window = program.logbookWindow();
        EXPECT_TRUE(window && window->isVisible());
        return *window;
    }
    // Needs exactly one exact match, so a name used twice or misspelt stops here. Because the
    // helper returns void, ASSERT_EQ only returns from the helper, not from the test.
    static void selectRow(logbooks::LogbookWindow& window, const QString& name) {
        const auto found = window.SGMandanten->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        window.SGMandanten->selectRow(found.first()->row());
    }

    // Both directories are fixture members, so they outlive each test's local ProgramStart and are
    // removed only after it has let go of their files.
    QTemporaryDir settingsDir;
    QTemporaryDir sued;
    const platform::Drives drives;
    // Answers the server logins in order; TearDown checks that it has no failures and no unused
    // answers.
    testsupport::ServerLoginScript serverLogin;
};

// With no stored list, the test's folder opens at once and is saved as the only entry, named after
// its folder.
TEST_F(LogbookProgramTest, OneLogbookOpensWithoutAQuestionAndBecomesTheListsEntry) {
    ProgramStart program(dialogs, clock, drives);
    start(program);
    EXPECT_EQ(program.logbookChooser(), nullptr);
    THauptform& main = program.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const MainWindowWidgets ui(main);
    EXPECT_EQ(ui.CbKFZ->currentText(), "N-OR 1, Nordwagen");
    // A single logbook leaves the logbook name out of the title.
    EXPECT_EQ(main.windowTitle(), "Travio Fahrtenbuchsoftware");

    const logbooks::LogbookList stored = storedList();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).name, QFileInfo(testDir.path()).fileName());
    EXPECT_EQ(stored.at(0).folder, nord());

    // Users are managed only for server logbooks, so the Benutzer action is disabled here and its
    // tooltip says why; the menu shows tooltips so that reason can be seen.
    EXPECT_TRUE(ui.Mandanten1->isEnabled());
    EXPECT_FALSE(ui.Benutzer1->isEnabled());
    EXPECT_EQ(ui.Benutzer1->toolTip(),
              "Benutzer werden nur bei Fahrtenbüchern auf einem Datenbankserver verwaltet.");
    EXPECT_TRUE(main.findChild<QMenu*>("Programm1")->toolTipsVisible());
}

TEST_F(LogbookProgramTest, TwoLogbooksAskFirstWithTheLastOnePreselected) {
    listBoth(1);
    ProgramStart program(dialogs, clock, drives);
    start(program);
    logbooks::LogbookChooser* chooser = program.logbookChooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(program.mainWindow().isVisible());
    // The chooser is shown before the splash and main window, neither of which is up while it
    // waits.
    EXPECT_FALSE(program.splash().isVisible());
    // Three rows in list order, Nord, Süd and Zentrale; row 1 is current because lastOpened was 1.
    ASSERT_EQ(chooser->LbFahrtenbuecher->count(), 3);
    EXPECT_EQ(chooser->LbFahrtenbuecher->currentItem()->text(), "Fuhrpark Süd");

    // Giving up the login of a server logbook leaves the question up.
    chooser->LbFahrtenbuecher->setCurrentRow(2);
    // Row 2 is the server entry. The cancelled login makes Öffnen do nothing, so the chooser stays
    // and the main window stays hidden.
    serverLogin.cancelLogin();
    QTest::mouseClick(chooser->BtOeffnen, Qt::LeftButton);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(program.mainWindow().isVisible());
    chooser->LbFahrtenbuecher->setCurrentRow(1);

    // Return answers the default button, "Öffnen".
    QTest::keyClick(chooser->LbFahrtenbuecher, Qt::Key_Return);
    THauptform& main = program.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(MainWindowWidgets(main).CbKFZ->currentText(), "S-UE 1, Südwagen");
    // The global work directory follows the opened logbook, and the Süd file is now locked against
    // other programs.
    EXPECT_EQ(logbooks::normalFolder(gWorkDir), suedFolder());
    EXPECT_EQ(main.windowTitle(), "Travio Fahrtenbuchsoftware – Fuhrpark Süd");
    EXPECT_TRUE(secondprocess::isLockedForOthers(sued.filePath("travio.mdb")));
}

TEST_F(LogbookProgramTest, CancellingTheQuestionStartsNothing) {
    // Cancel in the chooser opens no database and shows no main window.
    listBoth(0);
    ProgramStart program(dialogs, clock, drives);
    start(program);
    ASSERT_TRUE(program.logbookChooser());
    QTest::mouseClick(program.logbookChooser()->BtAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(program.logbookChooser()->isVisible());
    EXPECT_FALSE(program.mainWindow().isVisible());
    EXPECT_FALSE(gConnection->isOpen());
}

TEST_F(LogbookProgramTest, SwitchingClosesTheWindowsShowsTheOtherVehiclesAndFreesTheFirstFile) {
    ProgramStart program(dialogs, clock, drives);
    startInNord(program);
    THauptform& main = program.mainWindow();
    EXPECT_EQ(main.windowTitle(), "Travio Fahrtenbuchsoftware – Fuhrpark Nord");
    const MainWindowWidgets ui(main);
    ui.menKFZ->trigger();
    ASSERT_TRUE(program.vehicles().isVisible());
    // The Nord file is held while Nord is open; the switch below must release it.
    ASSERT_TRUE(secondprocess::isLockedForOthers(path("travio.mdb")));

    logbooks::LogbookWindow& window = openLogbookWindow(program);
    // Column 2 marks the open logbook, here row 0, Nord.
    EXPECT_EQ(window.SGMandanten->item(0, 2)->text(), "geöffnet");
    selectRow(window, "Zentrale");
    serverLogin.cancelLogin();
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);
    // A login given up changes nothing: the vehicle window and Nord's vehicle stay.
    EXPECT_TRUE(program.vehicles().isVisible()) << "nothing closes for a login given up";
    EXPECT_EQ(ui.CbKFZ->currentText(), "N-OR 1, Nordwagen");

    selectRow(window, "Fuhrpark Süd");
    // Opening Süd closes Nord's windows except the logbook window and reloads the main window from
    // the Süd database. It moves the file lock from Nord to Süd and stores Süd as last opened.
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);

    EXPECT_FALSE(program.vehicles().isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ui.CbKFZ->currentText(), "S-UE 1, Südwagen");
    EXPECT_EQ(gConnection->query("SELECT KZuFzg FROM T_KFZ")["KZuFzg"].asString(),
              "S-UE 1, Südwagen");
    EXPECT_EQ(main.windowTitle(), "Travio Fahrtenbuchsoftware – Fuhrpark Süd");
    EXPECT_EQ(window.SGMandanten->item(1, 2)->text(), "geöffnet");
    EXPECT_FALSE(secondprocess::isLockedForOthers(path("travio.mdb")));
    EXPECT_TRUE(secondprocess::isLockedForOthers(sued.filePath("travio.mdb")));
    // 1 is Süd's index in the list written by listBoth.
    EXPECT_EQ(storedList().lastOpened(), 1);
}

// Each logbook opened while the program runs is checked once: one changed
// behind the program is warned of when the user switches to it.
TEST_F(LogbookProgramTest, ALogbookChangedBehindTheProgramIsWarnedOfWhenSwitchedTo) {
    {
        // Opening Süd once and starting its journal gives it a journal to compare with, so the
        // rename below counts as a change made behind the program.
        db::Connection suedConnection;
        suedConnection.open(sued.filePath("travio.mdb"), DatabasePassword(sued.path()));
        ASSERT_TRUE(StartJournal(suedConnection));
    }
    // Releases the shared handle so that execIn, and later the program, can open the file.
    db::Connection::dropSharedHandle();
    // This rename goes straight into the file with no journal record of it.
    ASSERT_TRUE(execIn(sued.filePath("travio.mdb"), "UPDATE T_KFZ SET KZuFzg='S-UE 2, Südwagen'"));

    ProgramStart program(dialogs, clock, drives);
    startInNord(program);
    logbooks::LogbookWindow& window = openLogbookWindow(program);
    selectRow(window, "Fuhrpark Süd");
    // Counting from here attributes only the switch's dialogs to this check.
    const size_t before = dialogs.calls().size();
    dialogs.expectMessage(QStringLiteral("„Extras“ / „Fahrtenbuch prüfen“"));
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);
    // The warning is queued, not shown during the click, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.calls().size() > before; }));
    QCoreApplication::processEvents(); // a second queued check would warn now
    // Exactly one call, with the warning icon: the check runs once for this logbook, and the
    // logbook opens anyway with the vehicle as found.
    EXPECT_EQ(dialogs.calls().size(), before + 1);
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Warning);
    EXPECT_EQ(gConnection->query("SELECT KZuFzg FROM T_KFZ")["KZuFzg"].asString(),
              "S-UE 2, Südwagen");
}

// Without a database the backup window offers a restore, and closing it ends
// the program; switching away closes it without ending anything.
TEST_F(LogbookProgramTest, SwitchingAwayFromAFolderWithoutDatabaseKeepsTheProgramRunning) {
    // Without Nord's database, opening it shows the not-found message and then the backup window.
    ASSERT_TRUE(QFile::remove(path("travio.mdb")));
    listBoth(0);
    ProgramStart program(dialogs, clock, drives);
    start(program);
    ASSERT_TRUE(program.logbookChooser());
    dialogs.expectMessage("Datenbank nicht gefunden");
    QTest::mouseClick(program.logbookChooser()->BtOeffnen, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.backup().isVisible(); }));

    logbooks::LogbookWindow& window = openLogbookWindow(program);
    selectRow(window, "Fuhrpark Süd");
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);
    // Switching to Süd closes the backup window and leaves the program running. The main window is
    // shown and enabled, the database flag is set and the vehicle menu works again.
    EXPECT_FALSE(program.backup().isVisible());
    THauptform& main = program.mainWindow();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(gDatabasePresent);
    EXPECT_EQ(MainWindowWidgets(main).CbKFZ->currentText(), "S-UE 1, Südwagen");
    EXPECT_TRUE(MainWindowWidgets(main).menKFZ->isEnabled());
}

TEST_F(LogbookProgramTest, NewLogbookGetsTheDeliveredDatabaseInItsFolderAndOpens) {
    ProgramStart program(dialogs, clock, drives);
    logbooks::LogbookWindow& window = startAlone(program);
    QTemporaryDir ost;
    // The taken name is the test folder's name in upper case, so names are compared without regard
    // to case.
    const QString taken = QFileInfo(testDir.path()).fileName().toUpper();
    // Answers are used in order: the folder, the taken name, then the free name after the message.
    dialogs.answerDirectory(ost.path());
    dialogs.answerInput(taken);
    dialogs.expectMessage("schon vergeben");
    dialogs.answerInput(QStringLiteral("Fuhrpark Ost"));
    QTest::mouseClick(window.BtNeu, Qt::LeftButton);

    // The new folder gets the delivered database, which becomes the open one, so its sample
    // vehicle is shown.
    ASSERT_TRUE(QFileInfo(ost.filePath("travio.mdb")).isFile());
    EXPECT_EQ(logbooks::normalFolder(QFileInfo(gConnection->path()).path()),
              logbooks::normalFolder(ost.path()));
    EXPECT_EQ(gConnection->query("SELECT KZuFzg FROM T_KFZ")["KZuFzg"].asString(),
              "P-TR 000, Musterfahrzeug");
    EXPECT_EQ(MainWindowWidgets(program.mainWindow()).CbKFZ->currentText(),
              "P-TR 000, Musterfahrzeug");
    EXPECT_EQ(program.mainWindow().windowTitle(), "Travio Fahrtenbuchsoftware – Fuhrpark Ost");
    const logbooks::LogbookList stored = storedList();
    // The new logbook is appended at index 1 and becomes last opened.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).name, "Fuhrpark Ost");
    EXPECT_EQ(stored.lastOpened(), 1);

    // A folder that holds a logbook already is not written over.
    dialogs.answerDirectory(sued.path());
    // Süd's folder already holds a database, so the new logbook is refused before a name is asked.
    dialogs.expectMessage("überschreibt es nicht");
    QTest::mouseClick(window.BtNeu, Qt::LeftButton);
    // One Süd vehicle still present shows that Süd's database was not replaced.
    EXPECT_EQ(countIn(sued.filePath("travio.mdb"),
                      "SELECT COUNT(*) FROM T_KFZ WHERE KZuFzg='S-UE 1, Südwagen'"),
              1);
}

TEST_F(LogbookProgramTest, AnExistingFolderJoinsOnlyWhenItOpensAsALogbook) {
    ProgramStart program(dialogs, clock, drives);
    logbooks::LogbookWindow& window = startAlone(program);

    QTemporaryDir foreign;
    // A database file that opens but lacks the logbook tables.
    ASSERT_TRUE(execIn(foreign.filePath("travio.mdb"), "CREATE TABLE Fremd (x)"));
    dialogs.answerDirectory(foreign.path());
    dialogs.answerInput(QStringLiteral("Fremd"));
    dialogs.expectMessage("keine Travio-Datenbank");
    QTest::mouseClick(window.BtVorhanden, Qt::LeftButton);
    // After the refusal the list and window keep one entry, Nord stays open and locked, and the
    // last message says what remains open.
    EXPECT_EQ(storedList().size(), 1);
    EXPECT_EQ(window.SGMandanten->rowCount(), 1);
    EXPECT_EQ(MainWindowWidgets(program.mainWindow()).CbKFZ->currentText(), "N-OR 1, Nordwagen");
    EXPECT_TRUE(secondprocess::isLockedForOthers(path("travio.mdb")));
    EXPECT_TRUE(dialogs.messages().last().contains("Geöffnet bleibt"));

    dialogs.answerDirectory(foreign.path() + "/fehlt");
    // No name is scripted because a missing folder is refused before one is asked.
    dialogs.expectMessage("ist nicht vorhanden");
    QTest::mouseClick(window.BtVorhanden, Qt::LeftButton);

    dialogs.answerDirectory(sued.path());
    dialogs.answerInput(QStringLiteral("Fuhrpark Süd"));
    // Süd opens as a logbook, so it joins the list and becomes the open one.
    QTest::mouseClick(window.BtVorhanden, Qt::LeftButton);
    EXPECT_EQ(storedList().size(), 2);
    EXPECT_EQ(MainWindowWidgets(program.mainWindow()).CbKFZ->currentText(), "S-UE 1, Südwagen");
}

TEST_F(LogbookProgramTest, RenamingAndRemovingChangeOnlyTheList) {
    ProgramStart program(dialogs, clock, drives);
    startInNord(program);
    logbooks::LogbookWindow& window = openLogbookWindow(program);

    selectRow(window, "Fuhrpark Nord");
    dialogs.answerInput(QStringLiteral("Fuhrpark Nordost"));
    // Renaming the open logbook changes the title at once.
    QTest::mouseClick(window.BtUmbenennen, Qt::LeftButton);
    EXPECT_EQ(program.mainWindow().windowTitle(), "Travio Fahrtenbuchsoftware – Fuhrpark Nordost");

    dialogs.expectMessage("gerade geöffnet");
    // The open logbook cannot be removed, so the list still has three entries.
    QTest::mouseClick(window.BtEntfernen, Qt::LeftButton);
    EXPECT_EQ(storedList().size(), 3);

    selectRow(window, "Fuhrpark Süd");
    // Each removal asks first; yes takes the entry off the list only.
    dialogs.answerQuestion(true, "bleiben erhalten");
    QTest::mouseClick(window.BtEntfernen, Qt::LeftButton);
    selectRow(window, "Zentrale");
    dialogs.answerQuestion(true, "Die Datenbank „fahrten“ auf dem Server „db.example“ bleibt");
    QTest::mouseClick(window.BtEntfernen, Qt::LeftButton);
    const logbooks::LogbookList stored = storedList();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).name, "Fuhrpark Nordost");
    EXPECT_EQ(window.SGMandanten->rowCount(), 1);
    // Süd's file still holds its vehicle, so removal touched only the list.
    EXPECT_EQ(countIn(sued.filePath("travio.mdb"),
                      "SELECT COUNT(*) FROM T_KFZ WHERE KZuFzg='S-UE 1, Südwagen'"),
              1);
    // With one logbook left there is nothing to tell apart in the title.
    EXPECT_EQ(program.mainWindow().windowTitle(), "Travio Fahrtenbuchsoftware");
}

// The delivered database's vehicle, which the fixture's folder lost to its rename in SetUp.
const QString kSampleVehicle = QStringLiteral("P-TR 000, Musterfahrzeug");

// Logbooks on the test server, in a database of their own, beside the
// folders of the fixture above. The login is the server's superuser.
class ServerLogbookProgramTest : public LogbookProgramTest {
protected:
    // The server requirement is checked before the base SetUp, so nothing is prepared when the
    // server is not there.
    void SetUp() override {
        TRAVIO_REQUIRE_TEST_SERVER();
        LogbookProgramTest::SetUp();
        // serverDb is optional so it can be built only once the server is known to be there, and
        // reset in TearDown after every connection to it is gone.
        serverDb.emplace(*testsupport::testServer());
        // From here, every message logged through Qt is collected so TearDown can search it for
        // the password; the old handler is put back first in TearDown.
        previousHandler = qInstallMessageHandler(&ServerLogbookProgramTest::collectLog);
        // The log is static and lives across tests, so each test starts it empty.
        log().clear();
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        // Nothing the program said, showed or stored carries the password.
        if (serverDb) {
            const QString password = serverDb->logbook().password;
            QFile settings(settingsFile());
            ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
            EXPECT_FALSE(QString::fromUtf8(settings.readAll()).contains(password));
            const QStringList said = dialogs.messages() + serverLogin.shownTexts() + log();
            for (const QString& text : said)
                EXPECT_FALSE(text.contains(password)) << text.toStdString();
        }
        // The server logbook and all connections are dropped before serverDb is reset, so nothing
        // still uses the database when it is taken down.
        gServerLogbook.reset();
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
        serverDb.reset();
        LogbookProgramTest::TearDown();
    }

    // A function-local static, since a Qt message handler is a plain function with no access to
    // the fixture.
    static QStringList& log() {
        static QStringList lines;
        return lines;
    }
    static void collectLog(QtMsgType, const QMessageLogContext&, const QString& text) {
        log() << text;
    }

    // Copies host, port and database but leaves user and password empty, so the login always comes
    // from the script.
    Logbook serverEntry() const {
        Logbook entry;
        entry.name = QStringLiteral("Zentrale");
        entry.kind = logbooks::LogbookKind::Server;
        entry.host = serverDb->logbook().host;
        entry.port = serverDb->logbook().port;
        entry.database = serverDb->logbook().database;
        return entry;
    }
    QString user() const { return serverDb->logbook().user; }
    QString password() const { return serverDb->logbook().password; }

    // The server database holds a new logbook, with the sample vehicle that
    // the fixture's folder no longer has.
    // Its sample vehicle and opening entry are recorded in the journal here,
    // as a logbook set up by the delivered file has them.
    void setUpServerLogbook() {
        // A connection of its own, replaced and released at the end as in SetUp, so the program
        // starts with nothing open.
        gConnection = std::make_shared<db::Connection>();
        gConnection->open(serverDb->logbook());
        schema::setUpServerLogbook(*gConnection);
        testsupport::recordRow(QStringLiteral("T_KFZ"), 1);
        testsupport::recordRow(QStringLiteral("T_vemo"), 1);
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }
    // Nord at index 0 and the server logbook at 1, with Nord preselected.
    void listNordAndServer() {
        logbooks::LogbookList list;
        Logbook nordEntry;
        nordEntry.name = QStringLiteral("Fuhrpark Nord");
        nordEntry.folder = nord();
        list.add(nordEntry);
        list.add(serverEntry());
        list.setLastOpened(0);
        QSettings settings(settingsFile(), QSettings::IniFormat);
        list.save(settings);
    }

    std::optional<testsupport::ServerTestDatabase> serverDb;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(ServerLogbookProgramTest, AnEmptyServerDatabaseIsAddedAfterARefusedLoginSetUpAndOpened) {
    ProgramStart program(dialogs, clock, drives);
    logbooks::LogbookWindow& window = startAlone(program);
    THauptform& main = program.mainWindow();
    MainWindowWidgets(main).menKFZ->trigger();
    ASSERT_TRUE(program.vehicles().isVisible());

    // Answers in order: the server entry, a wrong password, the right one, then yes to setting up
    // the empty database.
    serverLogin.answerServerLogbook(serverEntry());
    serverLogin.answerLogin(user(), password() + QStringLiteral("x"));
    dialogs.expectMessage(QStringLiteral("Benutzername oder Passwort stimmen nicht"));
    serverLogin.answerLogin(user(), password());
    dialogs.answerQuestion(true, QStringLiteral("ist leer"));
    QTest::mouseClick(window.BtServer, Qt::LeftButton);

    // The second login proposes the user name just typed, never a stored one.
    EXPECT_EQ(serverLogin.proposedUsers(), QStringList({QString(), user()}));
    // Passwords are typed into hidden fields.
    EXPECT_TRUE(serverLogin.passwordsHidden());
    EXPECT_FALSE(program.vehicles().isVisible());
    ASSERT_TRUE(gConnection->isServer());
    EXPECT_EQ(main.windowTitle(), "Travio Fahrtenbuchsoftware – Zentrale");
    // Moving to the server releases the Nord file.
    EXPECT_FALSE(secondprocess::isLockedForOthers(path("travio.mdb")));
    // The fixed rows of a new logbook are on the server, and its journal.
    db::Connection check;
    check.open(serverDb->logbook());
    // Fixed rows such as T_Optionen are present after set-up.
    EXPECT_GT(check.query("SELECT COUNT(*) AS n FROM T_Optionen")["n"].asInt(), 0);
    EXPECT_TRUE(HoldsLogbookTables(check));
    const logbooks::LogbookList stored = storedList();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).kind, logbooks::LogbookKind::Server);
    EXPECT_EQ(stored.at(1).database, serverDb->logbook().database);
    EXPECT_EQ(stored.lastOpened(), 1);
    EXPECT_EQ(window.SGMandanten->item(1, 2)->text(), "geöffnet");

    // Listed once: the same database again is refused before any login.
    Logbook again = serverEntry();
    // Same host, port and database under another name is refused with a message naming the listed
    // entry, before any login is asked.
    again.name = QStringLiteral("Zentrale 2");
    serverLogin.answerServerLogbook(again);
    dialogs.expectMessage(QStringLiteral("Zentrale"));
    QTest::mouseClick(window.BtServer, Qt::LeftButton);
    EXPECT_EQ(storedList().size(), 2);
}

TEST_F(ServerLogbookProgramTest, TheMainWindowWorksOnAServerLogbookAndSwitchesToAFolderAndBack) {
    setUpServerLogbook();
    listNordAndServer();
    ProgramStart program(dialogs, clock, drives);
    start(program);
    ASSERT_TRUE(program.logbookChooser());
    // Row 1 is the server logbook.
    program.logbookChooser()->LbFahrtenbuecher->setCurrentRow(1);
    serverLogin.answerLogin(user(), password());
    QTest::mouseClick(program.logbookChooser()->BtOeffnen, Qt::LeftButton);
    THauptform& main = program.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const MainWindowWidgets ui(main);
    EXPECT_GE(ui.CbKFZ->findText(kSampleVehicle), 0);
    EXPECT_LT(ui.CbKFZ->findText("N-OR 1, Nordwagen"), 0);
    EXPECT_EQ(main.windowTitle(), "Travio Fahrtenbuchsoftware – Zentrale");
    EXPECT_FALSE(secondprocess::isLockedForOthers(path("travio.mdb")));

    ui.menKFZ->trigger();
    ASSERT_TRUE(program.vehicles().isVisible());
    const QComboBox* vehicleList = program.vehicles().findChild<QComboBox*>("cbKFZ");
    // The vehicle window fills its list after it shows, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return vehicleList->findText(kSampleVehicle) >= 0; }));
    program.vehicles().close();
    ui.RBerfassen->click();
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.tripEntry().isVisible(); }));

    logbooks::LogbookWindow& window = openLogbookWindow(program);
    selectRow(window, "Fuhrpark Nord");
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);
    // Switching to Nord closes the trip entry and moves from the server to the file, which is
    // locked again.
    EXPECT_FALSE(program.tripEntry().isVisible());
    EXPECT_FALSE(gConnection->isServer());
    EXPECT_EQ(ui.CbKFZ->currentText(), "N-OR 1, Nordwagen");
    EXPECT_TRUE(secondprocess::isLockedForOthers(path("travio.mdb")));

    // The login is asked again once the server logbook was left; giving it
    // up keeps the folder's logbook open and its file held.
    selectRow(window, "Zentrale");
    serverLogin.cancelLogin();
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);
    EXPECT_EQ(ui.CbKFZ->currentText(), "N-OR 1, Nordwagen");
    EXPECT_EQ(main.windowTitle(), "Travio Fahrtenbuchsoftware – Fuhrpark Nord");
    EXPECT_TRUE(secondprocess::isLockedForOthers(path("travio.mdb")));

    // A refused login after the folder was let go opens it again.
    serverLogin.answerLogin(user(), QStringLiteral("falsch"));
    // The wrong password is answered with its message, then the retry is cancelled.
    dialogs.expectMessage(QStringLiteral("Benutzername oder Passwort"));
    serverLogin.cancelLogin();
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);
    EXPECT_EQ(ui.CbKFZ->currentText(), "N-OR 1, Nordwagen");
    EXPECT_TRUE(gConnection->isOpen());
    EXPECT_FALSE(gConnection->isServer());
    EXPECT_TRUE(secondprocess::isLockedForOthers(path("travio.mdb")));

    serverLogin.answerLogin(user(), password());
    QTest::mouseClick(window.BtOeffnen, Qt::LeftButton);
    EXPECT_GE(ui.CbKFZ->findText(kSampleVehicle), 0);
    EXPECT_TRUE(gConnection->isServer());
    // Five logins in order: at start, the cancelled switch, the wrong password, its retry
    // proposing the user just typed, and the last, which proposes none.
    EXPECT_EQ(serverLogin.proposedUsers(), QStringList({"", "", "", user(), ""}));
}

// Started in a folder without a logbook, with a server logbook as the only
// entry: the login is the only question, and giving it up starts nothing.
TEST_F(ServerLogbookProgramTest, AnOnlyServerLogbookAsksJustTheLoginAtStart) {
    setUpServerLogbook();
    {
        logbooks::LogbookList list;
        list.add(serverEntry());
        QSettings settings(settingsFile(), QSettings::IniFormat);
        list.save(settings);
    }
    // The current directory holds no logbook, so only the list's server entry can open.
    ASSERT_TRUE(QDir::setCurrent(settingsDir.path()));
    {
        // A login given up at start leaves no chooser, no main window and no open connection.
        ProgramStart cancelled(dialogs, clock, drives);
        serverLogin.cancelLogin();
        start(cancelled);
        EXPECT_FALSE(cancelled.logbookChooser());
        EXPECT_FALSE(cancelled.mainWindow().isVisible());
        EXPECT_FALSE(gConnection->isOpen());
    }
    ProgramStart program(dialogs, clock, drives);
    serverLogin.answerLogin(user(), password());
    start(program);
    EXPECT_FALSE(program.logbookChooser());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.mainWindow()));
    EXPECT_GE(MainWindowWidgets(program.mainWindow()).CbKFZ->findText(kSampleVehicle), 0);
    EXPECT_TRUE(gConnection->isServer());
    // One listed logbook, so the title carries no name.
    EXPECT_EQ(program.mainWindow().windowTitle(), "Travio Fahrtenbuchsoftware");
    EXPECT_EQ(storedList().size(), 1);
    // Sets the current directory back to the test folder for the tests that follow.
    EXPECT_TRUE(QDir::setCurrent(testDir.path()));
}

} // namespace
