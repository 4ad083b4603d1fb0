/*
 * Fixture for the GUI tests of the evaluation window. It writes logbook entries the way a save
 * does, shows TF_AuswertungVeMo with the scripted dialogs and the fixed clock, and reads back the
 * shown rows and the stored filter. open must be called before anzeigen, rows, cell, column or
 * doubleClickRow, because they dereference window. The window is created once per test and reused
 * by later open calls.
 */
#pragma once

#include "evaluation/AuswertVeMoMaske.h"
#include "evaluation/Details.h"
#include "evaluation/TripListModel.h"

#include "app/DBAccess.h"
#include "app/ErrorReporter.h"
#include "app/global.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestRows.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace evaltest {

// Local wall-clock date and time, with minute defaulting to 0.
inline QDateTime at(int year, int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// A logbook written as the trip entry writes it, and the evaluation window
// driven offscreen. Today is 3 June 2024.
class EvaluationTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        // Error reports go to the scripted dialogs for the whole test.
        ErrorReporter::setDialogs(&dialogs);
        clock.set(at(2024, 6, 3, 9));
    }
    void TearDown() override {
        // The window is closed and destroyed while ErrorReporter still points at dialogs. Only
        // after that is the hook cleared and the base fixture torn down.
        if (window)
            window->close();
        window.reset();
        ErrorReporter::setDialogs(nullptr);
        WorkDirTest::TearDown();
    }

    // A vehicle with its opening entry, as vehicle management creates it.
    int vehicle(const QString& name, int startKm = 10000) {
        return testsupport::addVehicle(clock, name, QStringLiteral("01.01.2004"), startKm);
    }

    struct Trip {
        // Departure and arrival start out invalid, so each test sets them. The other fields carry
        // the default names and kind 4.
        QDateTime departure{};
        QDateTime arrival{};
        int departureKm = 0;
        int arrivalKm = 0;
        QString from = QStringLiteral("Büro");
        QString to = QStringLiteral("Kunde");
        int kind = 4;
        QString purpose = QStringLiteral("keine Angabe");
        QString category = QStringLiteral("Standard");
        QString driver = QStringLiteral("keine Angabe");
        QString remark{};
    };

    // A logbook entry as a save writes it; returns its ID.
    int addTrip(int vehicleId, const Trip& t) {
        // Field order must match LogbookRow's positional layout.
        return testsupport::addLogbookEntry(vehicleId, {t.departure, t.arrival, t.departureKm,
                                                        t.arrivalKm, t.from, t.to, t.kind,
                                                        t.purpose, t.category, t.driver, t.remark});
    }

    void setSampleIncluded(bool included) {
        // Muster is stored as -1 when the sample is included and 0 when it is not.
        gConnection->exec(QStringLiteral("UPDATE T_Optionen SET Muster=?"), {included ? -1 : 0});
    }

    // Shows the window for the vehicle selected in the main window.
    TF_AuswertungVeMo& open(int currentVehicle) {
        // The global is set before the window is created, and it is reset on every call, even when
        // an existing window is reused.
        gCurrentVehicleID = currentVehicle;
        if (!window) {
            window = std::make_unique<TF_AuswertungVeMo>(dialogs, clock);
            // Details dialogs are opened without blocking, so the test can keep driving them.
            window->details().setModalRunner([](QDialog& d) { d.open(); });
        }
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // Picks an item of a filter list as the user does.
    static void choose(QComboBox* box, const QString& text) {
        // findText returns -1 for a missing item. ASSERT_GE then leaves this function before
        // setCurrentIndex runs.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    void anzeigen() { QTest::mouseClick(window->btAnzeigen, Qt::LeftButton); }

    int rows() { return window->trips().rowCount(); }
    QString cell(int row, int column) { return window->trips().cellText(row, column); }
    QStringList column(int c) {
        QStringList texts;
        for (int r = 0; r < rows(); ++r)
            texts << cell(r, c);
        return texts;
    }
    static QStringList items(QComboBox* box) { return testsupport::comboItems(box); }
    // The column name is put straight into the SQL and read from the row with ID 1 of T_FILTER as
    // text.
    QString stored(const char* column) {
        return scalar(
                   QStringLiteral("SELECT %1 FROM T_FILTER WHERE ID=1").arg(QLatin1String(column)))
            .toString();
    }
    void doubleClickRow(int row) {
        QTableView* grid = window->sgFahrten;
        // Aims at the centre of the cell in column 2 of the given row. A single click first
        // selects the row, then the double click acts on it.
        const QRect cell = grid->visualRect(grid->model()->index(row, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    std::unique_ptr<TF_AuswertungVeMo> window;
};

} // namespace evaltest
