// Names in the trip entry window compare as the database compares them:
// without regard to case, umlauts included, and the lists sort in German order.
#include "EntryWindowFixture.h"

using entrytest::EntryWindowTest;

namespace {

class NamesEntryTest : public EntryWindowTest {
protected:
    void typeName(const char* box, const QString& text) {
        QComboBox* b = combo(box);
        focusInto(b);
        b->lineEdit()->selectAll();
        typeText(b->lineEdit(), text);
        b->hidePopup();
    }
    void typeInto(const char* field, const char* text) {
        QLineEdit* e = edit(field);
        focusInto(e);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
};

} // namespace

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
    typeInto("EAbfahrt", "0800");
    typeInto("EAnkunft", "0900");
    typeName("cbVon", "ZENTRALE");
    typeName("Cbnach", "ärzte haus");
    typeInto("EkmStand", "12350");
    typeName("Cbzweck", "messe");
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);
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
