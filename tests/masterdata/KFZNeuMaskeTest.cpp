// Creating a vehicle through the new-vehicle window offscreen, and the
// device connection settings it opens.
#include "VehicleWindowFixture.h"

#include "masterdata/VehicleRules.h"

using masterdatatest::kSample;
using masterdatatest::VehicleWindowTest;

namespace {

// Expected whenever the typed name matches an existing vehicle. The duplicate tests and the
// calibration test share it.
const QString kDuplicate = QStringLiteral("Das Fahrzeug ist bereits vorhanden.");
// Shown when the inspection reading is not strictly above the start reading. The case table pairs
// it with focus on eInspKM and no beep.
const QString kReadingMessage =
    QStringLiteral("Der Inspektions-Kilometerstand muß größer als der Anfangskilometerstand sein.");
const QString kDateMessage = QStringLiteral("Das Datum der Inspektion muß in der Zukunft liegen.");
// The question that follows storing, or refusing as a duplicate, a vehicle with input method 2.
// answerQuestion matches its scripted answer to this text.
const QString kCalibrate = QStringLiteral("Wollen Sie das Fahrtenbuch jetzt eichen?");

// Both helpers find the vehicle by exact name through a bound parameter, so names with quotes,
// percent signs or underscores reach the query unchanged.
class KFZNeuMaskeTest : public VehicleWindowTest {
protected:
    // Counts the T_vemo rows joined to the vehicle by its ID. A successful creation writes exactly
    // one opening entry, so the tests expect 1.
    int entriesOf(const QString& name) {
        return scalar("SELECT COUNT(*) FROM T_vemo JOIN T_KFZ ON T_vemo.KFZ = T_KFZ.ID "
                      "WHERE KZuFzg=?",
                      {name})
            .toInt();
    }
    // Reads InspDat as text in the dd.MM.yyyy form the assertions compare against. 01.01.2002 is
    // what appears when no date was chosen.
    QString inspectionDateOf(const QString& name) {
        return gConnection->query("SELECT InspDat FROM T_KFZ WHERE KZuFzg=?", {name})["InspDat"]
            .asString();
    }
};

} // namespace

// Trimming stops at the last ASCII letter or digit, so umlauts at the end are cut but umlauts
// inside the name survive. For example, "K-LM 5, Bö" loses the ö, and in "M-AA 1 \"Ö\"" the quote,
// Ö, quote and space all go, leaving the name ending in "1". Text made only of dots ends up empty,
// just like empty input.
TEST(VehicleRulesTest, NameLosesTrailingCharactersThatAreNoAsciiLetterOrDigit) {
    const std::pair<QString, QString> cases[] = {
        {"AB-CD 1, Golf. ", "AB-CD 1, Golf"},
        {"K-LM 5, Jürgens Käfer", "K-LM 5, Jürgens Käfer"},
        {"K-LM 5, Bö", "K-LM 5, B"},
        {"M-AA 1 \"Ö\"", "M-AA 1"},
        {"...", ""},
        {"", ""},
        {"H-O 1, Ölwagen 2", "H-O 1, Ölwagen 2"},
    };
    // The typed text is streamed into the failure message so that a failing row names its input.
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(masterdata::trimNameEnd(typed), kept) << typed.toStdString();
}

// Leading spaces and one sign are accepted. errorPosition is 1-based and points one past the end
// when the text stops too early, so "" gives 1 and "-" gives 2. "2147483648" is one above the int
// maximum and fails at its tenth character. The smallest int is written as -2147483647 - 1 because
// the literal 2147483648 does not fit an int before negation.
TEST(VehicleRulesTest, DeviceNumberErrorsNameThePositionOfTheFirstWrongCharacter) {
    struct Case {
        QString text;
        std::optional<int> value;
        int position;
    };
    const Case cases[] = {
        {"42", 42, 0},
        {"  42", 42, 0},
        {"-1", -1, 0},
        {"+7", 7, 0},
        {"12a", std::nullopt, 3},
        {"4 2", std::nullopt, 2},
        {"", std::nullopt, 1},
        {"-", std::nullopt, 2},
        {"2147483647", 2147483647, 0},
        {"2147483648", std::nullopt, 10},
        {"-2147483648", -2147483647 - 1, 0},
    };
    for (const Case& c : cases) {
        const masterdata::NumberResult r = masterdata::parseDeviceNumber(c.text);
        EXPECT_EQ(r.value, c.value) << c.text.toStdString();
        // errorPosition is compared only for failed parses. The 0 in the successful rows is never
        // checked.
        if (!c.value) {
            EXPECT_EQ(r.errorPosition, c.position) << c.text.toStdString();
        }
    }
}

// Follows one manual vehicle from the empty form through saving, then checks the stored row, its
// single opening entry and what vehicle management shows afterwards.
TEST_F(KFZNeuMaskeTest, ManualVehicleIsStoredWithItsOpeningEntryAndShownInTheList) {
    openNeu();
    EXPECT_EQ(neu->windowTitle(), "KFZ anlegen");
    EXPECT_EQ(neu->eKFZ->toolTip(), "nach dem Prinzip AB-CD 1234, Mercedes 500SL");
    EXPECT_EQ(neu->dtpStartDat->date(), today());
    EXPECT_EQ(neu->dtpStartDat->minimumDate(), QDate(2003, 1, 1));
    // The next inspection may be left empty, and starts so.
    EXPECT_FALSE(neu->ChBDat->isChecked());
    EXPECT_FALSE(neu->dtpInspDat->isEnabled());
    EXPECT_EQ(neu->dtpInspDat->text().trimmed(), "");
    EXPECT_EQ(neu->cbEingabeart->currentText(), "manuell");
    EXPECT_FALSE(neu->EID->isEnabled());
    EXPECT_FALSE(neu->BtID_lesen->isEnabled());
    EXPECT_FALSE(neu->BtSpeichern->isEnabled());

    typeText(neu->eKFZ, "HH-AB 12, Golf. ");
    EXPECT_FALSE(neu->BtSpeichern->isEnabled());
    pressTab(); // leaving the name cuts ". "
    EXPECT_EQ(neu->eKFZ->text(), "HH-AB 12, Golf");
    // Leading zeros are accepted and dropped when the field is left, so "0012000" becomes "12000".
    typeReading(neu->eAnfKM, "0012000");
    EXPECT_TRUE(neu->BtSpeichern->isEnabled());
    pressTab();
    EXPECT_EQ(neu->eAnfKM->text(), "12000");
    // Setting the date directly stands in for a calendar pick. Both AbDat and AnDat of the opening
    // entry take this date instead of today.
    neu->dtpStartDat->setDate(QDate(2024, 3, 1)); // as picked in the calendar
    QTest::mouseClick(neu->BtSpeichern, Qt::LeftButton);

    // A successful save hides the form.
    EXPECT_FALSE(neu->isVisible());
    db::Recordset vehicle = gConnection->query(
        "SELECT ID, AnfKM, InspKM, InspDat, Eingabeart, KFZID, Abgeschlossen FROM T_KFZ "
        "WHERE KZuFzg=?",
        {"HH-AB 12, Golf"});
    ASSERT_EQ(vehicle.rowCount(), 1);
    EXPECT_EQ(vehicle["AnfKM"].asInt(), 12000);
    // A vehicle saved without an inspection reading stores 0, a manual vehicle stores KFZID -1,
    // and Eingabeart 0 matches the "manuell" entry the form starts with.
    EXPECT_EQ(vehicle["InspKM"].asInt(), 0);
    EXPECT_EQ(vehicle["InspDat"].asString(), "01.01.2002"); // no inspection date
    EXPECT_EQ(vehicle["Eingabeart"].asInt(), 0);
    EXPECT_EQ(vehicle["KFZID"].asInt(), -1);
    EXPECT_EQ(vehicle["Abgeschlossen"].asInt(), 0);
    // The opening entry has equal departure and arrival dates (the start date) and km_an equal to
    // the start reading.
    db::Recordset opening = gConnection->query(
        "SELECT AbDat, AnDat, km_an, Art, Zweck FROM T_vemo WHERE KFZ=?", {vehicle["ID"].asInt()});
    ASSERT_EQ(opening.rowCount(), 1);
    EXPECT_EQ(opening["AbDat"].asString(), "01.03.2024");
    EXPECT_EQ(opening["AnDat"].asString(), "01.03.2024");
    EXPECT_EQ(opening["km_an"].asInt(), 12000);
    EXPECT_EQ(opening["Art"].asInt(), 99);
    EXPECT_EQ(opening["Zweck"].asInt(), 1);

    // Vehicle management, still open, shows the new vehicle with its reading.
    EXPECT_EQ(vehicleList(), QStringList({"HH-AB 12, Golf", kSample}));
    EXPECT_EQ(kfz->cbKFZ->currentText(), "HH-AB 12, Golf");
    EXPECT_EQ(kfz->eKMStand->text(), "12000");
}

// Each case reopens the form with the clock at the same start, so ticking ChBDat proposes that
// day. The clock is then advanced by daysLater before saving, which turns "today" into a past
// date.
TEST_F(KFZNeuMaskeTest, ReadingsAndDateAreCheckedBeforeAnythingIsStored) {
    struct Case {
        const char* start;
        const char* inspection;
        int daysLater; // the day turns while the window is open
        QString message;
        const char* focus;
        bool beep;
        bool dated = true; // an inspection date is chosen (today)
    };
    // Equal readings are refused because the inspection reading must be strictly greater. When
    // both the date and the reading are wrong, only the date is reported. Without a date the
    // reading check runs even on a later day. Non-integer readings beep; the comparison errors
    // beep only for the date.
    const Case cases[] = {
        {"12000", "12000", 0, kReadingMessage, "eInspKM", false},
        {"12000", "11000", 0, kReadingMessage, "eInspKM", false},
        {"12000", "12001", 1, kDateMessage, "dtpInspDat", true},
        {"12000", "12000", 1, kDateMessage, "dtpInspDat", true},         // both: the date only
        {"12000", "12000", 1, kReadingMessage, "eInspKM", false, false}, // no date: no date check
        {"12 00", "", 0, "Bitte geben Sie den Kilometerstand als ganze Zahl ein.", "eAnfKM", true},
        {"12000", "13 00", 0, "Bitte geben Sie den Inspektions-Kilometerstand als ganze Zahl ein.",
         "eInspKM", true},
    };
    const QDateTime start = clock.now();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.inspection);
        clock.set(start);
        openNeu();
        typeText(neu->eKFZ, "HH-AB 12, Golf");
        typeReading(neu->eAnfKM, c.start);
        // An empty inspection string leaves eInspKM untouched.
        if (*c.inspection)
            typeReading(neu->eInspKM, c.inspection);
        if (c.dated)
            QTest::mouseClick(neu->ChBDat, Qt::LeftButton);
        clock.set(start.addDays(c.daysLater));
        // Beeps are counted relative to this point because the counter keeps running across the
        // cases.
        const int beeps = dialogs.beepCount();
        // The expectation is registered before the click. pendingExpectations reaching 0 proves
        // that exactly this message was shown.
        dialogs.expectMessage(c.message);
        QTest::mouseClick(neu->BtSpeichern, Qt::LeftButton);
        EXPECT_EQ(dialogs.pendingExpectations(), 0);
        EXPECT_EQ(dialogs.messages().last(), c.message);
        EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error);
        EXPECT_EQ(dialogs.beepCount(), beeps + (c.beep ? 1 : 0));
        EXPECT_EQ(focusName(), c.focus);
        EXPECT_TRUE(neu->isVisible());
        // The name survives the message box, unlike a real reactivation, which empties the form.
        EXPECT_EQ(neu->eKFZ->text(), "HH-AB 12, Golf"); // a message box is no activation
        EXPECT_EQ(vehicleCount("HH-AB 12, Golf"), 0);
        // Closing lets the next openNeu start from an empty form.
        neu->close();
    }

    // One kilometre more, or no inspection reading, is accepted.
    clock.set(start);
    // Two distinct names avoid a duplicate refusal. 12001 is one above the start reading of 12000
    // and is accepted, and an empty inspection reading is stored as 0.
    for (const char* inspection : {"12001", ""}) {
        const QString name = QStringLiteral("HH-AB %1").arg(*inspection ? "1" : "2");
        openNeu();
        createVehicle(name, "12000", 0, QString(), inspection);
        EXPECT_EQ(scalar("SELECT InspKM FROM T_KFZ WHERE KZuFzg=?", {name}).toInt(),
                  *inspection ? 12001 : 0);
    }
}

// Ticking ChBDat enables the date, proposes today, forbids earlier days and moves focus to the
// date field. Unticking it again stores the same no-date value as never ticking.
TEST_F(KFZNeuMaskeTest, ChosenInspectionDateIsStoredAndCanBeEmptiedAgain) {
    openNeu();
    QTest::mouseClick(neu->ChBDat, Qt::LeftButton);
    EXPECT_TRUE(neu->dtpInspDat->isEnabled());
    EXPECT_EQ(neu->dtpInspDat->date(), today());
    // The fixture's today shows in dd.MM.yyyy form.
    EXPECT_EQ(neu->dtpInspDat->text(), "03.06.2024");
    EXPECT_EQ(neu->dtpInspDat->minimumDate(), today()) << "no past date to pick";
    EXPECT_EQ(focusName(), "dtpInspDat");
    neu->dtpInspDat->setDate(QDate(2024, 9, 1)); // as picked in the calendar
    createVehicle("HH-AB 1", "100");
    EXPECT_EQ(inspectionDateOf("HH-AB 1"), "01.09.2024");

    openNeu();
    QTest::mouseClick(neu->ChBDat, Qt::LeftButton);
    neu->dtpInspDat->setDate(QDate(2024, 9, 1));
    // The picked date is dropped along with the tick, so "HH-AB 2" stores the no-date value.
    QTest::mouseClick(neu->ChBDat, Qt::LeftButton); // changed his mind
    EXPECT_FALSE(neu->dtpInspDat->isEnabled());
    createVehicle("HH-AB 2", "100");
    EXPECT_EQ(inspectionDateOf("HH-AB 2"), "01.01.2002");
}

// The name check ignores case, umlauts included: "mü-äö 5, käfer" matches "MÜ-ÄÖ 5, Käfer". A
// vehicle closed with Abgeschlossen=-1 still blocks its name.
TEST_F(KFZNeuMaskeTest, NameTakenAlsoByAClosedVehicleOrInOtherCaseIsRefused) {
    addVehicle("AB-CD 1, Golf", 100);
    addVehicle("MÜ-ÄÖ 5, Käfer", 100);
    const int closed = addVehicle("ZZ-Z 9, Alt", 100);
    gConnection->exec("UPDATE T_KFZ SET Abgeschlossen=-1 WHERE ID=?", {closed});
    // Both tables are counted beforehand to prove that no refused attempt writes to either.
    const int vehicles = rowCount("T_KFZ");
    const int entries = rowCount("T_vemo");
    for (const QString name : {"AB-CD 1, Golf", "ab-cd 1, golf", "AB-CD 1, GOLF", "mü-äö 5, käfer",
                               "MÜ-ÄÖ 5, KÄFER", "ZZ-Z 9, Alt"}) {
        SCOPED_TRACE(name.toStdString());
        openNeu();
        dialogs.expectMessage(kDuplicate);
        createVehicle(name, "500");
        EXPECT_EQ(dialogs.pendingExpectations(), 0);
        // After the refusal, focus goes back to the name field so it can be corrected.
        EXPECT_EQ(focusName(), "eKFZ");
        EXPECT_TRUE(neu->isVisible());
        neu->close();
    }
    EXPECT_EQ(rowCount("T_KFZ"), vehicles);
    EXPECT_EQ(rowCount("T_vemo"), entries);
}

// The name mixes a single quote, double quotes, %, _ and umlauts. It must be stored and found
// exactly as typed, and selected in vehicle management afterwards.
TEST_F(KFZNeuMaskeTest, QuotesWildcardsAndUmlautsAreStoredAndComparedAsTyped) {
    const QString odd = QStringLiteral("Ö'B \"Ä\" 100%_ü 1");
    openNeu();
    createVehicle(odd, "700");
    EXPECT_EQ(vehicleCount(odd), 1);
    EXPECT_EQ(entriesOf(odd), 1);
    EXPECT_EQ(kfz->cbKFZ->currentText(), odd);

    // "%" and "_" are no wildcards: a name that only they would match is new.
    const QString similar = QStringLiteral("Ö'B \"Ä\" 100xyü 1");
    openNeu();
    createVehicle(similar, "800");
    EXPECT_EQ(vehicleCount(similar), 1);
    openNeu();
    dialogs.expectMessage(kDuplicate);
    // This differs from odd only in the case of its letters, so it is refused as a duplicate.
    createVehicle(QStringLiteral("ö'b \"ä\" 100%_Ü 1"), "900");
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
}

// Number 7 belongs to an open vehicle with input method 1, number 8 to a closed one, and number 9
// to a vehicle with input method 2. Only the first collides.
TEST_F(KFZNeuMaskeTest, DeviceNumberOfACardVehicleMustBeFreeAmongOpenCardVehicles) {
    addVehicle("K-T 7, Transporter", 3000, 1, 7);
    const int closed = addVehicle("K-A 8, Alt", 3000, 1, 8);
    gConnection->exec("UPDATE T_KFZ SET Abgeschlossen=-1 WHERE ID=?", {closed});
    addVehicle("K-V 9, Vemo", 3000, 2, 9);

    openNeu();
    // The refusal names the vehicle that already owns the number. Focus then moves to EID.
    dialogs.expectMessage("Die Fahrzeug-ID 7 gehört bereits zum Fahrzeug \"K-T 7, Transporter\"");
    createVehicle("K-N 1, Neu", "100", 1, "7");
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(focusName(), "EID");
    EXPECT_EQ(vehicleCount("K-N 1, Neu"), 0);
    neu->close();

    // A memory-card vehicle needs its number: without one its trips could
    // never be filed under it.
    const QString required = "Ein Fahrzeug mit der Eingabeart \"Travio\" braucht seine "
                             "Fahrzeug-ID";
    // The empty field and a negative number are both refused at saving with the same message.
    for (const char* number : {"", "-5"}) {
        SCOPED_TRACE(number);
        openNeu();
        typeText(neu->eKFZ, "K-N 1, Neu");
        typeReading(neu->eAnfKM, "100");
        testsupport::chooseByKeyboard(neu->cbEingabeart, kCardInput);
        neu->EID->setFocus();
        neu->EID->selectAll();
        QTest::keyClick(neu->EID, Qt::Key_Delete); // the number kept from the last try
        typeText(neu->EID, number);
        // Leaving the empty field first triggers the position warning, which matches
        // parseDeviceNumber("") reporting position 1. Only after that is the save refused, so the
        // expectations are queued in this order.
        if (!*number)
            dialogs.expectMessage("Fehler an Position: 1"); // leaving the empty field
        dialogs.expectMessage(required);
        QTest::mouseClick(neu->BtSpeichern, Qt::LeftButton);
        EXPECT_EQ(dialogs.pendingExpectations(), 0);
        EXPECT_EQ(focusName(), "EID");
        EXPECT_EQ(vehicleCount("K-N 1, Neu"), 0);
        // A valid number is typed first so that the field's check on close raises no further
        // message.
        typeText(neu->EID, "1"); // closing leaves the field, which checks it
        neu->close();
    }

    // A closed card vehicle or a vehicle of another input method does not count.
    for (const char* number : {"8", "9"}) {
        const QString name = QStringLiteral("K-N %1, Neu").arg(number);
        openNeu();
        createVehicle(name, "100", 1, number);
        EXPECT_EQ(scalar("SELECT KFZID FROM T_KFZ WHERE KZuFzg=?", {name}).toInt(),
                  QString(number).toInt());
    }
}

// Also where the row is written, whichever window writes it.
TEST_F(KFZNeuMaskeTest, MemoryCardVehicleWithoutNumberIsNeverStored) {
    const int entries = rowCount("T_vemo");
    EXPECT_THROW(
        TDataBase(clock).InsertVehicle("K-N 1", "01.03.2024", 100, 0, "01.01.2002", kCardInput, -1),
        db::DbError);
    EXPECT_EQ(vehicleCount("K-N 1"), 0);
    EXPECT_EQ(rowCount("T_vemo"), entries);
    TDataBase(clock).InsertVehicle("K-N 2", "01.03.2024", 100, 0, "01.01.2002", kCardInput, 0);
    EXPECT_EQ(vehicleCount("K-N 2"), 1);
}

// Key_Down moves from "manuell" to the card method, which enables EID and BtID_lesen.
TEST_F(KFZNeuMaskeTest, DeviceNumberFieldShowsTheWrongPositionAndKeepsTheFocus) {
    openNeu();
    neu->cbEingabeart->setFocus();
    QTest::keyClick(neu->cbEingabeart, Qt::Key_Down);
    EXPECT_EQ(neu->cbEingabeart->currentText(), "Travio");
    EXPECT_TRUE(neu->EID->isEnabled());
    EXPECT_TRUE(neu->BtID_lesen->isEnabled());

    // "12a" fails at position 3, as in the parse table. The message uses a Warning icon, not
    // Error, and focus stays in EID.
    typeText(neu->EID, "12a");
    dialogs.expectMessage("Fehler an Position: 3");
    pressTab();
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Warning);
    EXPECT_EQ(focusName(), "EID");

    // Leaving the field normalises the number: leading spaces and zeros are dropped.
    typeText(neu->EID, " 0042");
    pressTab();
    EXPECT_EQ(neu->EID->text(), "42");

    // Back to "manuell" empties the number.
    neu->cbEingabeart->setFocus();
    QTest::keyClick(neu->cbEingabeart, Qt::Key_Up);
    EXPECT_EQ(neu->EID->text(), "");
    EXPECT_FALSE(neu->EID->isEnabled());
}

// refuseWrites makes the opening entry's INSERT fail. The vehicle row written before it is undone
// as well, so T_KFZ keeps only its one existing row, and the form stays open with the typed name.
TEST_F(KFZNeuMaskeTest, FailedOpeningEntryLeavesNoVehicleBehind) {
    testsupport::refuseWrites("T_vemo", "INSERT");
    openNeu();
    dialogs.expectMessage("Datenträger voll");
    createVehicle("HH-AB 12, Golf", "12000");
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(vehicleCount("HH-AB 12, Golf"), 0);
    EXPECT_EQ(rowCount("T_KFZ"), 1);
    EXPECT_TRUE(neu->isVisible());
    EXPECT_EQ(neu->eKFZ->text(), "HH-AB 12, Golf");
}

// After a vehicle with input method 2 is stored, the calibration question follows, and answering
// no leaves vemo hidden. A second try with the same name is refused as a duplicate but still asks,
// and answering yes shows vemo.
TEST_F(KFZNeuMaskeTest, VemoVehicleAsksForCalibrationAfterStoringAndAfterTheDuplicate) {
    openNeu();
    dialogs.answerQuestion(false, kCalibrate);
    createVehicle("V-E 1, Vemo", "100", 2, "5");
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(vehicleCount("V-E 1, Vemo"), 1);
    EXPECT_FALSE(vemo->isVisible());

    openNeu();
    dialogs.expectMessage(kDuplicate);
    dialogs.answerQuestion(true, kCalibrate);
    createVehicle("V-E 1, Vemo", "100", 2, "5");
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_TRUE(vemo->isVisible());
}

// Reactivation empties the fields and restores "manuell". Abbrechen hides the form and makes
// vehicle management active again, even though it was closed just before.
TEST_F(KFZNeuMaskeTest, EveryActivationStartsWithEmptyFieldsAndAbbrechenGoesBack) {
    openNeu();
    typeText(neu->eKFZ, "HH-AB 12, Golf");
    typeReading(neu->eAnfKM, "100");
    neu->cbEingabeart->setFocus();
    QTest::keyClick(neu->cbEingabeart, Qt::Key_Down);
    reactivate(*neu);
    EXPECT_EQ(neu->eKFZ->text(), "");
    EXPECT_EQ(neu->eAnfKM->text(), "");
    EXPECT_EQ(neu->cbEingabeart->currentText(), "manuell");
    EXPECT_FALSE(neu->EID->isEnabled());
    EXPECT_FALSE(neu->BtSpeichern->isEnabled());

    kfz->close();
    QTest::mouseClick(neu->btAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(neu->isVisible());
    EXPECT_TRUE(active(*kfz));
}

// Return as in a dialog: nothing while saving is not possible, the focused
// button when there is one, otherwise "Speichern" with the field's check.
TEST_F(KFZNeuMaskeTest, ReturnSavesFromAFieldAndPressesAFocusedButton) {
    // Return does nothing while Speichern is disabled; here no reading has been typed yet.
    openNeu();
    typeText(neu->eKFZ, "HH-AB 12, Golf. ");
    QTest::keyClick(neu->eKFZ, Qt::Key_Return);
    EXPECT_TRUE(neu->isVisible()) << "no reading yet";

    typeReading(neu->eAnfKM, "100");
    // Return on a focused button presses that button. Verwerfen empties the form instead of
    // saving.
    neu->btVerwerfen->setFocus();
    QTest::keyClick(neu->btVerwerfen, Qt::Key_Return);
    EXPECT_EQ(neu->eKFZ->text(), "") << "Verwerfen, not Speichern";
    EXPECT_EQ(vehicleCount("HH-AB 12, Golf"), 0);

    typeText(neu->eKFZ, "HH-AB 12, Golf. ");
    typeReading(neu->eAnfKM, "100");
    // Return in a field runs the field's check first, so the name is trimmed before the one save.
    QTest::keyClick(neu->eAnfKM, Qt::Key_Return);
    EXPECT_FALSE(neu->isVisible());
    EXPECT_EQ(vehicleCount("HH-AB 12, Golf"), 1) << "stored once, its name trimmed";

    // The next vehicle starts at its name again.
    openNeu();
    EXPECT_EQ(focusName(), "eKFZ");
}

// The settings come in front of the vehicle windows, which stay on top, and
// going back to the new vehicle finds it as it was left.
TEST_F(KFZNeuMaskeTest, FahrzeugIdLesenShowsTheSettingsInFrontAndTheFormKeepsItsFields) {
    // BtID_lesen activates vemo and keeps the new-vehicle form behind it. activate brings the form
    // back with its fields intact, while reactivate clears them.
    openNeu();
    typeText(neu->eKFZ, "K-N 1, Neu");
    typeReading(neu->eAnfKM, "100");
    testsupport::chooseByKeyboard(neu->cbEingabeart, kCardInput);
    QTest::mouseClick(neu->BtID_lesen, Qt::LeftButton);
    ASSERT_TRUE(active(*vemo));
    EXPECT_TRUE(vemo->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    ASSERT_TRUE(activate(*neu));
    EXPECT_EQ(neu->eKFZ->text(), "K-N 1, Neu");
    EXPECT_EQ(neu->eAnfKM->text(), "100");
    EXPECT_EQ(neu->cbEingabeart->currentText(), "Travio");
    EXPECT_TRUE(neu->EID->isEnabled());

    // Any other return starts afresh, as before.
    reactivate(*neu);
    EXPECT_EQ(neu->eKFZ->text(), "");
    EXPECT_EQ(neu->cbEingabeart->currentText(), "manuell");
}

// With Betriebssystem 0 and Schnittstelle 2 stored, RB_BS1 and RB_S2 are checked. After RB_BS2 and
// RB_S1 are clicked, 1 and 1 are stored, so the operating system is stored as its button number
// minus one and the port as its button number.
TEST_F(KFZNeuMaskeTest, ConnectionSettingsShowWhatIsStoredAndStoreOnWeiter) {
    gConnection->exec("UPDATE T_Optionen SET Betriebssystem=0, Schnittstelle=2");
    openNeu();
    neu->cbEingabeart->setFocus();
    QTest::keyClick(neu->cbEingabeart, Qt::Key_Down);
    QTest::mouseClick(neu->BtID_lesen, Qt::LeftButton);
    ASSERT_TRUE(active(*vemo));
    EXPECT_EQ(vemo->windowTitle(), "Vemo Verbindung");
    EXPECT_TRUE(vemo->RB_BS1->isChecked());
    EXPECT_FALSE(vemo->RB_BS2->isChecked());
    EXPECT_TRUE(vemo->RB_S2->isChecked());
    EXPECT_EQ(vemo->RB_BS1->text(), "Windows 95, 98 oder ME");
    EXPECT_EQ(vemo->RB_S1->text(), "COM 1");

    QTest::mouseClick(vemo->RB_BS2, Qt::LeftButton);
    QTest::mouseClick(vemo->RB_S1, Qt::LeftButton);
    // BtOK stores the choice and leaves the window open. Pressing it twice stores the same values
    // again.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(vemo->BtOK, Qt::LeftButton);
        EXPECT_EQ(scalar("SELECT Betriebssystem FROM T_Optionen").toInt(), 1);
        EXPECT_EQ(scalar("SELECT Schnittstelle FROM T_Optionen").toInt(), 1);
        EXPECT_TRUE(vemo->isVisible());
    }

    // A change without "weiter" is lost at the next activation; abbrechen stores nothing.
    QTest::mouseClick(vemo->RB_S2, Qt::LeftButton);
    // Reactivation reloads the stored options, dropping the unsaved RB_S2 click.
    reactivate(*vemo);
    EXPECT_TRUE(vemo->RB_S1->isChecked());
    EXPECT_TRUE(vemo->RB_BS2->isChecked());
    QTest::mouseClick(vemo->RB_BS1, Qt::LeftButton);
    // Abbrechen hides the window without storing the RB_BS1 click, so Betriebssystem stays 1.
    QTest::mouseClick(vemo->BtAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(vemo->isVisible());
    EXPECT_EQ(scalar("SELECT Betriebssystem FROM T_Optionen").toInt(), 1);
}
