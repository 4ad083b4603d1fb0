// Vehicle management driven through its real widgets offscreen.
#include "VehicleWindowFixture.h"

#include "db/DateTimeText.h"

using masterdatatest::kSample;
using masterdatatest::VehicleWindowTest;

namespace {

// changed and unchanged each test both the Speichern state and the label of the close button. A
// form that shows only one of the two signs fails both checks.
class KFZmaskeTest : public VehicleWindowTest {
protected:
    // Reads the inspection fields and the closed flag by vehicle ID, independent of what the form
    // shows.
    db::Recordset stored(int id) {
        return gConnection->query("SELECT InspKM, InspDat, Abgeschlossen FROM T_KFZ WHERE ID=?",
                                  {id});
    }
    void save() { QTest::mouseClick(kfz->BtSpeichern, Qt::LeftButton); }
    bool changed() const {
        return kfz->BtSpeichern->isEnabled() && kfz->btSchliessen->text() == "Abbrechen";
    }
    bool unchanged() const {
        return !kfz->BtSpeichern->isEnabled() && kfz->btSchliessen->text() == "Schließen";
    }
};

} // namespace

// A manual vehicle with no inspection shows both boxes unticked and their fields disabled. The
// calibration button and the point grid stay hidden, and the window is 400 wide.
TEST_F(KFZmaskeTest, ManualVehicleWithoutInspectionShowsEmptyFieldsAndNarrowWindow) {
    addVehicle("AB-CD 1, Golf", 12000);
    openKfz();
    EXPECT_EQ(kfz->windowTitle(), "Fahrzeugverwaltung");
    // The new vehicle is listed ahead of kSample and is selected first, with its start reading as
    // the current reading.
    EXPECT_EQ(vehicleList(), QStringList({"AB-CD 1, Golf", kSample}));
    EXPECT_EQ(kfz->cbKFZ->currentText(), "AB-CD 1, Golf");
    EXPECT_EQ(kfz->eKMStand->text(), "12000");
    EXPECT_EQ(kfz->cbEingabeart->currentText(), "manuell");
    EXPECT_EQ(kfz->EFahrzeug_ID->text(), "");
    EXPECT_FALSE(kfz->ChBkm->isChecked());
    EXPECT_FALSE(kfz->eInspKM->isEnabled());
    EXPECT_FALSE(kfz->ChBDat->isChecked());
    EXPECT_FALSE(kfz->dtpInspDat->isEnabled());
    EXPECT_FALSE(kfz->BtEichen->isVisible());
    EXPECT_FALSE(kfz->SGMP->isVisible());
    EXPECT_EQ(kfz->width(), 400);
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(kfz->BtAbschliessen->isEnabled());
    EXPECT_EQ(kfz->dtpInspDat->minimumDate(), today());
}

// Ticking ChBkm enables the reading field, focuses it and marks the form as changed.
TEST_F(KFZmaskeTest, InspectionReadingMustLieAboveTheCurrentReadingAndBeAWholeNumber) {
    const int id = addVehicle("AB-CD 1, Golf", 12000);
    openKfz();
    QTest::mouseClick(kfz->ChBkm, Qt::LeftButton);
    EXPECT_TRUE(kfz->eInspKM->isEnabled());
    EXPECT_EQ(focusName(), "eInspKM");
    EXPECT_TRUE(changed());

    struct Case {
        const char* typed;
        const char* message; // empty: accepted
    };
    // The reading must be strictly above the current 12000, so both 12000 and 9000 are refused. A
    // reading with a space is not a whole number. 12001 is the first value accepted.
    const Case cases[] = {
        {"12000", "Inspektionskilometerstand muß höher als aktueller Kilometerstand sein."},
        {"9000", "Inspektionskilometerstand muß höher als aktueller Kilometerstand sein."},
        {"12 01", "Bitte geben Sie den Inspektionskilometerstand als ganze Zahl ein."},
        {"12001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The box is ticked again only when the field was left disabled.
        if (!kfz->eInspKM->isEnabled())
            QTest::mouseClick(kfz->ChBkm, Qt::LeftButton);
        typeReading(kfz->eInspKM, c.typed);
        const int beeps = dialogs.beepCount();
        if (*c.message)
            dialogs.expectMessage(c.message);
        save();
        EXPECT_EQ(dialogs.pendingExpectations(), 0);
        // Every refusal beeps once, uses the Error icon, returns focus to the field, stores
        // nothing and keeps the form marked as changed.
        if (*c.message) {
            EXPECT_EQ(dialogs.beepCount(), beeps + 1);
            EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error);
            EXPECT_EQ(focusName(), "eInspKM");
            EXPECT_EQ(stored(id)["InspKM"].asInt(), 0);
            EXPECT_TRUE(changed());
        }
    }
    // Only the reading box was ticked, so InspDat keeps the no-date value.
    EXPECT_EQ(stored(id)["InspKM"].asInt(), 12001);
    EXPECT_EQ(stored(id)["InspDat"].asString(), "01.01.2002");
    // The same vehicle is shown again with the stored values.
    EXPECT_EQ(kfz->cbKFZ->currentText(), "AB-CD 1, Golf");
    // After saving, the same vehicle is reloaded with its stored values and the form no longer
    // counts as changed.
    EXPECT_EQ(kfz->eInspKM->text(), "12001");
    EXPECT_TRUE(kfz->ChBkm->isChecked());
    EXPECT_TRUE(unchanged());
}

// The stored date 01.05.2024 lies before the fixture's today. The minimum date is lowered to it so
// that it can be displayed.
TEST_F(KFZmaskeTest, PastInspectionDateIsShownButOnlyTodayOrLaterIsSaved) {
    const int id = addVehicle("AB-CD 1, Golf", 12000, 0, -1, 15000, "01.05.2024");
    openKfz();
    EXPECT_TRUE(kfz->ChBDat->isChecked());
    EXPECT_EQ(kfz->dtpInspDat->date(), QDate(2024, 5, 1));
    EXPECT_EQ(kfz->dtpInspDat->minimumDate(), QDate(2024, 5, 1));
    EXPECT_EQ(kfz->eInspKM->text(), "15000");

    // Changing only the reading keeps the past date, which is refused.
    typeReading(kfz->eInspKM, "16000");
    dialogs.expectMessage("Das Datum der Inspektion muß in der Zukunft liegen.");
    save();
    EXPECT_EQ(focusName(), "dtpInspDat");
    EXPECT_EQ(stored(id)["InspKM"].asInt(), 15000);

    // With today picked, both values are stored, and the minimum returns to today.
    kfz->dtpInspDat->setDate(today()); // as picked in the calendar
    EXPECT_TRUE(changed());
    save();
    EXPECT_EQ(stored(id)["InspKM"].asInt(), 16000);
    EXPECT_EQ(stored(id)["InspDat"].asString(), "03.06.2024");
    EXPECT_EQ(kfz->dtpInspDat->minimumDate(), today());
}

// Unticking both boxes disables both fields. Saving then stores reading 0 and the no-date value.
TEST_F(KFZmaskeTest, ClearingBothBoxesSavesNoInspection) {
    const int id = addVehicle("AB-CD 1, Golf", 12000, 0, -1, 15000, "01.07.2024");
    openKfz();
    QTest::mouseClick(kfz->ChBkm, Qt::LeftButton);
    QTest::mouseClick(kfz->ChBDat, Qt::LeftButton);
    EXPECT_FALSE(kfz->eInspKM->isEnabled());
    EXPECT_FALSE(kfz->dtpInspDat->isEnabled());
    ASSERT_TRUE(changed());
    save();
    EXPECT_EQ(stored(id)["InspKM"].asInt(), 0);
    EXPECT_EQ(stored(id)["InspDat"].asString(), "01.01.2002");
    EXPECT_FALSE(kfz->ChBkm->isChecked());
    EXPECT_FALSE(kfz->ChBDat->isChecked());

    // Ticking the date box offers today.
    QTest::mouseClick(kfz->ChBDat, Qt::LeftButton);
    EXPECT_EQ(kfz->dtpInspDat->date(), today());
    EXPECT_EQ(focusName(), "dtpInspDat");
}

// The sample vehicle has ID 1. Its inspection reading can be saved, but BtAbschliessen stays
// disabled before and after saving.
TEST_F(KFZmaskeTest, SampleVehicleCanBeSavedButNeverClosed) {
    openKfz();
    ASSERT_EQ(kfz->cbKFZ->currentText(), kSample);
    EXPECT_FALSE(kfz->BtAbschliessen->isEnabled());
    QTest::mouseClick(kfz->ChBkm, Qt::LeftButton);
    typeReading(kfz->eInspKM, "20000");
    save();
    EXPECT_EQ(stored(1)["InspKM"].asInt(), 20000);
    EXPECT_FALSE(kfz->BtAbschliessen->isEnabled());
}

// bus is the stored start vehicle. Closing first asks under "Achtung" with a Warning icon and No
// as default. No changes nothing.
TEST_F(KFZmaskeTest, ClosingAsksFirstThenStoresTheFirstOpenVehicleAsStartVehicle) {
    const int golf = addVehicle("AB-CD 1, Golf", 12000);
    const int bus = addVehicle("XY-Z 9, Bus", 5000);
    gConnection->exec("UPDATE T_Optionen SET KFZ=?", {bus});
    openKfz();
    chooseVehicle("XY-Z 9, Bus");

    dialogs.answerQuestion(false, "Trotzdem abschließen?");
    QTest::mouseClick(kfz->BtAbschliessen, Qt::LeftButton);
    const auto& asked = dialogs.calls().back();
    EXPECT_EQ(asked.title, "Achtung");
    EXPECT_EQ(asked.text, "Mit einem abgeschlossenen Fahrzeug können keine Fahrten mehr erfasst "
                          "werden. Trotzdem abschließen?");
    EXPECT_EQ(asked.icon, platform::Icon::Warning);
    EXPECT_TRUE(asked.defaultNo);
    EXPECT_EQ(stored(bus)["Abgeschlossen"].asInt(), 0);
    EXPECT_EQ(kfz->cbKFZ->currentText(), "XY-Z 9, Bus");

    // After yes, bus is flagged closed and disappears from the list. golf, the first open vehicle
    // in the list, becomes the start vehicle, and gVehicleCount counts golf and the sample.
    dialogs.answerQuestion(true, "Trotzdem abschließen?");
    QTest::mouseClick(kfz->BtAbschliessen, Qt::LeftButton);
    EXPECT_EQ(stored(bus)["Abgeschlossen"].asInt(), 1);
    EXPECT_EQ(stored(golf)["Abgeschlossen"].asInt(), 0);
    EXPECT_EQ(scalar("SELECT KFZ FROM T_Optionen").toInt(), golf);
    EXPECT_EQ(vehicleList(), QStringList({"AB-CD 1, Golf", kSample}));
    EXPECT_EQ(kfz->cbKFZ->currentText(), "AB-CD 1, Golf");
    EXPECT_EQ(gVehicleCount, 2);
}

// After a close the stored start vehicle is the main window's first vehicle;
// a vehicle closed by an earlier version (-1) is as closed as one closed now.
TEST_F(KFZmaskeTest, ClosingStoresTheFirstVehicleInGermanOrderAndOldClosedOnesStayClosed) {
    // The list ignores case and sorts umlauts among their base letters: "Ärzte" follows "anna",
    // and "zora" follows "Zander". Vehicles flagged -1 and 1 are both left out.
    for (const char* name : {"zora", "Zander", "Österreich", "Ärzte"})
        addVehicle(QString::fromUtf8(name), 100);
    const int anna = addVehicle("anna", 100);
    for (const int closedAs : {-1, 1}) {
        const int id = addVehicle(QStringLiteral("Alt %1").arg(closedAs), 100);
        gConnection->exec("UPDATE T_KFZ SET Abgeschlossen=? WHERE ID=?", {closedAs, id});
    }
    openKfz();
    EXPECT_EQ(vehicleList(),
              (QStringList{"anna", "Ärzte", "Österreich", kSample, "Zander", "zora"}));
    chooseVehicle("anna");
    dialogs.answerQuestion(true, "Trotzdem abschließen?");
    QTest::mouseClick(kfz->BtAbschliessen, Qt::LeftButton);
    EXPECT_EQ(stored(anna)["Abgeschlossen"].asInt(), 1);
    EXPECT_EQ(vehicleList(), (QStringList{"Ärzte", "Österreich", kSample, "Zander", "zora"}));

    // The main window's list as it loads it at the next start.
    loadArrays();
    ASSERT_GT(gVehicleCount, 0);
    EXPECT_EQ(gVehicleNames[0], QString::fromUtf8("Ärzte"));
    EXPECT_EQ(scalar("SELECT KFZ FROM T_Optionen").toInt(), gVehicleIDs[0]);
}

// refuseWrites makes the start-vehicle UPDATE fail. The closing is then undone, so golf stays open
// and listed.
TEST_F(KFZmaskeTest, ClosingIsUndoneWhenTheStartVehicleCannotBeStored) {
    const int golf = addVehicle("AB-CD 1, Golf", 12000);
    testsupport::refuseWrites("T_Optionen", "UPDATE");
    openKfz();
    dialogs.answerQuestion(true, "Trotzdem abschließen?");
    dialogs.expectMessage("Datenträger voll");
    QTest::mouseClick(kfz->BtAbschliessen, Qt::LeftButton);
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(stored(golf)["Abgeschlossen"].asInt(), 0);
    EXPECT_EQ(vehicleList(), QStringList({"AB-CD 1, Golf", kSample}));
}

// Marked points belong to a card vehicle through CardVehicleKey built from its number and name.
// Only points whose card has a T_CF row with a driver are listed, sorted by time, and the grid
// widens the window to 800.
TEST_F(KFZmaskeTest, CardVehicleListsItsMarkedPointsWithAnAssignedDriverInTimeOrder) {
    addVehicle("AB-CD 1, Golf", 12000);
    addVehicle("K-T 7, Transporter", 3000, 1, 7);
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES ('Meier', '')");
    const int meier = int(gConnection->lastInsertId());
    gConnection->exec("INSERT INTO T_CF (CF, Fahrer) VALUES ('111', ?)", {meier});
    const QString key = CardVehicleKey(7, "K-T 7, Transporter");
    // The card number goes into the Fahrer column. The driver's name is looked up from T_CF and
    // T_Fahrer when the grid is filled.
    auto point = [&](const QDateTime& time, int km, const QString& card, const QString& remark,
                     const QString& vehicle) {
        gConnection->exec("INSERT INTO T_Merkpunkte (Zeit, KM, Bemerkung, Fahrer, KFZ) "
                          "VALUES (?, ?, ?, ?, ?)",
                          {time, km, remark, card, vehicle});
    };
    point(QDateTime(QDate(2024, 5, 3), QTime(10, 0)), 3300, "111", "dritter", key);
    point(QDateTime(QDate(2024, 5, 1), QTime(8, 30)), 3100, "111", "erster", key);
    // Card 999 has no T_CF row, so this point is left out of the three listed.
    point(QDateTime(QDate(2024, 5, 2), QTime(12, 0)), 3200, "999", "ohne Fahrer", key);
    point(QDateTime(QDate(2024, 5, 2), QTime(9, 15)), 3150, "111", "zweiter", key);
    // Same time as "zweiter" but under the key for number 8, so it belongs to another vehicle and
    // is not listed.
    point(QDateTime(QDate(2024, 5, 2), QTime(9, 15)), 9999, "111", "anderes Gerät",
          CardVehicleKey(8, "K-T 7, Transporter"));

    openKfz();
    EXPECT_EQ(kfz->width(), 400);
    chooseVehicle("K-T 7, Transporter");
    EXPECT_EQ(kfz->width(), 800);
    EXPECT_EQ(kfz->cbEingabeart->currentText(), "Travio");
    EXPECT_EQ(kfz->EFahrzeug_ID->text(), "7");
    ASSERT_TRUE(kfz->SGMP->isVisible());
    ASSERT_EQ(kfz->SGMP->rowCount(), 3);
    QStringList rows;
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << kfz->SGMP->item(r, c)->text();
        rows << cells.join('|');
    }
    // Cells show the time as dd.MM.yyyy HH:mm:ss, then the reading, the driver's name and the
    // remark.
    EXPECT_EQ(rows, QStringList({"01.05.2024 08:30:00|3100|Meier|erster",
                                 "02.05.2024 09:15:00|3150|Meier|zweiter",
                                 "03.05.2024 10:00:00|3300|Meier|dritter"}));
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << kfz->SGMP->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Datum", "km-Stand", "Fahrer", "Bemerkung"}));

    // The card list editor button appears once program start has connected it.
    EXPECT_FALSE(kfz->BtEichen->isVisible());
    int requests = 0;
    QObject::connect(kfz.get(), &TF_KFZ::cardListEditorRequested, [&] { ++requests; });
    kfz->enableCardListEditor();
    ASSERT_TRUE(kfz->BtEichen->isVisible());
    EXPECT_EQ(kfz->BtEichen->text(), "Speicherkarte");
    QTest::mouseClick(kfz->BtEichen, Qt::LeftButton);
    EXPECT_EQ(requests, 1);
    chooseVehicle("AB-CD 1, Golf");
    EXPECT_FALSE(kfz->BtEichen->isVisible());
    EXPECT_EQ(kfz->width(), 400);
}

TEST_F(KFZmaskeTest, ShownVehicleIsRememberedAcrossActivationsAndClosing) {
    addVehicle("AB-CD 1, Golf", 12000);
    addVehicle("XY-Z 9, Bus", 5000);
    openKfz();
    chooseVehicle("XY-Z 9, Bus");
    QTest::mouseClick(kfz->ChBkm, Qt::LeftButton);
    typeReading(kfz->eInspKM, "9000");
    ASSERT_TRUE(changed());

    // Reactivation keeps the selected vehicle but drops the unsaved reading.
    reactivate(*kfz);
    EXPECT_EQ(kfz->cbKFZ->currentText(), "XY-Z 9, Bus");
    EXPECT_TRUE(unchanged()); // an unsaved change is discarded
    EXPECT_EQ(kfz->eInspKM->text(), "");

    // btSchliessen hides the window and empties the combo box. The next activation refills it and
    // selects Bus again, with its reading of 5000.
    QTest::mouseClick(kfz->btSchliessen, Qt::LeftButton);
    EXPECT_FALSE(kfz->isVisible());
    EXPECT_EQ(kfz->cbKFZ->count(), 0);
    ASSERT_TRUE(activate(*kfz));
    EXPECT_EQ(kfz->cbKFZ->currentText(), "XY-Z 9, Bus");
    EXPECT_EQ(kfz->eKMStand->text(), "5000");
}
