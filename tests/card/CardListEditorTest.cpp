/*
 * Drives the card list editor window TF_Travio_Datei with fake dialogs and fake removable drives.
 * It checks how the places, reasons and categories of a card file are read into the grids, edited
 * and written back, and how a driver is assigned to the card. SetUp registers the card folder as a
 * removable drive with serial kSerial, points T_Optionen.CF_Pfad at the card file, and writes a
 * file with three lists and one trip. The window is created lazily, so a test can change the
 * database or the file before it opens. Several checks rely on "Speichern" being enabled only
 * after a successful "Einlesen".
 */
#include "FakeRemovableDrives.h"
#include "app/ErrorReporter.h"
#include "app/global.h"
#include "card/CardFile.h"
#include "card/Travio_Datei.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::CardFileBuilder;
using testsupport::CardTrip;

namespace {

// The card ID is this serial in decimal; 4000000001 lies above 2^31, so it only reads back as
// written if the serial is handled as unsigned.
constexpr quint32 kSerial = 4'000'000'001u; // above 2^31: written unsigned
const QString kCardId = QString::number(kSerial);
const QStringList kPlaces = {"Bahnhof", "Büro", "Kunde Müller", "Lager", "Werkstatt"};
const QStringList kReasons = {"Besprechung", "Einkauf"};
const QStringList kCategories = {"Dienst"};

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CardListEditorTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        ErrorReporter::setDialogs(&dialogs);
        cardDir = path("karte");
        cardPath = cardDir + "/daten.txt";
        // Size and serial make the folder look like an inserted card, and the serial is what the
        // window shows as the card ID in ECFID.
        drives.add("/dev/sdb1", cardDir, 32'000'000, kSerial);
        gConnection->exec("UPDATE T_Optionen SET CF_Pfad=?", {cardPath});
        CardFileBuilder()
            .lists(kPlaces, kReasons, kCategories)
            .trip(CardTrip::at(QDateTime(QDate(2004, 3, 2), QTime(7, 15)), 1000))
            .writeTo(cardPath);
    }
    void TearDown() override {
        // The window is destroyed while the fake dialogs are still installed, so anything it
        // reports on closing still reaches them.
        instance.reset();
        ErrorReporter::setDialogs(nullptr);
        WorkDirTest::TearDown();
    }

    TF_Travio_Datei& window() {
        if (!instance) {
            instance = std::make_unique<TF_Travio_Datei>(dialogs, drives);
            instance->show();
        }
        return *instance;
    }
    template <class T> T* child(const char* name) {
        return testsupport::namedChild<T>(window(), name);
    }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    // "Einlesen" of the card file shown in the path field.
    void read() { click("BtOK"); }
    // Returns the column 0 text of every row, with an empty string for rows without an item, so a
    // grid compares directly with padded().
    QStringList rows(const char* grid) {
        QStringList texts;
        auto* table = child<QTableWidget>(grid);
        for (int r = 0; r < table->rowCount(); ++r)
            texts << (table->item(r, 0) ? table->item(r, 0)->text() : QString());
        return texts;
    }
    // The card grids show the lists at full kListSize length, so expected lists are filled with
    // empty strings up to that length.
    static QStringList padded(QStringList texts) {
        while (texts.size() < card::kListSize)
            texts << QString();
        return texts;
    }
    void select(const char* grid, int row) { child<QTableWidget>(grid)->setCurrentCell(row, 0); }
    // Counts the T_CF rows for this card, that is, how many driver assignments it has.
    int assignments() { return scalar("SELECT COUNT(*) FROM T_CF WHERE CF=?", {kCardId}).toInt(); }

    testsupport::FakeRemovableDrives drives;
    QString cardDir;
    QString cardPath;

private:
    std::unique_ptr<TF_Travio_Datei> instance;
};

} // namespace

TEST_F(CardListEditorTest, ShowsTheCardListsAndWritesThemBackUnchangedByteForByte) {
    TF_Travio_Datei& w = window();
    EXPECT_EQ(w.windowTitle(), "Daten der Speicherkarte verwalten");
    EXPECT_EQ(w.size(), QSize(578, 500));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(child<QLineEdit>("EPfad")->text(), cardPath);
    EXPECT_FALSE(child<QLineEdit>("EPfad")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Btspeichern")->isEnabled());
    auto* pages = child<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(QStringList({pages->tabText(0), pages->tabText(1), pages->tabText(2)}),
              QStringList({"&Orte", "&Gründe", "&Kategorien"}));
    for (const char* name : {"Btlinks", "BtlinksG", "BtlinksK"})
        EXPECT_EQ(child<QPushButton>(name)->text(), "<--");
    for (const char* name : {"Btrunter", "BttiefG", "BttieferK"})
        EXPECT_EQ(child<QPushButton>(name)->text(), "tiefer");
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (label->text() == "&Fahrer:") {
            EXPECT_EQ(label->buddy(), child<QComboBox>("CBFahrer"));
        }
    }

    // Reading and then saving without edits must leave the file identical byte for byte, including
    // the trip and every byte outside the lists.
    const QByteArray before = fileBytes(cardPath);
    read();
    EXPECT_EQ(rows("SGOrte"), padded(kPlaces));
    EXPECT_EQ(rows("SGGruende"), padded(kReasons));
    EXPECT_EQ(rows("SGKategorien"), padded(kCategories));
    EXPECT_TRUE(child<QPushButton>("Btspeichern")->isEnabled());

    dialogs.expectMessage("Daten wurden gesichert");
    click("Btspeichern");
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Information);
    EXPECT_EQ(fileBytes(cardPath), before);

    // Another file chosen: the lists shown are not written onto it unread.
    dialogs.answerOpenFile(cardPath);
    click("BtAendern");
    EXPECT_FALSE(child<QPushButton>("Btspeichern")->isEnabled());
    read();
    EXPECT_TRUE(child<QPushButton>("Btspeichern")->isEnabled());

    // Showing the window again keeps the lists; only "Speichern" waits for a read.
    w.close();
    w.show();
    EXPECT_FALSE(child<QPushButton>("Btspeichern")->isEnabled());
    EXPECT_EQ(rows("SGOrte"), padded(kPlaces));
}

TEST_F(CardListEditorTest, ListButtonsMoveTakeOverAndRemoveEntries) {
    gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('Zentrale'), ('Flughafen')");
    CardFileBuilder().lists({"1", "2", "3", "4", "5", "6"}).writeTo(cardPath);
    read();
    // The database grid lists T_Orte sorted, together with the "keine Angabe" row the database
    // already holds.
    EXPECT_EQ(rows("SGOrteDB"), QStringList({"Flughafen", "keine Angabe", "Zentrale"}));

    struct Case {
        const char* button;
        int row;
        QStringList expected;
        int selectedAfter;
    };
    // Six places fill rows 0 to 5, and each case acts on the current row. Deleting row 2 moves the
    // rest up. Bthoch on row 0 and Btrunter on row 29 change nothing. A move swaps two rows and
    // the selection follows the moved entry, so moving "6" down from row 4 leaves row 4 empty.
    const Case cases[] = {
        {"Btloeschen", 2, {"1", "2", "4", "5", "6"}, 2},
        {"Bthoch", 0, {"1", "2", "4", "5", "6"}, 0},
        {"Bthoch", 3, {"1", "2", "5", "4", "6"}, 2},
        {"Btrunter", 0, {"2", "1", "5", "4", "6"}, 1},
        {"Btrunter", 29, {"2", "1", "5", "4", "6"}, 29},
        {"Btrunter", 4, {"2", "1", "5", "4", "", "6"}, 5},
    };
    for (const Case& c : cases) {
        select("SGOrte", c.row);
        click(c.button);
        EXPECT_EQ(rows("SGOrte"), padded(c.expected)) << c.button << " " << c.row;
        EXPECT_EQ(child<QTableWidget>("SGOrte")->currentRow(), c.selectedAfter)
            << c.button << " " << c.row;
    }

    // Btlinks copies the selected database name into the selected card row, here the empty row 4
    // left by the last move.
    select("SGOrteDB", 0);
    select("SGOrte", 4);
    click("Btlinks");
    // The other pages act on their own lists.
    select("SGGruende", 0);
    click("BtloeschenG");

    dialogs.expectMessage("Daten wurden gesichert");
    click("Btspeichern");
    // The file read back holds the moves and the taken-over name, and the delete on the reasons
    // page left the places alone.
    const card::CardLists written = card::ReadCardLists(cardPath);
    EXPECT_EQ(QStringList(written.places.begin(), written.places.end()),
              padded({"2", "1", "5", "4", "Flughafen", "6"}));
    EXPECT_EQ(written.reasons[0], "");
}

// Names sort in German order whatever their case; "<--" works right after a
// read, before any row has been clicked.
TEST_F(CardListEditorTest, DatabaseNamesInGermanOrderAndTakenOverWithoutAClick) {
    const db::Params names = {"zora", "Ärzte", "Zander", "Österreich"};
    // Emptying the table first removes every other name, "keine Angabe" included, so only the four
    // names are listed.
    gConnection->exec("DELETE FROM T_Orte");
    gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?), (?), (?), (?)", names);
    gConnection->exec("DELETE FROM T_Fahrer");
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung) VALUES (?), (?), (?), (?)", names);
    read();
    // Ä and Ö sort with A and O, and case does not separate Zander from zora, in the place grid
    // and the driver box alike.
    const QStringList german = {"Ärzte", "Österreich", "Zander", "zora"};
    EXPECT_EQ(rows("SGOrteDB"), german);
    QStringList drivers;
    auto* driverBox = child<QComboBox>("CBFahrer");
    for (int i = 0; i < driverBox->count(); ++i)
        drivers << driverBox->itemText(i);
    EXPECT_EQ(drivers, german);

    // Right after the read both grids have row 0 current, so "<--" writes "Ärzte" over "Bahnhof"
    // and rows 1 to 4 keep their entries.
    click("Btlinks");
    EXPECT_EQ(rows("SGOrte").value(0), "Ärzte");
    EXPECT_EQ(rows("SGOrte").mid(1, 4), kPlaces.mid(1, 4));
}

TEST_F(CardListEditorTest, TypedEntriesReachTheCardAndTheImportReadsThemBack) {
    read();
    auto* places = child<QTableWidget>("SGOrte");
    places->setFocus();
    select("SGOrte", 5);
    // F2 opens the cell editor, which holds at most 30 characters; the failure case below shows
    // that 31 are rejected on save.
    QTest::keyClick(places, Qt::Key_F2);
    QLineEdit* editor = places->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 30);
    QTest::keyClicks(editor, "Stra");
    // Letters beyond ASCII as a keyboard sends them.
    for (const QString letter : {"ß", "e", " ", "–", " ", "Ä"})
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, letter, Qt::NoModifier);
    // Still in the editor when "Speichern" is pressed.
    dialogs.expectMessage("Daten wurden gesichert");
    click("Btspeichern");

    // The edit still open in the cell is written too, non-ASCII letters and the dash included,
    // while the other entries keep their values.
    const card::CardLists lists = card::ReadCardLists(cardPath);
    EXPECT_EQ(lists.places[5], "Straße – Ä");
    EXPECT_EQ(lists.places[0], "Bahnhof");
    EXPECT_EQ(lists.reasons[1], "Einkauf");
    // The records are untouched.
    EXPECT_EQ(card::ReadCardRecords(cardPath).size(), 1u);
}

TEST_F(CardListEditorTest, CardWithDriverShowsItFixedAndSavingWritesTheListsOnly) {
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES ('Anna Berg', '')");
    gConnection->exec("INSERT INTO T_CF (CF, Fahrer) VALUES (?, ?)",
                      {kCardId, idOfName("T_Fahrer", "Anna Berg")});
    // An existing T_CF row fixes the card's driver: the box holds only that name and is disabled,
    // and saving adds neither an assignment nor a driver.
    read();
    auto* driver = child<QComboBox>("CBFahrer");
    EXPECT_EQ(driver->count(), 1);
    EXPECT_EQ(driver->currentText(), "Anna Berg");
    EXPECT_FALSE(driver->isEnabled());
    EXPECT_EQ(child<QLineEdit>("ECFID")->text(), kCardId);

    const int drivers = rowCount("T_Fahrer");
    dialogs.expectMessage("Daten wurden gesichert");
    click("Btspeichern");
    EXPECT_EQ(assignments(), 1);
    EXPECT_EQ(rowCount("T_Fahrer"), drivers);
}

TEST_F(CardListEditorTest, CardWithoutDriverGetsTheTypedDriverOnceHoweverOftenSaved) {
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES ('zora', ''), "
                      "('Anna Berg', '')");
    read();
    auto* driver = child<QComboBox>("CBFahrer");
    EXPECT_TRUE(driver->isEnabled());
    QStringList offered;
    for (int i = 0; i < driver->count(); ++i)
        offered << driver->itemText(i);
    // While the card has no driver, the box is editable, offers every driver sorted plus "keine
    // Angabe", and starts empty.
    EXPECT_EQ(offered, QStringList({"Anna Berg", "keine Angabe", "zora"}));
    EXPECT_EQ(driver->currentText(), "");

    QTest::keyClicks(driver->lineEdit(), "Neu Fahrer");
    // Saving twice checks that the typed name becomes one T_Fahrer row and one T_CF assignment,
    // not one per save.
    for (int press = 0; press < 2; ++press) {
        dialogs.expectMessage("Daten wurden gesichert");
        click("Btspeichern");
    }
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_EQ(assignments(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Fahrer WHERE Bezeichnung='Neu Fahrer'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Fahrer FROM T_CF WHERE CF=?", {kCardId}).toInt(),
              idOfName("T_Fahrer", "Neu Fahrer"));
    EXPECT_FALSE(driver->isEnabled()) << "the card has its driver now";

    // A card whose identifier cannot be read offers no driver to assign.
    drives.drives.front().serial.reset();
    read();
    EXPECT_EQ(child<QLineEdit>("ECFID")->text(), "");
    EXPECT_FALSE(driver->isEnabled());
}

TEST_F(CardListEditorTest, DatabaseListsChangeOnlyWithARead) {
    read();
    gConnection->exec("INSERT INTO T_Kategorie (Bezeichnung) VALUES ('Aussendienst')");
    // SGKatDB is filled at the read, so the new category shows only after reading again.
    EXPECT_EQ(rows("SGKatDB"), QStringList({"Standard"}));
    read();
    EXPECT_EQ(rows("SGKatDB"), QStringList({"Aussendienst", "Standard"}));
}

TEST_F(CardListEditorTest, FailuresSayWhatWasSavedAndWhatNot) {
    // A wrong file: nothing is read, "Speichern" stays off.
    QFile other(path("fremd.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("Hallo Welt, kein Fahrtenbuch");
    other.close();
    gConnection->exec("UPDATE T_Optionen SET CF_Pfad=?", {other.fileName()});
    dialogs.expectMessage("keine Travio Datendatei");
    read();
    EXPECT_EQ(rows("SGOrte"), padded({}));
    EXPECT_FALSE(child<QPushButton>("Btspeichern")->isEnabled());
    // The failed read does not reset the stored path in T_Optionen.
    EXPECT_EQ(scalar("SELECT CF_Pfad FROM T_Optionen").toString(), other.fileName());

    // Choosing the card file enables the read again.
    dialogs.answerOpenFile(cardPath);
    // BtAendern stores the chosen file in T_Optionen at once, before any save.
    click("BtAendern");
    EXPECT_EQ(child<QLineEdit>("EPfad")->text(), cardPath);
    EXPECT_EQ(scalar("SELECT CF_Pfad FROM T_Optionen").toString(), cardPath);
    read();
    // A driver name is typed here so that each following failure also shows whether an assignment
    // was made.
    QTest::keyClicks(child<QComboBox>("CBFahrer")->lineEdit(), "Neu Fahrer");

    // A text longer than an entry holds: nothing is written, no driver assigned.
    const QByteArray before = fileBytes(cardPath);
    // 31 characters is one more than the editor allows; set directly on the item it bypasses that
    // limit, so the save itself must reject it.
    child<QTableWidget>("SGGruende")->item(2, 0)->setText(QString(31, QChar('x')));
    dialogs.expectMessage("nichts gesichert");
    click("Btspeichern");
    EXPECT_EQ(fileBytes(cardPath), before);
    EXPECT_EQ(assignments(), 0);
    // Shortened again so that the later cases fail only for the reason each one sets up.
    child<QTableWidget>("SGGruende")->item(2, 0)->setText("kurz");

    // The card file is gone: nothing written, no driver assigned.
    QFile::rename(cardPath, cardPath + ".weg");
    dialogs.expectMessage("nichts gesichert");
    click("Btspeichern");
    EXPECT_EQ(assignments(), 0);
    QFile::rename(cardPath + ".weg", cardPath);

    // The lists are written but the assignment fails: the message says so.
    gConnection->exec("ALTER TABLE T_CF RENAME TO T_CF_weg");
    dialogs.expectMessage("Die Listen wurden auf die Speicherkarte geschrieben, der Fahrer "
                          "konnte der Karte aber nicht zugeordnet werden.");
    click("Btspeichern");
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_EQ(card::ReadCardLists(cardPath).reasons[2], "kurz");
    // Because the assignment failed, the driver box stays open for another attempt.
    EXPECT_TRUE(child<QComboBox>("CBFahrer")->isEnabled()) << "can be tried again";
    gConnection->exec("ALTER TABLE T_CF_weg RENAME TO T_CF");
    EXPECT_EQ(assignments(), 0);

    // A read that fails after a good one leaves nothing to save.
    ASSERT_TRUE(child<QPushButton>("Btspeichern")->isEnabled());
    QFile::remove(cardPath);
    dialogs.expectMessage("Fehler bei Dateizugriff");
    read();
    EXPECT_FALSE(child<QPushButton>("Btspeichern")->isEnabled());
}
