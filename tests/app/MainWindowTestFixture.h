#pragma once

#include "MainWindowWidgets.h"
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "app/DBAccess.h"
#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "app/global.h"
#include "db/Journal.h"
#include "tests/support/TestRows.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <memory>

// A working directory with the delivered database, the program's error
// handler reporting to the scripted dialogs, and a main window started the
// way program start does it (first show, then activation).
class MainWindowTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        clock.set(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        application()->setDialogs(&dialogs);
        targets.tripEntry = &tripEntry;
        targets.cardImport = &cardImport;
        targets.evaluation = &evaluation;
    }
    void TearDown() override {
        window.reset();
        application()->setDialogs(nullptr);
        WorkDirTest::TearDown();
    }

    static ErrorReportingApplication* application() {
        return static_cast<ErrorReportingApplication*>(QCoreApplication::instance());
    }

    THauptform& start() {
        window = std::make_unique<THauptform>(dialogs, clock, targets);
        ui = MainWindowWidgets(*window);
        QWidget* before = QApplication::activeWindow();
        window->show();
        window->activateWindow();
        // The window itself, or the restore that it opens at once.
        EXPECT_TRUE(QTest::qWaitFor([before] {
            return QApplication::activeWindow() && QApplication::activeWindow() != before;
        }));
        return *window;
    }
    // Another window may take the activation over at once (the restore).
    static bool activate(QWidget& w) {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    // Another window takes the focus and gives it back: one more activation.
    void reactivate() {
        EXPECT_TRUE(activate(elsewhere));
        EXPECT_TRUE(activate(*window));
    }

    // Lets go of the database file so that a test can replace or remove it.
    static void releaseDatabase() {
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }

    int addVehicle(const QString& name, int km, int inputMethod = 0, int deviceId = -1,
                   int inspectionKm = 0, const QString& inspectionDate = "01.01.2002") {
        return testsupport::addVehicle(clock, name, "01.03.2004", km, inspectionKm, inspectionDate,
                                       inputMethod, deviceId);
    }
    // A raw trip with its journal record, as the program stores it.
    void addRawTrip(const QString& key, const QVariant& art, bool processed) {
        db::Transaction transaction(*gConnection);
        gConnection->exec("INSERT INTO T_basis (KFZid, Art, bearbeitet, Startkm, Zielkm) "
                          "VALUES (?, ?, ?, 100, 120)",
                          {key, art, processed ? -1 : 0});
        db::journal::appendRow(*gConnection, db::journal::kTakenOver, db::journal::kRawTrips,
                               gConnection->lastInsertId());
        transaction.commit();
    }
    // The sample vehicle's opening entry, changed with a bare engine tool on
    // the program's own handle.
    static void changeOpeningEntryBehindTheProgram() {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(gConnection->raw(), "UPDATE T_vemo SET km_an=? WHERE KFZ=?",
                                     -1, &stmt, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int(stmt, 1, 16000);
        sqlite3_bind_int(stmt, 2, 1);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
    }
    // Chooses a vehicle in the selector as the user does, by keyboard.
    void chooseVehicle(int index) { testsupport::chooseByKeyboard(ui.CbKFZ, index); }

    QWidget tripEntry;
    QWidget cardImport;
    QWidget evaluation;
    QWidget elsewhere;
    MainWindowTargets targets;
    std::unique_ptr<THauptform> window;
    // The widgets of the window that start() made.
    MainWindowWidgets ui;
};
