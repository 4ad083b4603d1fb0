// A manual vehicle's whole life through the program's windows: created in
// vehicle management, a trip entered for it, closed again.
#include "program/ProgramStart.h"

#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "entry/Eingabemaske.h"
#include "masterdata/KFZNeuMaske.h"
#include "masterdata/KFZmaske.h"
#include "platform/Drives.h"
#include "tests/app/MainWindowWidgets.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

const QString kGolf = QStringLiteral("HH-AB 12, Golf");

class VehicleLifecycleTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        // Routes the program's dialogs to this fixture's scripted dialogs for the whole test.
        // TearDown resets this to null before the fixture and its dialogs object go away.
        static_cast<ErrorReportingApplication*>(QCoreApplication::instance())->setDialogs(&dialogs);
    }
    void TearDown() override {
        static_cast<ErrorReportingApplication*>(QCoreApplication::instance())->setDialogs(nullptr);
        // A dialog nobody announced fails the test here, and the message lists the recorded
        // failure texts.
        EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
        WorkDirTest::TearDown();
    }

    // Collects the combo's entries in order, both for assertion messages and for comparing the
    // whole list.
    static QStringList items(const QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
    // Activating the window and focusing the field first makes the key clicks reach it. For a
    // combo box the typing goes into its line edit, and the popup is hidden afterwards in case the
    // typing opened one. Other widget types get no input.
    static void typeInto(QWidget* field, const QString& text) {
        field->activateWindow();
        field->setFocus(Qt::MouseFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        } else if (auto* box = qobject_cast<QComboBox*>(field)) {
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), text);
            box->hidePopup();
        }
    }
    // Waits until the window is the active one; isActiveWindow() alone may
    // count a window as active before its activation has been delivered.
    static bool active(QWidget& window) { return testsupport::waitUntilActive(window); }
    // Unlike active, this first asks for activation, for windows that are already open but sit
    // behind another.
    static bool activate(QWidget& window) {
        window.activateWindow();
        return active(window);
    }
    template <typename T> static T* child(QWidget& window, const char* name) {
        return testsupport::namedChild<T>(window, name);
    }

    const platform::Drives drives;
};

} // namespace

TEST_F(VehicleLifecycleTest, ManualVehicleIsCreatedGetsATripAndIsClosedThroughTheWindows) {
    ProgramStart program(dialogs, clock, drives);
    program.run();
    THauptform& main = program.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(active(main));

    // Verwaltung / Fahrzeuge opens vehicle management; "Neu" the new vehicle.
    ASSERT_TRUE(ui.menKFZ->isEnabled());
    ui.menKFZ->trigger();
    // Vehicle management is reached through the program, which created it for the menu action.
    TF_KFZ& kfz = program.vehicles();
    ASSERT_TRUE(active(kfz));
    // Before anything is added, management shows the vehicle the database starts with.
    EXPECT_EQ(kfz.cbKFZ->currentText(), "P-TR 000, Musterfahrzeug");
    QTest::mouseClick(kfz.BtNeu, Qt::LeftButton);
    TF_KFZNeu& neu = program.newVehicle();
    ASSERT_TRUE(active(neu));
    typeInto(neu.eKFZ, kGolf);
    typeInto(neu.eAnfKM, "12000");
    neu.dtpStartDat->setDate(QDate(2024, 6, 1));
    QTest::mouseClick(neu.BtSpeichern, Qt::LeftButton);
    // Saving closes the new-vehicle window and selects the new vehicle back in management.
    EXPECT_FALSE(neu.isVisible());
    EXPECT_EQ(kfz.cbKFZ->currentText(), kGolf);
    kfz.close();

    // The main window lists it at its next activation and opens the trip entry.
    ASSERT_TRUE(activate(main));
    // The failure message lists every entry, so a missing vehicle shows what the main window did
    // list.
    const int index = ui.CbKFZ->findText(kGolf);
    ASSERT_GE(index, 0) << items(ui.CbKFZ).join(", ").toStdString();
    ui.CbKFZ->setFocus();
    // The arrow keys move the selection through the combo's keyboard handling, as a user would.
    // The two loops step down or up until the wanted index is reached.
    while (ui.CbKFZ->currentIndex() < index)
        QTest::keyClick(ui.CbKFZ, Qt::Key_Down);
    while (ui.CbKFZ->currentIndex() > index)
        QTest::keyClick(ui.CbKFZ, Qt::Key_Up);
    // The mileage field follows the selected vehicle and shows the starting mileage typed at
    // creation.
    EXPECT_EQ(ui.eKmStand->text(), "12000");
    // Left without an inspection, it has none to be due.
    EXPECT_EQ(ui.eInspDat->text(), "");
    EXPECT_EQ(ui.eInspKm->text(), "");
    // Selecting the entry radio button before OK opens trip entry rather than another mode.
    ui.RBerfassen->click();
    QTest::mouseClick(ui.BtOK, Qt::LeftButton);
    TF_Eingabe& entry = program.tripEntry();
    ASSERT_TRUE(active(entry));
    EXPECT_FALSE(entry.cardMode());

    typeInto(child<QLineEdit>(entry, "EAbfahrt"), "0800");
    typeInto(child<QLineEdit>(entry, "EAnkunft"), "0930");
    typeInto(child<QComboBox>(entry, "cbVon"), "Zentrale");
    typeInto(child<QComboBox>(entry, "Cbnach"), "Kunde Nord");
    typeInto(child<QLineEdit>(entry, "EkmStand"), "12085");
    typeInto(child<QComboBox>(entry, "Cbzweck"), "Wartung");
    QTest::mouseClick(child<QPushButton>(entry, "btSchliessenSpeichern"), Qt::LeftButton);
    // The vehicle's ID is looked up by its plate text so the trip query can filter by it.
    const int golf = scalar("SELECT ID FROM T_KFZ WHERE KZuFzg=?", {kGolf}).toInt();
    db::Recordset trip = gConnection->query(
        "SELECT AbDat, AnDat, km_ab, km_an FROM T_vemo WHERE KFZ=? AND Art<>99", {golf});
    ASSERT_EQ(trip.rowCount(), 1) << dialogs.messages().join('\n').toStdString();
    // Only the time 0800 was typed, and the stored departure carries the vehicle's start date with
    // it.
    EXPECT_EQ(trip["AbDat"].asDateTime(), db::datetext::wallClock(QDate(2024, 6, 1), QTime(8, 0)));
    EXPECT_EQ(trip["km_an"].asInt(), 12085);
    entry.close();

    // Closing it in vehicle management removes it from the main window.
    ASSERT_TRUE(activate(main));
    // After the trip, the main window's mileage is the arrival mileage that was typed.
    EXPECT_EQ(ui.eKmStand->text(), "12085");
    ui.menKFZ->trigger();
    ASSERT_TRUE(active(kfz));
    EXPECT_EQ(kfz.cbKFZ->currentText(), kGolf); // the main window's vehicle
    EXPECT_EQ(kfz.eKMStand->text(), "12085");
    // The answer is queued before the click because the click asks this confirmation question.
    dialogs.answerQuestion(true, "Trotzdem abschließen?");
    QTest::mouseClick(kfz.BtAbschliessen, Qt::LeftButton);
    // Closing sets a nonzero Abgeschlossen flag for the vehicle.
    EXPECT_NE(scalar("SELECT Abgeschlossen FROM T_KFZ WHERE ID=?", {golf}).toInt(), 0);
    kfz.close();
    ASSERT_TRUE(activate(main));
    // With its vehicle closed, the main window lists only the starting vehicle again.
    EXPECT_EQ(items(ui.CbKFZ), QStringList({"P-TR 000, Musterfahrzeug"}));
}
