// Tests the main window THauptform through its fixture. start() returns the window, ui exposes its
// widgets, targets holds the windows its menu entries and tasks open, and dialogs queues expected
// messages and records the ones shown. The tests cover what the window shows for the chosen
// vehicle, which entries and tasks follow the available targets, how it reacts to missing,
// unreadable or unwritable databases, storing the window position on deactivation and on ending,
// keyboard access and help. Globals such as gConnection, gCurrentVehicleID and gWorkDir are read
// as the state the window leaves behind. SQLITE_HAS_CODEC is defined before sqlite3.h so that
// sqlite3_key is declared.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "MainWindowTestFixture.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <unistd.h>
#include <utility>

namespace {

// The message expected whenever the database file is missing at start.
const QString kNoDatabase = QStringLiteral(
    "Datenbank nicht gefunden. Sie können jetzt eine bestehende Datensicherung zurücksichern.");
const QString kNoRawTrips =
    QStringLiteral("Für dieses Fahrzeug liegen keine Daten zur Bearbeitung vor.");

// A radio button takes clicks on its circle and caption only.
void clickOption(QRadioButton* button) {
    // The click lands 8 pixels from the left edge, halfway down, whatever the button's width.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

bool isYellow(const QLineEdit* edit) {
    // Reads the Disabled group of the palette, because the fields shown are not editable and their
    // "due" marker is set there.
    return edit->palette().color(QPalette::Disabled, QPalette::Base) == QColor(Qt::yellow);
}

// The texts keep their '&' markers, so comparing them also checks each mnemonic.
QStringList entries(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

} // namespace

TEST_F(MainWindowTest, ShowsTheSampleVehicleWithItsReadingAndStoredPosition) {
    THauptform& w = start();
    EXPECT_EQ(w.windowTitle(), "Travio Fahrtenbuchsoftware");
    // The central area has a fixed size, and equal minimum and maximum sizes keep the window from
    // being resized.
    EXPECT_EQ(w.centralWidget()->size(), QSize(680, 388));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(gDatabasePresent);
    EXPECT_EQ(gWorkDir, QDir::currentPath());
    EXPECT_TRUE(gConnection->isOpen());

    ASSERT_EQ(ui.CbKFZ->count(), 1);
    EXPECT_EQ(ui.CbKFZ->currentText(), "P-TR 000, Musterfahrzeug");
    EXPECT_TRUE(ui.CbKFZ->isEnabled());
    EXPECT_EQ(ui.eKmStand->text(), "15000");
    EXPECT_EQ(ui.eInspKm->text(), "");
    EXPECT_EQ(ui.eInspDat->text(), "");
    EXPECT_EQ(ui.EFahrten->text(), "keine");
    EXPECT_EQ(gCurrentVehicleID, 1);
    // Position 120,100 is the stored value. MessageBoxesDoNotCountAsActivation expects the same
    // 120 still in T_Optionen.
    EXPECT_EQ(w.pos(), QPoint(120, 100));

    // Every field is announced by its label.
    for (const char* name : {"CbKFZ", "eKmStand", "eInspKm", "eInspDat", "EFahrten"}) {
        QWidget* field = w.findChild<QWidget*>(name);
        ASSERT_NE(field, nullptr) << name;
        bool labelled = false;
        for (const QLabel* label : w.findChildren<QLabel*>())
            labelled = labelled || label->buddy() == field;
        EXPECT_TRUE(labelled) << name;
    }
    EXPECT_TRUE(ui.RBerfassen->isChecked());
    EXPECT_EQ(ui.Mhinweis->text(),
              "Um Fahrten zu erfassen, wählen Sie Ihr\nFahrzeug aus und drücken OK.");
}

TEST_F(MainWindowTest, MenusHoldTheirEntriesInOrder) {
    THauptform& w = start();
    QStringList titles;
    QList<QStringList> menus;
    for (QAction* action : w.menuBar()->actions()) {
        titles << action->text();
        menus << entries(action->menu());
    }
    // Each with its mnemonic, one letter per menu level.
    EXPECT_EQ(titles,
              QStringList({"&Programm", "A&uswertung", "&Verwaltung", "E&xtras", "&Hilfe"}));
    // The indices follow the menu bar order checked above: 0 Programm through 4 Hilfe.
    EXPECT_EQ(menus[0], QStringList({"&Datensicherung", "Ben&utzer", "&Mandanten", "&Beenden"}));
    EXPECT_EQ(menus[1], QStringList({"&Fahrten"}));
    EXPECT_EQ(menus[2], QStringList({"Fahr&zeuge", "&Fahrer", "&Speicherkarte"}));
    EXPECT_EQ(menus[3], QStringList({"&Optionen", "Fahrtenbuch &prüfen"}));
    EXPECT_EQ(menus[4], QStringList({"&Inhalt", "&Stichwort", "Ü&ber"}));
    EXPECT_FALSE(ui.Benutzer1->isEnabled());
    EXPECT_FALSE(ui.Mandanten1->isEnabled());

    // Two expectations are queued because Inhalt and Stichwort each show the same message when no
    // user guide is set.
    dialogs.expectMessage("Die Hilfefunktion ist noch nicht implementiert.");
    dialogs.expectMessage("Die Hilfefunktion ist noch nicht implementiert.");
    ui.Inhalt1->trigger();
    ui.Stichwort1->trigger();
}

TEST_F(MainWindowTest, EntriesWithoutTheirWindowAreDisabledAndOthersShowIt) {
    THauptform& w = start();
    // Not there: disabled, and the tooltip says why.
    for (QAction* entry :
         {ui.Datensicherung1, ui.menKFZ, ui.menFahrer, ui.Speicherkarte1, ui.Optionen, ui.ber1}) {
        // These entries have no target in the fixture's default targets, so each is disabled with
        // the same tooltip.
        EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
        EXPECT_EQ(entry->toolTip(), "noch nicht verfügbar");
    }

    // Plain widgets serve as targets. Being visible after the trigger proves the entry showed its
    // own window.
    QWidget drivers, cards, about;
    MainWindowTargets all = targets;
    all.drivers = &drivers;
    all.cards = &cards;
    all.about = &about;
    // Targets given after start enable their entries, so enabling follows setTargets at run time
    // and not only at construction.
    w.setTargets(all);
    for (auto [entry, target] :
         {std::pair{ui.menFahrer, &drivers}, std::pair{ui.Speicherkarte1, &cards},
          std::pair{ui.ber1, &about}, std::pair{ui.menFahrten, &evaluation}}) {
        ASSERT_TRUE(entry->isEnabled()) << entry->text().toStdString();
        entry->trigger();
        EXPECT_TRUE(target->isVisible()) << entry->text().toStdString();
    }
}

TEST_F(MainWindowTest, AssistantRunsTheChosenTask) {
    start();
    struct Case {
        QRadioButton* button;
        QWidget* target;
        QString hintStart;
    };
    // Each option shows its own hint, and OK opens the target that belongs to the checked option.
    const Case cases[] = {
        {ui.RBCFlesen, &cardImport, "Legen Sie die Speicherkarte in Ihr Laufwerk"},
        {ui.RBauswerten, &evaluation, "Hier können Sie Ihre Fahrten filtern"},
        {ui.RBerfassen, &tripEntry, "Um Fahrten zu erfassen, wählen Sie Ihr Fahrzeug aus"},
    };
    for (const Case& c : cases) {
        clickOption(c.button);
        EXPECT_TRUE(ui.Mhinweis->text().startsWith(c.hintStart));
        // Assistive technology gets the label's name and the hint itself.
        QAccessibleInterface* hint = QAccessible::queryAccessibleInterface(ui.Mhinweis);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(QAccessible::Name), "Hinweis");
        EXPECT_EQ(hint->text(QAccessible::Description), ui.Mhinweis->text());
        // The target is hidden afterwards, so the next case's visibility check starts from hidden.
        QTest::mouseClick(ui.BtOK, Qt::LeftButton);
        EXPECT_TRUE(c.target->isVisible()) << c.hintStart.toStdString();
        c.target->hide();
    }
    // The loop ended on RBerfassen. Its hint runs over several sentences, so the end is checked as
    // well as the start.
    EXPECT_TRUE(ui.Mhinweis->text().endsWith("werden Ihnen alle unbearbeiteten, von der "
                                             "Speicherkarte eingelesenen, Fahrten angezeigt."));
    clickOption(ui.RBCFlesen);
    EXPECT_TRUE(
        ui.Mhinweis->text().endsWith("mit der Option \"Fahrten erfassen\" übernommen werden."));
}

TEST_F(MainWindowTest, TasksWithoutTheirWindowAreNotOffered) {
    // Only evaluation has a window, so trip entry and card import cannot run.
    targets = {};
    targets.evaluation = &evaluation;
    THauptform& w = start();
    EXPECT_FALSE(ui.RBerfassen->isEnabled());
    EXPECT_FALSE(ui.RBCFlesen->isEnabled());
    EXPECT_EQ(ui.RBerfassen->toolTip(), "noch nicht verfügbar");
    // The choice moved to the one task that can run.
    EXPECT_TRUE(ui.RBauswerten->isChecked());
    EXPECT_TRUE(ui.Mhinweis->text().startsWith("Hier können Sie"));
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    EXPECT_TRUE(evaluation.isVisible());

    // With no targets at all, OK is disabled and the hint says that no task is available.
    w.setTargets({});
    EXPECT_FALSE(ui.BtOK->isEnabled());
    EXPECT_EQ(ui.Mhinweis->text(), "Im Moment steht keine dieser Aufgaben zur Verfügung.");
}

TEST_F(MainWindowTest, InspectionFieldsTurnYellowWhenDue) {
    // Today is 03.06.2024.
    addVehicle("A 900 km, 29 Tage", 48500, 0, -1, 49400, "02.07.2024");
    addVehicle("B 1000 km, 30 Tage", 48500, 0, -1, 49500, "03.07.2024");
    addVehicle("C vorbei", 48500, 0, -1, 0, "15.05.2024");
    start();
    struct Expect {
        QString km;
        bool kmYellow;
        QString date;
        bool dateYellow;
    };
    const Expect expected[] = {{"900", true, "02.07.2024", true},
                               {"1000", false, "03.07.2024", false},
                               {"", false, "15.05.2024", true}};
    for (int i = 0; i < 3; ++i) {
        chooseVehicle(i);
        EXPECT_EQ(ui.eKmStand->text(), "48500");
        EXPECT_EQ(ui.eInspKm->text(), expected[i].km) << i;
        EXPECT_EQ(isYellow(ui.eInspKm), expected[i].kmYellow) << i;
        EXPECT_EQ(ui.eInspDat->text(), expected[i].date) << i;
        EXPECT_EQ(isYellow(ui.eInspDat), expected[i].dateYellow) << i;
    }
}

TEST_F(MainWindowTest, CardVehicleWithoutWaitingTripsAnswersWithTheMessage) {
    // A name with single and double quotes checks that the key and the queries built from it carry
    // quotes intact.
    const QString name = "K-'O' 1, Bus \"Süd\"";
    const int id = addVehicle(name, 1000, 1, 7);
    // Raw trips belong to a vehicle through CardVehicleKey, built from the number and the name.
    // Card number 8 with the same name is a different vehicle.
    const QString key = CardVehicleKey(7, name);
    addRawTrip(key, "P", true);                      // already entered
    addRawTrip(key, "M", false);                     // a marked point
    addRawTrip(CardVehicleKey(8, name), "U", false); // another vehicle's trip
    start();
    chooseVehicle(0);
    ASSERT_EQ(gCurrentVehicleID, id);
    // Neither "P" (already entered) nor "M" (marked point) counts as waiting, and the other key's
    // trip is not counted either, so the field shows "keine".
    EXPECT_EQ(ui.EFahrten->text(), "keine");

    // With no waiting trips, OK shows this message instead of opening trip entry.
    dialogs.expectMessage(kNoRawTrips);
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    EXPECT_FALSE(tripEntry.isVisible());

    addRawTrip(key, "U", false);
    addRawTrip(key, QVariant(), false); // a continuation record without kind letter
    reactivate();
    // A "U" row and a row with no kind letter count as waiting, which gives 2. The count is only
    // refreshed by the reactivation.
    EXPECT_EQ(ui.EFahrten->text(), "2");
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    EXPECT_TRUE(tripEntry.isVisible());
}

TEST_F(MainWindowTest, ManualVehicleAlwaysOpensTheTripEntry) {
    const int id = addVehicle("M-AN 1", 1000, 0, 5);
    addRawTrip(CardVehicleKey(5, "M-AN 1"), "M", false);
    // T_Optionen.KFZ names the vehicle chosen at start. The only raw trip is an "M" point, yet OK
    // still opens trip entry for this vehicle.
    gConnection->exec("UPDATE T_Optionen SET KFZ=?", {id});
    start();
    ASSERT_EQ(gCurrentVehicleID, id);
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    EXPECT_TRUE(tripEntry.isVisible());
}

TEST_F(MainWindowTest, StartVehicleFollowsTheOptionOnEveryActivation) {
    const int a = addVehicle("A-Wagen", 1);
    addVehicle("B-Wagen", 1);
    const int c = addVehicle("C-Wagen", 1);
    QDialog options;
    // The options window is answered as soon as it is shown.
    struct CloseOnShow : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show)
                QTimer::singleShot(0, static_cast<QDialog*>(o), &QDialog::accept);
            return false;
        }
    } closeOnShow;
    options.installEventFilter(&closeOnShow);
    targets.options = &options;

    struct Case {
        int lKFZ;
        int vehicleAfterOptions;
    };
    // With lKFZ 0, the activation after the options window selects vehicle a. With -1 it keeps c,
    // the vehicle chosen before.
    for (const Case& k : {Case{0, a}, Case{-1, c}}) {
        gConnection->exec("UPDATE T_Optionen SET lKFZ=?", {k.lKFZ});
        THauptform& w = start();
        chooseVehicle(2);
        EXPECT_EQ(gCurrentVehicleID, c);
        // Choosing a vehicle writes it to T_Optionen.KFZ at once.
        EXPECT_EQ(scalar("SELECT KFZ FROM T_Optionen").toInt(), c);

        ui.Optionen->trigger();
        EXPECT_TRUE(activate(w));
        EXPECT_EQ(gCurrentVehicleID, k.vehicleAfterOptions) << k.lKFZ;
        EXPECT_EQ(ui.CbKFZ->currentIndex(), gVehicleIDs.indexOf(k.vehicleAfterOptions));
        // The window is dropped, so the next case starts a new one that reads the changed option.
        window.reset();
    }
}

TEST_F(MainWindowTest, VehicleStaysWhileTripsAreEntered) {
    addVehicle("A-Wagen", 1);
    const int b = addVehicle("B-Wagen", 1);
    // lKFZ 0 makes an activation reset the selector to the first vehicle, unless the selector is
    // disabled.
    gConnection->exec("UPDATE T_Optionen SET lKFZ=0");
    THauptform& w = start();
    chooseVehicle(1);
    w.setVehicleSelectorEnabled(false);
    EXPECT_FALSE(ui.CbKFZ->isEnabled());
    // While the selector is disabled, a reactivation keeps vehicle b and leaves the selector
    // disabled.
    reactivate();
    EXPECT_EQ(gCurrentVehicleID, b);
    EXPECT_FALSE(ui.CbKFZ->isEnabled());
    w.setVehicleSelectorEnabled(true);
    reactivate();
    // Once enabled again, the next activation applies lKFZ 0 and moves back to index 0.
    EXPECT_EQ(ui.CbKFZ->currentIndex(), 0);
    EXPECT_TRUE(ui.CbKFZ->isEnabled());
}

TEST_F(MainWindowTest, WithoutOpenVehicleOnlyTheCardImportIsOffered) {
    // All vehicles are closed, so none is offered. Trip entry is disabled with its reason as
    // tooltip, and the choice falls to card import.
    gConnection->exec("UPDATE T_KFZ SET Abgeschlossen=1");
    gConnection->exec("UPDATE T_Optionen SET lKFZ=0");
    start();
    EXPECT_EQ(ui.CbKFZ->count(), 0);
    EXPECT_EQ(gCurrentVehicleID, 0);
    EXPECT_EQ(ui.eKmStand->text(), "");
    EXPECT_EQ(ui.EFahrten->text(), "");
    EXPECT_FALSE(ui.RBerfassen->isEnabled());
    EXPECT_EQ(ui.RBerfassen->toolTip(), "kein offenes Fahrzeug vorhanden");
    EXPECT_TRUE(ui.RBCFlesen->isChecked());
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    EXPECT_TRUE(cardImport.isVisible());
    EXPECT_FALSE(tripEntry.isVisible());
}

TEST_F(MainWindowTest, MissingDatabaseOpensNothingAndLeadsToTheRestore) {
    // The test's hold on the database is released first, so the file can be removed.
    releaseDatabase();
    ASSERT_TRUE(QFile::remove(path(kDatabaseFileName)));
    QWidget backup;
    targets.backup = &backup;
    dialogs.expectMessage(kNoDatabase);
    THauptform& w = start();
    EXPECT_FALSE(gDatabasePresent);
    EXPECT_FALSE(gConnection->isOpen());
    EXPECT_EQ(ui.CbKFZ->count(), 0);
    EXPECT_FALSE(ui.CbKFZ->isEnabled());
    EXPECT_FALSE(ui.BtOK->isEnabled());
    EXPECT_FALSE(ui.menKFZ->isEnabled());
    EXPECT_TRUE(ui.Datensicherung1->isEnabled());
    // Without a database, the restore window opens by itself. Only Datensicherung stays enabled.
    EXPECT_TRUE(backup.isVisible());

    // Closing the restore without a database ends the program.
    backup.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, MissingDatabaseWithoutRestoreWindowLeavesTheWindowEmpty) {
    // Same missing file, but no backup target: the window stays visible and empty, and a
    // reactivation adds no second message.
    releaseDatabase();
    ASSERT_TRUE(QFile::remove(path(kDatabaseFileName)));
    dialogs.expectMessage(kNoDatabase);
    THauptform& w = start();
    reactivate();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui.CbKFZ->count(), 0);
    EXPECT_EQ(gVehicleCount, 0);
}

TEST_F(MainWindowTest, BackupDisablesTheMainWindowUntilItCloses) {
    QWidget backup;
    targets.backup = &backup;
    THauptform& w = start();
    ui.Datensicherung1->trigger();
    EXPECT_TRUE(backup.isVisible());
    // The main window is disabled while the backup window is open and enabled again when it
    // closes.
    EXPECT_FALSE(w.isEnabled());
    backup.close();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, UnusableDatabaseIsReportedOnceAndTheProgramGoesOn) {
    struct Case {
        const char* what;
        std::function<void(const QString& file)> spoil;
        QString expected;      // part of the one message
        bool openFails = true; // otherwise the first read fails
    };
    const QString notALogbook = "ist keine Travio-Datenbank";
    // openFails says whether the failure comes when the file is opened or only at the first read.
    // Either way, exactly one message must appear.
    const Case cases[] = {
        {"wrong password",
         [this](const QString&) {
             QSettings ini(path("travio.ini"), QSettings::IniFormat);
             ini.setValue("Datenbank/Passwort", "falsch");
         },
         "Prüfen Sie das Passwort oder spielen Sie eine Datensicherung zurück"},
        {"random bytes",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             QByteArray bytes(64 * 1024, '\0');
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 7919 + 13) % 251);
             f.write(bytes);
         },
         "Datensicherung zurück"},
        {"damaged pages",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qint64 size = f.size();
             // Overwrites 200 bytes at offset 100 inside every 4096-byte block after the first.
             // The start of the file stays intact, so opening succeeds and the first read fails.
             for (qint64 at = 4096; at < size; at += 4096) {
                 f.seek(at + 100);
                 f.write(QByteArray(200, 'x'));
             }
         },
         "Datensicherung zurück", false},
        {"empty file", [](const QString& file) { QFile(file).resize(0); }, notALogbook},
        {"another program's database",
         [](const QString& file) {
             // Builds a keyed SQLite database holding an unrelated table. It opens, but its tables
             // are not a logbook's.
             QFile::remove(file);
             sqlite3* other = nullptr;
             sqlite3_open_v2(file.toUtf8().constData(), &other,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
             sqlite3_key(other, "Lemk", 4);
             sqlite3_exec(other, "CREATE TABLE Kunden (ID INTEGER, Name TEXT)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(other);
         },
         notALogbook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        releaseDatabase();
        QFile::remove(path("travio.ini"));
        QFile::remove(path(kDatabaseFileName));
        ASSERT_TRUE(QFile::copy(testsupport::deliveredDatabase(), path(kDatabaseFileName)));
        // The copy is made owner-writable so spoil can change it, whatever permissions the
        // delivered file has.
        QFile::setPermissions(path(kDatabaseFileName),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        c.spoil(path(kDatabaseFileName));
        // The file is snapshotted after spoiling, to prove later that the program wrote nothing to
        // it.
        const QByteArray before = [this] {
            QFile f(path(kDatabaseFileName));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        dialogs.clear();
        THauptform& w = start();
        if (c.openFails)
            reactivate(); // a later activation adds nothing
        // One message, with the advice of the error reporter.
        ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join('\n').toStdString();
        // The one message carries the error icon, and its text comes from the error reporter.
        EXPECT_EQ(dialogs.calls().at(0).icon, platform::Icon::Error);
        EXPECT_TRUE(dialogs.messages().at(0).contains(c.expected))
            << dialogs.messages().at(0).toStdString();
        EXPECT_TRUE(w.isVisible());
        dialogs.clear();

        // The program still answers, and the file is as it was.
        dialogs.expectMessage("Die Hilfefunktion ist noch nicht implementiert.");
        ui.Inhalt1->trigger();
        EXPECT_EQ(dialogs.pendingExpectations(), 0);
        // When opening failed, the window is ended with BtEnde, the window is dropped and the
        // database released before the file is compared byte for byte with the snapshot.
        if (c.openFails) {
            QTest::mouseClick(ui.BtEnde, Qt::LeftButton);
            EXPECT_FALSE(w.isVisible());
            window.reset();
            releaseDatabase();
            QFile after(path(kDatabaseFileName));
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_TRUE(after.readAll() == before) << "the file was written to";
        }
        window.reset();
        dialogs.clear();
    }
}

TEST_F(MainWindowTest, EndingAfterAFailedWriteShowsTheAdviceAndEnds) {
    THauptform& w = start();
    // The temporary trigger makes every update of T_Optionen fail with this message. Ending, which
    // stores the position, is the first such write.
    gConnection->exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON T_Optionen "
                      "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END");
    // A failed write while ending shows this advice, and the program still ends.
    dialogs.expectMessage("Travio darf die Datenbank nicht ändern.");
    QTest::mouseClick(ui.BtEnde, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, EndingWaitsForAWindowThatCouldNotStoreWhatItHolds) {
    // A window whose close failed (its error has been shown) stays open.
    struct RefusingWindow : QWidget {
        bool refuse = true;
        void closeEvent(QCloseEvent* event) override {
            if (refuse)
                event->ignore();
        }
    } importWindow;
    targets.cardImport = &importWindow;
    THauptform& w = start();
    importWindow.show();
    // The first close is refused because the card import window refuses to close, so both windows
    // stay visible.
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(importWindow.isVisible());
    importWindow.refuse = false;
    // Once that window accepts, closing the main window closes both.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(importWindow.isVisible());
}

TEST_F(MainWindowTest, FailedWriteIsShownAndTheWindowKeepsItsState) {
    addVehicle("A-Wagen", 1);
    start();
    gConnection->exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON T_Optionen "
                      "BEGIN SELECT RAISE(ABORT, 'schreibgeschützt'); END");
    // The engine's text reaches the user. The selector and reading keep the chosen vehicle even
    // though storing the choice failed.
    dialogs.expectMessage("schreibgeschützt");
    chooseVehicle(0);
    EXPECT_EQ(ui.CbKFZ->currentText(), "A-Wagen");
    EXPECT_EQ(ui.eKmStand->text(), "1");
}

TEST_F(MainWindowTest, BadVehicleRowIsReportedAndTheWindowStaysAsFarAsFilled) {
    // An invalid Eingabeart is reported with the column name. The selector stays empty, and the
    // window stays open with as much as was filled before the error.
    gConnection->exec("UPDATE T_KFZ SET Eingabeart='x' WHERE ID=1");
    dialogs.expectMessage("Eingabeart");
    THauptform& w = start();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ui.CbKFZ->count(), 0);
}

TEST_F(MainWindowTest, PositionIsStoredWhenAnotherWindowTakesTheFocus) {
    THauptform& w = start();
    w.move(321, 234);
    // Deactivation stores the position: moved to 321,234, the row then reads "321,234".
    EXPECT_TRUE(activate(elsewhere));
    EXPECT_EQ(scalar("SELECT Fensterpos_X || ',' || Fensterpos_Y FROM T_Optionen").toString(),
              "321,234");
    EXPECT_TRUE(activate(w));
    EXPECT_EQ(w.pos(), QPoint(321, 234));
}

TEST_F(MainWindowTest, MessageBoxesDoNotCountAsActivation) {
    THauptform& w = start();
    QMessageBox box(QMessageBox::Critical, "Travio", "Fehler");
    w.move(50, 60);
    EXPECT_TRUE(activate(box));
    // Activating the message box does not count as leaving the main window, so the stored X is
    // still the start value 120.
    EXPECT_EQ(scalar("SELECT Fensterpos_X FROM T_Optionen").toInt(), 120);
    // Back from the box: no reload (it would repeat an error the box showed).
    gConnection->exec("UPDATE T_KFZ SET KZuFzg='Umbenannt' WHERE ID=1");
    box.hide();
    EXPECT_TRUE(activate(w));
    EXPECT_EQ(ui.CbKFZ->currentText(), "P-TR 000, Musterfahrzeug");
    // Only a real reactivation reloads the vehicles and shows the renamed one.
    reactivate();
    EXPECT_EQ(ui.CbKFZ->currentText(), "Umbenannt");
}

TEST_F(MainWindowTest, EndingStoresThePositionAndWaits) {
    THauptform& w = start();
    w.move(77, 88);
    QTest::mouseClick(ui.BtEnde, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT Fensterpos_X || ',' || Fensterpos_Y FROM T_Optionen").toString(),
              "77,88");
    // Ending stores the position first and then waits 400 ms, measured on the fixture's clock.
    EXPECT_EQ(clock.waitedMs(), 400);
    EXPECT_FALSE(w.isVisible());
}

// gWorkDir is fixed at start, so the connection and the vehicle list keep working after the
// process changes its current directory.
TEST_F(MainWindowTest, WorkDirStaysWhenTheCurrentDirectoryChanges) {
    const QString workDir = QDir::currentPath();
    start();
    QTemporaryDir other;
    QDir::setCurrent(other.path());
    reactivate();
    EXPECT_EQ(gWorkDir, workDir);
    EXPECT_EQ(QFileInfo(gConnection->path()).dir().path(), workDir);
    EXPECT_EQ(ui.CbKFZ->count(), 1);
}

TEST_F(MainWindowTest, RunningProgramHoldsTheDatabaseExclusively) {
    start();
    // A second program opens its own handle on the file.
    db::Connection::dropSharedHandle();
    db::Connection second;
    try {
        second.open(path(kDatabaseFileName), "Lemk");
        FAIL() << "second open succeeded";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().contains("locked")) << error.message().toStdString();
    }
    EXPECT_FALSE(second.isOpen());
}

TEST_F(MainWindowTest, LogoIsLoadedWhenPresent) {
    // The smallest GIF there is: one pixel.
    const QByteArray gif = QByteArray::fromHex(
        "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
    QFile file(path("logo.gif"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif);
    file.close();
    start();
    // A logo.gif in the working folder is shown in Image1 at its own size.
    EXPECT_EQ(ui.Image1->pixmap().size(), QSize(1, 1));
}

TEST_F(MainWindowTest, DirectoryWithoutWritePermissionReportsTheEnginesMessage) {
    releaseDatabase();
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    // The directory is made read and execute only. Reading still works, but writing needs a new
    // file beside the database, which the directory refuses.
    ASSERT_TRUE(QFile::setPermissions(testDir.path(), readOnly));
    // The superuser writes into any directory, but not into an immutable one.
    const bool superuser = geteuid() == 0;
    // For the superuser, the immutable flag is the only way to refuse writes. If chattr fails, the
    // test is skipped.
    if (superuser && QProcess::execute("chattr", {"+i", testDir.path()}) != 0)
        GTEST_SKIP() << "no way to keep the superuser from writing here";
    // Restores write permission, and clears the flag, so the temporary directory can be removed
    // after the test.
    const auto restore = qScopeGuard([&] {
        if (superuser)
            QProcess::execute("chattr", {"-i", testDir.path()});
        QFile::setPermissions(testDir.path(), readOnly | QFileDevice::WriteOwner);
    });
    THauptform& w = start();
    EXPECT_EQ(ui.eKmStand->text(), "15000"); // reading needs no write

    // The first write (the position, when the focus goes elsewhere) fails.
    dialogs.expectMessage("unable to open database file");
    w.move(10, 10);
    EXPECT_TRUE(activate(elsewhere));
    EXPECT_EQ(ui.eKmStand->text(), "15000");
}

TEST_F(MainWindowTest, AltHOpensTheHelpMenuAndReturnRunsOk) {
    THauptform& w = start();
    QMenu* help = w.findChild<QMenu*>("Hilfe1");
    ASSERT_NE(help, nullptr);
    // Alt+H reaches the help menu through the "&Hilfe" mnemonic.
    QTest::keyClick(&w, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([help] { return help->isVisible(); }));
    QTest::keyClick(help, Qt::Key_Escape);
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([help] { return !help->isVisible(); }));

    // Return runs the checked task from the selector and from a radio button.
    clickOption(ui.RBauswerten);
    ui.CbKFZ->setFocus();
    QTest::keyClick(ui.CbKFZ, Qt::Key_Return);
    EXPECT_TRUE(evaluation.isVisible());
    evaluation.hide();
    clickOption(ui.RBCFlesen);
    QTest::keyClick(ui.RBCFlesen, Qt::Key_Return);
    EXPECT_TRUE(cardImport.isVisible());
}

TEST_F(MainWindowTest, EveryHintIsReadableInFullAlsoAtALargerFont) {
    const QFont original = QApplication::font();
    // At 1.6 times the font size the window's fixed size stays the same, so each hint has to fit
    // inside the layout.
    for (const qreal scale : {1.0, 1.6}) {
        QFont font = original;
        font.setPointSizeF(font.pointSizeF() * scale);
        QApplication::setFont(font);
        THauptform& w = start();
        for (QRadioButton* option : {ui.RBCFlesen, ui.RBauswerten, ui.RBerfassen}) {
            clickOption(option);
            const QRect hint = ui.Mhinweis->geometry();
            // The label must be at least as tall as its text needs at its width. Otherwise part of
            // the hint would be cut off.
            EXPECT_GE(hint.height(), ui.Mhinweis->heightForWidth(hint.width()))
                << scale << " " << ui.Mhinweis->text().toStdString();
            // Nothing covers it, and the window holds it.
            EXPECT_LE(hint.bottom(), ui.BtOK->geometry().top());
            EXPECT_LE(ui.GBAssistent->geometry().bottom(), ui.BtEnde->geometry().top());
            EXPECT_TRUE(w.centralWidget()->rect().contains(ui.BtEnde->geometry()));
        }
        // The window is dropped, so the next scale builds a new window under the larger font. The
        // original font is restored after the loop.
        window.reset();
    }
    QApplication::setFont(original);
}

// "Inhalt" and "Stichwort" open the user guide in the browser; without a
// guide, or when the browser does not start, the user is told.
TEST_F(MainWindowTest, HelpContentsAndIndexOpenTheUserGuide) {
    THauptform& w = start();
    QString guide;
    bool browserStarts = true;
    QList<QUrl> opened;
    // The first function gives the guide's path, empty when there is none. The second opens a URL
    // and reports whether the browser started.
    w.setHelpBrowser({[&] { return guide; },
                      [&](const QUrl& url) {
                          opened << url;
                          return browserStarts;
                      }});

    dialogs.expectMessage("Die Hilfefunktion ist noch nicht implementiert.");
    ui.Inhalt1->trigger();
    EXPECT_TRUE(opened.isEmpty());

    guide = "/usr/share/travio/help/handbuch.html";
    ui.Inhalt1->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl("file:///usr/share/travio/help/handbuch.html"));
    // Still only the one message from the first trigger, so a successful open shows no message.
    EXPECT_EQ(dialogs.messages().size(), 1);

    browserStarts = false;
    dialogs.expectMessage("Das Benutzerhandbuch konnte nicht im Browser geöffnet werden. Sie "
                          "finden es hier:\n/usr/share/travio/help/handbuch.html");
    // When the browser fails, the message names the guide's path, so the user can open it by hand.
    ui.Inhalt1->trigger();
    EXPECT_EQ(opened.size(), 2);

    browserStarts = true;
    ui.Stichwort1->trigger();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2], QUrl("file:///usr/share/travio/help/handbuch.html"));
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(dialogs.failures(), QStringList());
}
