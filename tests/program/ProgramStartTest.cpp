/*
 * Starts the program on the test's work directory and checks the start sequence and the windows it
 * makes. This covers the splash held through one 3000 ms wait while the database is opened, the
 * main window with the sample vehicle, and the assistant and menus opening their windows. It also
 * covers the messages for a wrong password and for exceptions in handlers, and the single warning
 * for a logbook changed behind the program. WatchingClock makes the splash wait return at once and
 * runs a callback during it, so a test can look at the program mid-start. One test checks that
 * each window has one owner and is deleted once with ProgramStart.
 */
#include "program/ProgramStart.h"
#include "platform/Drives.h"
// Defined before the header so that sqlite3_key is declared, letting the test open the encrypted
// file through a connection of its own.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "admin/Datensicherung.h"
#include "admin/OptionenMaske.h"
#include "app/ErrorReporter.h"
#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "app/Start.h"
#include "app/global.h"
#include "app/ueber.h"
#include "card/Speicherkarte.h"
#include "card/Travio_Datei.h"
#include "card/tr_v_ok.h"
#include "db/DbError.h"
#include "entry/Eingabemaske.h"
#include "evaluation/AuswertVeMoMaske.h"
#include "masterdata/Fahrermaske.h"
#include "masterdata/KFZNeuMaske.h"
#include "masterdata/KFZmaske.h"
#include "masterdata/vemo_verbindung.h"
#include "tests/app/MainWindowWidgets.h"
#include "tests/support/TestRows.h"
#include "tests/support/WorkDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

ErrorReportingApplication* application() {
    return static_cast<ErrorReportingApplication*>(QCoreApplication::instance());
}

// A clock that lets the test look around while the program waits.
class WatchingClock final : public platform::Clock {
public:
    // A fixed time keeps every start the same.
    QDateTime now() const override { return QDateTime(QDate(2024, 6, 3), QTime(9, 0)); }
    // Records each requested wait and returns at once; onWait runs inside it, while the splash is
    // up.
    void wait(int ms) override {
        waits.push_back(ms);
        if (onWait)
            onWait();
    }
    std::vector<int> waits;
    std::function<void()> onWait;
};

// Whether another program could read the database file right now.
bool readableByAnotherProgram(const QString& file) {
    // A second SQLite connection with the same key and page size; reading sqlite_master fails
    // while the program holds the file, so only that read's result is returned.
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(db, "Lemk", 4);
    sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    const int rc =
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

class ProgramStartTest : public testsupport::WorkDirTest {
protected:
    const platform::Drives drives;
    // As at a real start: nothing holds the database yet.
    static void releaseDatabase() {
        // Called by tests that watch the lock or the start messages, so the program's own open is
        // the one they see.
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }
    void SetUp() override {
        WorkDirTest::SetUp();
        application()->setDialogs(&dialogs);
    }
    void TearDown() override {
        application()->setDialogs(nullptr);
        WorkDirTest::TearDown();
    }
};

} // namespace

TEST_F(ProgramStartTest, SplashForThreeSecondsThenTheMainWindowWithTheSampleVehicle) {
    WatchingClock watching;
    ProgramStart program(dialogs, watching, drives);
    bool splashShownDuringWait = false;
    // Recorded during the wait, when the splash must be up.
    watching.onWait = [&] { splashShownDuringWait = program.splash().isVisible(); };
    // With no work directory set, the program takes the current directory.
    gWorkDir.clear();

    program.run();
    EXPECT_EQ(QCoreApplication::applicationName(), "Travio");
    // Exactly one wait, of 3000 ms.
    ASSERT_EQ(watching.waits, std::vector<int>{3000});
    EXPECT_TRUE(splashShownDuringWait);
    EXPECT_FALSE(program.splash().isVisible());

    THauptform& main = program.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(gWorkDir, QDir::currentPath());
    EXPECT_EQ(ui.CbKFZ->currentText(), "P-TR 000, Musterfahrzeug");
    EXPECT_EQ(ui.eKmStand->text(), "15000");
    EXPECT_TRUE(ui.ber1->isEnabled());
    ui.ber1->trigger();
    EXPECT_TRUE(program.about().isVisible());
}

TEST_F(ProgramStartTest, AssistantOpensCardImportAndTripEntryWhichLocksTheSelector) {
    WatchingClock watching;
    ProgramStart program(dialogs, watching, drives);
    program.run();
    THauptform& main = program.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    ASSERT_TRUE(ui.RBCFlesen->isEnabled());
    ui.RBCFlesen->click();
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    EXPECT_TRUE(program.cardImport().isVisible());
    program.cardImport().close();

    // The sample vehicle is entered by hand: the trip entry opens directly
    // and keeps the vehicle selector locked while it is open.
    ASSERT_TRUE(ui.RBerfassen->isEnabled());
    ui.RBerfassen->click();
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    ASSERT_TRUE(program.tripEntry().isVisible());
    // The vehicle selector stays locked while the trip entry is open and unlocks when it closes.
    EXPECT_FALSE(ui.CbKFZ->isEnabled());
    program.tripEntry().close();
    EXPECT_TRUE(ui.CbKFZ->isEnabled());
}

TEST_F(ProgramStartTest, MenusOpenDriversAndOptionsWhoseStartVehicleTakesEffectAtOnce) {
    // A second vehicle that sorts before the sample vehicle by name; recording it in the journal
    // keeps the change-behind warning away.
    gConnection->exec(QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID, "
                                     "Abgeschlossen) VALUES ('A-AA 1, Erstes', 0, 0, -1, 0)"));
    testsupport::recordRow(QStringLiteral("T_KFZ"), gConnection->lastInsertId());
    WatchingClock watching;
    ProgramStart program(dialogs, watching, drives);
    program.run();
    THauptform& main = program.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(ui.CbKFZ->currentText(), QStringLiteral("P-TR 000, Musterfahrzeug"));

    ASSERT_TRUE(ui.menFahrer->isEnabled());
    ui.menFahrer->trigger();
    // A window owned by the main window counts as active with it; wait for
    // its own activation, which loads the list.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == &program.drivers(); }));
    ASSERT_EQ(program.drivers().SGFahrer->rowCount(), 1);
    EXPECT_EQ(program.drivers().SGFahrer->item(0, 0)->text(), QStringLiteral("keine Angabe"));
    program.drivers().close();

    // The options dialog is modal; here it returns at once instead of waiting.
    ASSERT_TRUE(ui.Optionen->isEnabled());
    // Lets the modal dialog return without its own event loop, so the test can click in it.
    program.options().setShowWithoutWaiting(true);
    ui.Optionen->trigger();
    ASSERT_TRUE(program.options().isVisible());
    EXPECT_TRUE(program.options().isModal());
    ASSERT_TRUE(program.options().cbxLKFZ->isChecked());
    // Unchecks the start-vehicle option. The next activation then picks the first vehicle by name,
    // A-AA 1 before P-TR 000.
    QTest::mouseClick(program.options().cbxLKFZ, Qt::LeftButton);
    QTest::mouseClick(program.options().btOK, Qt::LeftButton);
    EXPECT_FALSE(program.options().isVisible());

    // The next activation starts with the first vehicle by name.
    QWidget elsewhere;
    // Another window takes activation, so the main window's next activation is a real one.
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(ui.CbKFZ->currentText(), QStringLiteral("A-AA 1, Erstes"));
}

TEST_F(ProgramStartTest, AssistantAndMenuOpenTheEvaluation) {
    WatchingClock watching;
    ProgramStart program(dialogs, watching, drives);
    program.run();
    THauptform& main = program.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    ASSERT_TRUE(ui.RBauswerten->isEnabled());
    ui.RBauswerten->click();
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    TF_AuswertungVeMo& evaluation = program.evaluation();
    ASSERT_TRUE(evaluation.isVisible());
    EXPECT_EQ(evaluation.windowTitle(), "Fahrtenauswertung");
    EXPECT_EQ(evaluation.cbFahrer->itemText(0), "alle") << "the lists are filled on show";
    evaluation.close();

    ASSERT_TRUE(ui.menFahrten->isEnabled());
    ui.menFahrten->trigger();
    EXPECT_TRUE(evaluation.isVisible());
    evaluation.close();
}

TEST_F(ProgramStartTest, DatabaseIsOpenedWhileTheSplashIsUp) {
    releaseDatabase();
    // The file is free before the program runs.
    ASSERT_TRUE(readableByAnotherProgram(path(kDatabaseFileName)));
    WatchingClock watching;
    ProgramStart program(dialogs, watching, drives);
    bool heldDuringSplash = false;
    // Checked inside the splash wait, so it shows the database is already open then.
    watching.onWait = [&] {
        heldDuringSplash = !readableByAnotherProgram(path(kDatabaseFileName));
    };
    program.run();
    EXPECT_TRUE(heldDuringSplash);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.mainWindow()));
    EXPECT_EQ(MainWindowWidgets(program.mainWindow()).eKmStand->text(), "15000");
}

TEST_F(ProgramStartTest, WrongPasswordIsReportedByTheMainWindowNotByTheSplash) {
    releaseDatabase();
    // A wrong password in travio.ini makes the open fail.
    QSettings(path("travio.ini"), QSettings::IniFormat).setValue("Datenbank/Passwort", "falsch");
    WatchingClock watching;
    ProgramStart program(dialogs, watching, drives);
    // Nothing is shown while the splash is up; the message comes from the main window.
    watching.onWait = [&] { EXPECT_TRUE(dialogs.calls().empty()); };
    // One message, with the advice; the activation after it adds none.
    dialogs.expectMessage("Prüfen Sie das Passwort");
    program.run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.pendingExpectations() == 0; }));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&program.mainWindow()));
    // Flushes queued events so a second message would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join('\n').toStdString();
    EXPECT_TRUE(program.mainWindow().isVisible());
}

// The windows program start creates, each watched so that a test sees it go.
std::vector<QPointer<QWidget>> windowsOf(const ProgramStart& program) {
    // Fourteen windows, the main window first.
    return {&program.mainWindow(),
            &program.splash(),
            &program.about(),
            &program.backup(),
            &program.tripEntry(),
            &program.cardImport(),
            &program.cardListEditor(),
            &program.cardManagement(),
            &program.vehicles(),
            &program.newVehicle(),
            &program.connectionSettings(),
            &program.drivers(),
            &program.options(),
            &program.evaluation()};
}

TEST_F(ProgramStartTest, EveryWindowHasOneOwnerAndGoesOnceWithTheProgram) {
    std::vector<QPointer<QWidget>> windows;
    {
        ProgramStart program(dialogs, clock, drives);
        // Creates the windows without running the program.
        program.createWindows();
        windows = windowsOf(program);
        // A second creation keeps the windows there are: none replaced, none deleted.
        program.createWindows();
        EXPECT_EQ(windowsOf(program), windows);

        // The main window and the windows that stand on their own have no
        // Qt parent (program start owns them); every other window is owned
        // by the main window.
        QWidget* const main = &program.mainWindow();
        const std::vector<QWidget*> standAlone{main, &program.splash(), &program.about(),
                                               &program.backup()};
        for (const QPointer<QWidget>& window : windows) {
            ASSERT_FALSE(window.isNull());
            // The count is 1 for the four stand-alone windows and 0 for the rest.
            const bool ownsItself = std::ranges::count(standAlone, window.data()) == 1;
            EXPECT_EQ(window->parent(), ownsItself ? nullptr : main)
                << window->objectName().toStdString();
        }
    }
    // All of them are gone, each deleted once (the sanitizer build reports
    // a second delete).
    for (const QPointer<QWidget>& window : windows)
        EXPECT_TRUE(window.isNull());
}

TEST_F(ProgramStartTest, SplashHasItsSizeAndText) {
    // Built on its own, without ProgramStart.
    TF_Start splash;
    EXPECT_EQ(splash.size(), QSize(629, 479));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.Label1->text(), "... die Fahrtenbuchsoftware wird gestartet");
    EXPECT_FALSE(splash.Image1->pixmap().isNull());
}

TEST_F(ProgramStartTest, AboutBoxShowsTheBuildsVersionAndOpensTheWebAddress) {
    QList<QUrl> opened;
    // The about box takes a URL opener, so the test records the link instead of opening it.
    TF_ueber about([&](const QUrl& url) { opened << url; });
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.windowTitle(), "Infos über Travio");
    EXPECT_EQ(about.LTitel->text(), "Travio Fahrtenbuchsoftware");
    EXPECT_EQ(about.LVersion->text(), QStringLiteral(TRAVIO_PROJECT_VERSION));

    // Emitting linkActivated with the label's text acts as a click on the link.
    Q_EMIT about.LLink->linkActivated(about.LLink->text());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(kProductWebAddress));
    EXPECT_TRUE(opened[0].scheme().startsWith("http"));

    QTest::mouseClick(about.BtSchliessen, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(ProgramStartTest, ExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* failing = new QPushButton("Speichern", &window);
    auto* plain = new QPushButton("Anders", &window);
    int plainClicks = 0;
    // Handlers are connected through the guard, so that no exception
    // unwinds Qt's signal code.
    QObject::connect(failing, &QPushButton::clicked, &window, [&] {
        guarded([&] {
            edit->setText("halb fertig");
            throw db::DbError("database is locked");
        });
    });
    // Counts its runs, showing it ran once although it throws.
    QObject::connect(plain, &QPushButton::clicked, &window, [&] {
        guarded([&] {
            ++plainClicks;
            throw std::runtime_error("Kein Speicher");
        });
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Three messages in click order: the database error, the other exception, then the database
    // error again.
    dialogs.expectMessage("database is locked");
    dialogs.expectMessage("Kein Speicher");
    dialogs.expectMessage("database is locked");
    QTest::mouseClick(failing, Qt::LeftButton);
    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(failing, Qt::LeftButton);
    EXPECT_EQ(plainClicks, 1);
    // The engine error gets the error icon and advice on what to do; the other exception shows its
    // text unchanged.
    EXPECT_EQ(dialogs.calls().at(0).icon, platform::Icon::Error);
    EXPECT_TRUE(dialogs.messages().at(0).contains("Beenden Sie das andere Programm"))
        << "a known engine error tells the user what to do";
    EXPECT_EQ(dialogs.messages().at(1), "Kein Speicher");
    // The window stays up after each exception, so the program goes on.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(edit->text(), "halb fertig");
}

TEST_F(ProgramStartTest, LogbookChangedBehindTheProgramIsWarnedOfOnceAndOpensAsItIs) {
    // Renamed with a statement of its own, without the journal's record.
    gConnection->exec("UPDATE T_KFZ SET KZuFzg='P-TR 999, Umbenannt' WHERE ID=1");
    // Released so that the program's start is the first to open the renamed file.
    releaseDatabase();
    WatchingClock watching;
    ProgramStart program(dialogs, watching, drives);
    dialogs.expectMessage("Öffnen Sie „Extras“ / „Fahrtenbuch prüfen“");
    program.run();
    THauptform& main = program.mainWindow();
    const MainWindowWidgets ui(main);
    // The warning is queued, so the test waits for the one call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.calls().size() == 1; }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(ui.CbKFZ->currentText(), "P-TR 999, Umbenannt");

    // The vehicle window reloads the main window, and so does coming back.
    ui.menKFZ->trigger();
    // Activating the vehicle window, then coming back, reloads the main window; the count still at
    // 1 shows the check does not run again.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == &program.vehicles(); }));
    program.vehicles().close();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(dialogs.calls().size(), 1u);
}
