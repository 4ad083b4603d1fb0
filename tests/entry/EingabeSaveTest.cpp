// Saving from the trip entry window: the checks, the long-trip question and
// the refusals reach the user through the real widgets.
#include "EntryWindowFixture.h"

#include "entry/TripSaver.h"

#include <QCheckBox>

using entrytest::EntryWindowTest;

namespace {

QDateTime at(int day, int hour, int minute = 0) {
    return db::datetext::wallClock(QDate(2024, 6, day), QTime(hour, minute));
}

const QString kBus = QStringLiteral("AB-C 1, Bus");

class EingabeSaveTest : public EntryWindowTest {
protected:
    int entries(int vehicle) {
        return scalar("SELECT COUNT(*) FROM T_vemo WHERE KFZ=?", {vehicle}).toInt();
    }
    // A card vehicle whose last trip ended at Büro with 1030 km.
    int bus() {
        const int id = cardVehicle(7, kBus, 1000);
        addTrip(id, {at(2, 8), at(2, 9), 1000, 1030, "Zentrale", "Büro"});
        return id;
    }
};

} // namespace

TEST_F(EingabeSaveTest, LongTripOverMidnightAsksAndKeepsTheFieldsOnNo) {
    gConnection->exec("UPDATE T_Optionen SET tFahrt=10");
    const int car = manualVehicle("AB-N 1, Golf", 12300, "01.06.2024");
    open(car);
    typeTime("EAbfahrt", "2230");
    typeTime("EAnkunft", "0745"); // 9h15, on the next day
    typeName("cbVon", "Zentrale");
    typeName("Cbnach", "Hotel");
    focusInto(edit("EkmStand"));
    QTest::keyClicks(edit("EkmStand"), "12900");
    typeName("Cbzweck", "Messe");

    dialogs.answerQuestion(false, "Die Fahrtzeit beträgt 09:15 h. Sind Sie sicher?");
    save();
    EXPECT_EQ(focusName(), "EAnkunft");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(entries(car), 1);
    EXPECT_EQ(edit("EAnkunft")->displayText(), "07:45");
    EXPECT_TRUE(saving());

    dialogs.answerQuestion(true, "09:15 h");
    save();
    db::Recordset saved =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {car});
    EXPECT_EQ(saved["AbDat"].asDateTime(), at(1, 22, 30));
    EXPECT_EQ(saved["AnDat"].asDateTime(), at(2, 7, 45));
    EXPECT_EQ(saved["km_an"].asInt(), 12900);
    EXPECT_EQ(lastTripCell(0), "02.06 07:45");
    EXPECT_FALSE(saving());
}

TEST_F(EingabeSaveTest, RawTripWithoutDestinationIsRefusedThenSavedOnce) {
    const int id = bus();
    // Starts elsewhere than the last trip ended: the start place stays open.
    const qint64 raw =
        addRaw(CardVehicleKey(7, kBus), {at(3, 8, 15), 1040, at(3, 9, 5), 1060, "D", "", "Besuch"});
    open(id);
    EXPECT_EQ(combo("cbVon")->currentText(), "keine Angabe");
    EXPECT_EQ(combo("Cbnach")->currentText(), "keine Angabe");

    dialogs.expectMessage("Sie müssen das Feld \"Nach\" ausfüllen.");
    save();
    EXPECT_EQ(focusName(), "Cbnach");
    EXPECT_EQ(scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {raw}).toInt(), 0);

    typeName("Cbnach", "Kunde B");
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    save();
    db::Recordset saved =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {id});
    EXPECT_EQ(saved["km_ab"].asInt(), 1040);
    EXPECT_EQ(saved["Start"].asInt(), place("keine Angabe"));
    EXPECT_EQ(saved["Ziel"].asInt(), place("Kunde B"));
    EXPECT_NE(scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {raw}).toInt(), 0);

    // No raw trip left in the grid: a typed change cannot be saved.
    const int count = entries(id);
    typeName("Cbnach", "Irgendwo");
    ASSERT_TRUE(saving());
    dialogs.expectMessage(entry::kNoRawTripSelected);
    save();
    EXPECT_EQ(entries(id), count);
}

TEST_F(EingabeSaveTest, DistanceOfARawTripWithoutReadingCountsFromItsStart) {
    const int id = bus();
    addRaw(CardVehicleKey(7, kBus), {at(3, 8, 15), 1040, QVariant(), 0, "D", "Kunde C", "Besuch"});
    dialogs.expectMessage("Während der Fahrt wurde das Anschlusskabel entfernt.");
    open(id);
    ASSERT_TRUE(edit("EkmStand")->isEnabled());

    QLineEdit* reading = edit("EkmStand");
    focusInto(reading);
    reading->selectAll();
    QTest::keyClicks(reading, "1065");
    focusInto(edit("Ekm"));
    edit("Ekm")->setText(QString());
    pressTab();
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "25");

    typeTime("EAnkunft", "0905");
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    save();
    db::Recordset saved =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {id});
    EXPECT_EQ(saved["AnDat"].asDateTime(), at(3, 9, 5));
    EXPECT_EQ(saved["km_ab"].asInt(), 1040);
    EXPECT_EQ(saved["km_an"].asInt(), 1065);
}

// The sample vehicle at 15050 km: an arrival reading of 25100 is 10050 km,
// more than a trip can cover. Leaving the field refuses it, and so does every
// save, although the distance field stays empty.
TEST_F(EingabeSaveTest, ImpossibleDistanceIsRefusedAtEverySave) {
    const int sample = 1;
    addTrip(sample, {at(1, 8), at(1, 9), 15000, 15050, "Zentrale", "Büro"});
    open(sample);
    typeTime("EAbfahrt", "1000");
    typeTime("EAnkunft", "1100");
    typeName("Cbnach", "Kunde");
    typeName("Cbzweck", "Besuch");
    focusInto(edit("EkmStand"));
    QTest::keyClicks(edit("EkmStand"), "25100");
    const int before = entries(sample);

    const QString refusal = "Die KM-Ankunft 25100 ergibt ab dem KM-Stand 15050 bei der Abfahrt "
                            "eine Strecke von 10050 km. Eine Fahrt kann höchstens 9999 km lang "
                            "sein.";
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        dialogs.expectMessage(refusal); // leaving the field
        dialogs.expectMessage(refusal); // the save
        save();
        EXPECT_EQ(dialogs.messages().constLast(), refusal);
        EXPECT_EQ(entries(sample), before);
        EXPECT_EQ(focusName(), "EkmStand");
        EXPECT_TRUE(edit("Ekm")->displayText().trimmed().isEmpty());
    }
    EXPECT_EQ(lastTripCell(4), "15050");

    // Corrected, the trip is stored with the readings it was checked with.
    focusInto(edit("EkmStand"));
    edit("EkmStand")->selectAll();
    QTest::keyClicks(edit("EkmStand"), "15100");
    save();
    ASSERT_EQ(entries(sample), before + 1);
    db::Recordset saved =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {sample});
    EXPECT_EQ(saved["km_ab"].asInt(), 15050);
    EXPECT_EQ(saved["km_an"].asInt(), 15100);
}

// The cable was pulled during a raw trip that starts at 12310 while the last
// entry ended at 12300: the distances shown, the stored readings and the
// standard trip all count from the raw trip's start.
TEST_F(EingabeSaveTest, CardTripDistanceHasOneBase) {
    const int id = cardVehicle(9, kBus, 12300);
    addRaw(CardVehicleKey(9, kBus), {at(3, 8, 15), 12310, QVariant(), 0, "D", "Kunde C", "Besuch"});
    dialogs.expectMessage("Während der Fahrt wurde das Anschlusskabel entfernt.");
    open(id);

    QLineEdit* reading = edit("EkmStand");
    focusInto(reading);
    reading->selectAll();
    QTest::keyClicks(reading, "12345");
    pressTab();
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "35");

    edit("Ekm")->selectAll();
    QTest::keyClicks(edit("Ekm"), "40");
    pressTab();
    EXPECT_EQ(reading->displayText().trimmed(), "12350");

    typeTime("EAnkunft", "0905");
    QTest::mouseClick(w<QCheckBox>("cbxStammfahrt"), Qt::LeftButton);
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    save();
    db::Recordset saved =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {id});
    EXPECT_EQ(saved["km_ab"].asInt(), 12310);
    EXPECT_EQ(saved["km_an"].asInt(), 12350);
    EXPECT_EQ(scalar("SELECT KM FROM T_STAMMFAHRTEN").toInt(), 40);
}

// Another clerk completed the shown raw trip meanwhile: the save stores
// nothing, says so and keeps the form as typed; at the next save the trips
// the other clerk completed are gone from the list too.
TEST_F(EingabeSaveTest, RawTripCompletedMeanwhileIsRefusedWithTheFormKept) {
    const int id = bus();
    const QString key = CardVehicleKey(7, kBus);
    const qint64 first = addRaw(key, {at(3, 8), 1030, at(3, 9), 1060, "D", "", "Besuch"});
    const qint64 second = addRaw(key, {at(3, 10), 1060, at(3, 11), 1080, "D", "", "Besuch"});
    const qint64 third = addRaw(key, {at(3, 12), 1080, at(3, 13), 1090, "D", "", "Besuch"});
    open(id);
    typeName("Cbnach", "Kunde B");
    const QStringList typed = formState();
    const int stored = entries(id);
    gConnection->exec("UPDATE T_basis SET bearbeitet=-1 WHERE ID=? OR ID=?", {first, third});

    dialogs.expectMessage(entry::kRawTripProcessedMeanwhile);
    save();
    EXPECT_EQ(formState(), typed);
    EXPECT_EQ(entries(id), stored);

    clickRawRow(1);
    typeName("Cbnach", "Kunde C");
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    save();
    EXPECT_EQ(entries(id), stored + 1);
    EXPECT_NE(scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {second}).toInt(), 0);
    EXPECT_EQ(w<QTableView>("StringGrid1")->model()->rowCount(), 0);
}
