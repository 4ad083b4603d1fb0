#pragma once

#include "masterdata/KFZNeuMaske.h"
#include "masterdata/KFZmaske.h"
#include "masterdata/VehicleWindows.h"
#include "masterdata/vemo_verbindung.h"

#include "app/DBAccess.h"
#include "app/ErrorReporter.h"
#include "app/global.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestRows.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace masterdatatest {

inline const QString kSample = QStringLiteral("P-TR 000, Musterfahrzeug");

// The three vehicle windows wired as program start wires them, on a fresh
// delivered database, with errors reported to the scripted dialogs. The
// clock stands at 3 June 2024.
class VehicleWindowTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        clock.set(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
        ErrorReporter::setDialogs(&dialogs);
        kfz = std::make_unique<TF_KFZ>(dialogs, clock);
        neu = std::make_unique<TF_KFZNeu>(dialogs, clock);
        vemo = std::make_unique<TF_vemo_Verbindung>();
        masterdata::connectVehicleWindows(*kfz, *neu, *vemo);
    }
    void TearDown() override {
        for (QWidget* w : {static_cast<QWidget*>(vemo.get()), static_cast<QWidget*>(neu.get()),
                           static_cast<QWidget*>(kfz.get())})
            w->close();
        vemo.reset();
        neu.reset();
        kfz.reset();
        ErrorReporter::setDialogs(nullptr);
        EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
        WorkDirTest::TearDown();
    }

    QDate today() const { return clock.today(); }

    int addVehicle(const QString& name, int km, int inputMethod = 0, int deviceId = -1,
                   int inspectionKm = 0, const QString& inspectionDate = "01.01.2002") {
        return testsupport::addVehicle(clock, name, "01.03.2024", km, inspectionKm, inspectionDate,
                                       inputMethod, deviceId);
    }

    // The vehicle arrays as the main window loads them before it opens
    // vehicle management.
    void loadArrays() {
        TDataBase data(clock);
        LoadVehicleArrays(data);
        data.CloseVehicleSets();
    }

    static bool activate(QWidget& w) {
        masterdata::showInFront(w);
        return active(w);
    }
    static bool active(QWidget& w) { return testsupport::waitUntilActive(w); }

    // Opens vehicle management as the main window's menu does.
    TF_KFZ& openKfz() {
        loadArrays();
        EXPECT_TRUE(activate(*kfz));
        return *kfz;
    }
    // Opens the new-vehicle window through "Neu".
    TF_KFZNeu& openNeu() {
        if (!kfz->isVisible())
            openKfz();
        QTest::mouseClick(kfz->BtNeu, Qt::LeftButton);
        EXPECT_TRUE(active(*neu));
        return *neu;
    }
    // Another window takes the focus and gives it back: one more activation.
    void reactivate(QWidget& w) {
        EXPECT_TRUE(activate(elsewhere));
        EXPECT_TRUE(activate(w));
    }

    // Chooses a vehicle in the list as the user does, by keyboard.
    void chooseVehicle(const QString& name) {
        const int index = kfz->cbKFZ->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        testsupport::chooseByKeyboard(kfz->cbKFZ, index);
    }
    QStringList vehicleList() const {
        QStringList names;
        for (int i = 0; i < kfz->cbKFZ->count(); ++i)
            names << kfz->cbKFZ->itemText(i);
        return names;
    }

    // Replaces a masked odometer field's content by typing, as a user who
    // selected it all would. A blank in text is a digit deleted afterwards
    // (the mask keeps its place), the way a gap gets into such a field.
    static void typeReading(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString(text).replace(QLatin1Char(' '), QLatin1Char('0')));
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != QLatin1Char(' '))
                continue;
            field->setCursorPosition(int(i));
            QTest::keyClick(field, Qt::Key_Delete);
        }
    }
    static void typeText(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        testsupport::typeKeys(field, text);
    }
    static void pressTab() { testsupport::pressTab(); }
    static QString focusName() { return testsupport::focusName(); }

    // Fills the new-vehicle window and presses "Speichern".
    void createVehicle(const QString& name, const QString& startKm, int inputMethod = 0,
                       const QString& deviceNumber = QString(),
                       const QString& inspectionKm = QString()) {
        typeText(neu->eKFZ, name);
        typeReading(neu->eAnfKM, startKm);
        testsupport::chooseByKeyboard(neu->cbEingabeart, inputMethod);
        if (!deviceNumber.isEmpty())
            typeText(neu->EID, deviceNumber);
        if (!inspectionKm.isEmpty())
            typeReading(neu->eInspKM, inspectionKm);
        QTest::mouseClick(neu->BtSpeichern, Qt::LeftButton);
    }

    int vehicleCount(const QString& name) {
        return scalar("SELECT COUNT(*) FROM T_KFZ WHERE KZuFzg=?", {name}).toInt();
    }

    std::unique_ptr<TF_KFZ> kfz;
    std::unique_ptr<TF_KFZNeu> neu;
    std::unique_ptr<TF_vemo_Verbindung> vemo;
    QWidget elsewhere;
};

} // namespace masterdatatest
