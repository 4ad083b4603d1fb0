// Names in the trip entry window compare as the database compares them:
// without regard to case, umlauts included, and the lists sort in German order.
#include "EntryWindowFixture.h"

using entrytest::EntryWindowTest;

namespace {

// Adds nothing to the entry window fixture; every helper used below comes from it.
class NamesEntryTest : public EntryWindowTest {};

} // namespace

// Places are created in mixed case and with umlauts. The destination list must put umlauts beside
// their base letters and ignore case. Names then typed in other case must reuse the existing rows:
// the place and purpose tables keep their row counts, and the saved trip refers to the existing
// IDs.
TEST_F(NamesEntryTest, ListsSortInGermanOrderAndTypedNamesFindTheirEntry) {
    for (const char* name : {"Zentrale", "Berlin", "Ärzte Haus", "aachen", "Öhringen", "Ofen"})
        place(QString::fromUtf8(name));
    const int messe = nameId("T_Zweck", "Messe");
    const int car = manualVehicle("AB-N 1, Golf", 12300);
    open(car);
    EXPECT_EQ(items(combo("Cbnach")).join(", ").toStdString(),
              "aachen, Ärzte Haus, Berlin, keine Angabe, Ofen, Öhringen, Zentrale");

    const int places = rowCount("T_Orte");
    const int purposes = rowCount("T_Zweck");
    typeTime("EAbfahrt", "0800");
    typeTime("EAnkunft", "0900");
    typeName("cbVon", "ZENTRALE");
    typeName("Cbnach", "ärzte haus");
    typeNumber("EkmStand", 12350);
    typeName("Cbzweck", "messe");
    save();
    // Any dialog message means the save was refused; the messages are joined into the failure
    // output.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();

    EXPECT_EQ(rowCount("T_Orte"), places);
    EXPECT_EQ(rowCount("T_Zweck"), purposes);
    db::Recordset saved = gConnection->query(
        "SELECT Start, Ziel, Zweck FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {car});
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved["Start"].asInt(), place("Zentrale"));
    EXPECT_EQ(saved["Ziel"].asInt(), place("Ärzte Haus"));
    EXPECT_EQ(saved["Zweck"].asInt(), messe);
}

// The first save adds Neustadt and Messe. The second uses the same names in other case and must
// add no rows, leaving three place rows in all.
TEST_F(NamesEntryTest, AfterASaveTheListsHoldItsNewNamesAndTheDriversOfNow) {
    place("Berlin");
    const int car = manualVehicle("AB-N 1, Golf", 12300);
    open(car);
    typeTime("EAbfahrt", "0800");
    typeTime("EAnkunft", "0900");
    typeName("cbVon", "Berlin");
    typeName("Cbnach", "Neustadt");
    typeNumber("EkmStand", 12350);
    typeName("Cbzweck", "Messe");
    save();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_EQ(items(combo("Cbnach")).join(", ").toStdString(), "Berlin, keine Angabe, Neustadt");

    // A driver added in the driver window meanwhile, and a save of listed
    // names only: the lists stay, the drivers are those of now.
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung) VALUES ('Anna Weber')");
    typeTime("EAbfahrt", "1000");
    typeTime("EAnkunft", "1100");
    typeName("cbVon", "neustadt");
    typeName("Cbnach", "BERLIN");
    typeNumber("EkmStand", 12400);
    typeName("Cbzweck", "Messe");
    save();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_EQ(rowCount("T_Orte"), 3);
    EXPECT_EQ(items(combo("Cbnach")).join(", ").toStdString(), "Berlin, keine Angabe, Neustadt");
    // The driver list must hold the row inserted after the window opened, while Messe still
    // appears only once.
    EXPECT_TRUE(items(combo("CbFahrer")).contains("Anna Weber"));
    EXPECT_EQ(items(combo("Cbzweck")).count("Messe"), 1);
}
