/*
 * Drives the card import window TF_TR_V_OK as a user would: each test writes a card file with
 * CardFileBuilder, queues answers in the scripted dialogs, clicks the window's buttons and then
 * checks its grids and the database tables. SetUp registers vehicle number 7 under kKnownName and
 * assigns the card identifier kCardId to driver 1. FakeDrives supplies that identifier unless a
 * test clears it or asks the running system. window() builds and shows the window on first use,
 * and TearDown destroys it before the work directory goes. Answers must be queued before the click
 * that shows their dialogs, since a click runs the whole read or store.
 */
#include "app/DBAccess.h"
#include "app/global.h"
#include "card/CardFile.h"
#include "card/ColumnFit.h"
#include "card/ImportTripModel.h"
#include "card/tr_v_ok.h"
#include "db/DateTimeText.h"
#include "platform/Drives.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/FatImage.h"
#include "tests/support/LogbookEngines.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::CardFileBuilder;
using testsupport::CardTrip;

namespace {

constexpr quint32 kSerial = 305419896u;
const QString kCardId = QString::number(kSerial);
const QString kKnownName = "AB-CD 1234, Mercedes 500SL";
const QString kKnownKey = "7 - " + kKnownName;
// Base time of trip(); its offsets are minutes after this.
const QDateTime kDay(QDate(2004, 3, 2), QTime(7, 0));

class FakeDrives : public platform::Drives {
public:
    // Clearing serial models a card whose identifier cannot be read.
    std::optional<quint32> serial = kSerial;
    bool fromSystem = false; // ask the running system, as the program does
    std::optional<quint32> volumeSerial(const QString& path) const override {
        // fromSystem hands the lookup to the base class, which the mounted FAT test relies on.
        return fromSystem ? Drives::volumeSerial(path) : serial;
    }
};

// A trip of minutes duration and km distance starting at kDay + offset minutes.
CardTrip trip(int offset, int minutes, int km, char kind = 'D', const QString& place = "Bahnhof",
              qint32 vehicle = 7) {
    // Start km is 10000 plus the offset. So trip(100, 30, 120) starts at 08:40 with 10100 km and
    // ends at 09:10 with 10220 km, and stored rows can be told apart by start km.
    CardTrip t = CardTrip::at(kDay.addSecs(offset * 60), 10000 + offset, vehicle);
    // The end is counted from kDay, so a negative minutes value gives a trip that ends before it
    // starts.
    t.end = kDay.addSecs((offset + minutes) * 60);
    t.endKm = t.startKm + km;
    t.kind = kind;
    t.place = place;
    t.reason = "Kunde";
    t.category = "Dienst";
    return t;
}

class ImportWindowTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        cardPath = path("daten.txt");
        TDataBase(clock).InsertVehicle(kKnownName, "01.03.2004", 1000, 0, "01.01.2002", 1, 7);
        // With driver 1 assigned to this card, reads ask no driver question unless a test deletes
        // the T_CF row.
        gConnection->exec("INSERT INTO T_CF (CF, Fahrer) VALUES (?, 1)", {kCardId});
    }
    void TearDown() override {
        // Destroyed before the base class tears down the database the window uses.
        instance.reset();
        WorkDirTest::TearDown();
    }

    // Built on first use, so a test can change options or tables first; the path test sets CF_Pfad
    // before the window shows it.
    TF_TR_V_OK& window() {
        if (!instance) {
            instance = std::make_unique<TF_TR_V_OK>(dialogs, clock, drives);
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
    // Writes the card and scripts its choice in the file dialog; dialogs the
    // read shows are scripted after this.
    void chooseCard(const CardFileBuilder& card) {
        card.writeTo(cardPath);
        window();
        dialogs.answerOpenFile(cardPath);
    }
    // "Verzeichnis ändern" reads the chosen card at once.
    void chooseAndRead(const CardFileBuilder& card) {
        chooseCard(card);
        click("BtAendern");
    }
    QTableView* trips() { return child<QTableView>("StringGrid1"); }
    QTableView* marks() { return child<QTableView>("SGMerkPunkte"); }
    int tripRows() { return trips()->model()->rowCount(); }
    QString cell(int row, int column) {
        return trips()->model()->index(row, column).data().toString();
    }
    QString markCell(int row, int column) {
        return marks()->model()->index(row, column).data().toString();
    }
    // "red", "green" or "" (not rated) for trip row (0-based).
    QString rating(int row) {
        // No background role means the row is not rated. Any colour other than red counts as
        // green.
        const QVariant fill = trips()
                                  ->model()
                                  ->index(row, card::ImportTripModel::kRatingColumn)
                                  .data(Qt::BackgroundRole);
        if (!fill.isValid())
            return "";
        return fill.value<QBrush>().color() == QColor(Qt::red) ? "red" : "green";
    }
    void doubleClickTrip(int row) {
        const QRect rect = trips()->visualRect(trips()->model()->index(row, 0));
        // A real double click: press and release, then the double click.
        QTest::mouseClick(trips()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(trips()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void clickMark(int row) {
        // The marks grid lies on the second tab, which must be current for the click to reach its
        // viewport.
        child<QTabWidget>("PageControl1")->setCurrentIndex(1);
        const QRect rect = marks()->visualRect(marks()->model()->index(row, 0));
        QTest::mouseClick(marks()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Counts every record left in the file, trips and marked points alike: one trip and two marked
    // points give 3.
    int recordsOnCard() { return int(card::ReadCardRecords(cardPath).size()); }

    FakeDrives drives;
    QString cardPath;

private:
    std::unique_ptr<TF_TR_V_OK> instance;
};

// The window on a logbook in the file and on one on the server.
using ImportWindowOnEngine = testsupport::OnEngine<ImportWindowTest>;

} // namespace

// The TEST_P tests of ImportWindowOnEngine run once per engine; the TEST_F tests use
// ImportWindowTest alone.
TRAVIO_ON_BOTH_ENGINES(ImportWindowOnEngine);

TEST_F(ImportWindowTest, ShowsTitlePathAndGridsAndKeepsItsProportions) {
    // The stored card path is what EPfad shows when the window opens.
    gConnection->exec("UPDATE T_Optionen SET CF_Pfad=?", {cardPath});
    TF_TR_V_OK& w = window();
    EXPECT_EQ(w.windowTitle(), "Verzeichnis prüfen und Daten einlesen");
    EXPECT_EQ(child<QLineEdit>("EPfad")->text(), cardPath);
    EXPECT_FALSE(child<QLineEdit>("EPfad")->isEnabled());
    // An empty answer cancels the file dialog. The recorded call's text is the path the dialog
    // started at.
    dialogs.answerOpenFile(""); // the file dialog starts at the last card file
    click("BtAendern");
    EXPECT_EQ(dialogs.calls().back().text, cardPath);
    // Before any read, storing and the driver choice are unavailable.
    EXPECT_FALSE(child<QPushButton>("BtSpeichern")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("CBFahrer")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("ECFID")->isVisible());
    EXPECT_EQ(child<QPushButton>("BtOK")->text(), "&Einlesen und Anzeigen");
    EXPECT_EQ(child<QPushButton>("BtOK")->toolTip(),
              "Daten von Speicherkarte auslesen und anzeigen");
    EXPECT_EQ(child<QPushButton>("BtSpeichern")->text(), "Daten &übernehmen");
    EXPECT_EQ(child<QPushButton>("Btabbruch")->text(), "&Schliessen");
    EXPECT_EQ(child<QPushButton>("Btabbruch")->accessibleName(), "Schliessen");
    EXPECT_EQ(child<QPushButton>("BtAendern")->text(), "&Verzeichnis ändern");
    auto* pages = child<QTabWidget>("PageControl1");
    EXPECT_EQ(pages->tabText(0), "Fahrten");
    EXPECT_EQ(pages->tabText(1), "Merkpunkte");

    const QStringList headers = {"Startzeit", "Start-km", "Zielzeit", "Ziel-km",   "KFZ-ID", "CF",
                                 "Art",       "Ort",      "Grund",    "Kategorie", ""};
    const int widths[] = {108, 45, 118, 46, 57, 21, 16, 88, 94, 103, 16};
    for (int c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(trips()->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
        // The designed widths, wider only where the font needs the room.
        EXPECT_GE(trips()->columnWidth(c), widths[c]) << c;
        // Each column may grow with the font, but to no more than twice its designed width plus
        // 20: column 0 must lie between 108 and 236.
        EXPECT_LE(trips()->columnWidth(c), 2 * widths[c] + 20) << c;
    }
    const QStringList markHeaders = {"Zeit", "Kilometer", "KFZ-ID", "Bemerkung"};
    for (int c = 0; c < markHeaders.size(); ++c)
        EXPECT_EQ(marks()->model()->headerData(c, Qt::Horizontal).toString(), markHeaders[c]);
    EXPECT_EQ(marks()->columnWidth(3), 451);
    EXPECT_EQ(trips()->columnWidth(10), 16) << "the rating box keeps its size";
    EXPECT_GE(trips()->columnWidth(0),
              trips()->fontMetrics().horizontalAdvance("02.03.2004 07:00:00"))
        << "times are not cut off";

    for (QLabel* label : w.findChildren<QLabel*>())
        if (label->text().startsWith("&Fahrer")) {
            EXPECT_EQ(label->buddy(), child<QComboBox>("CBFahrer"));
        }

    EXPECT_GE(w.width(), 800);
    EXPECT_EQ(w.height(), 600);
    EXPECT_EQ(trips()->horizontalScrollBar()->maximum(), 0) << "every column shows";
    w.resize(500, 100);
    // A smaller resize is held at the minimum size of 760×250.
    EXPECT_EQ(w.size(), QSize(760, 250));
    w.resize(1000, 700);
    // The layout may settle after resize returns, so the test waits for the tab widget's new width
    // before checking sizes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pages->width() == 970; }));
    // At 1000×700 the tab widget is 30 px narrower and 150 px lower than the window, and each grid
    // is 25 px narrower and 30 px lower than the tab widget.
    EXPECT_EQ(pages->size(), QSize(970, 550));
    EXPECT_EQ(trips()->size(), QSize(945, 520));
    EXPECT_EQ(marks()->size(), QSize(945, 520));
}

// A progress that became due while a dialog is open would cover it,
// window-modal, and leave nothing the user could click.
static void expectNoProgressWhileDialogsAreOpen(platform::ScriptedDialogs& dialogs,
                                                QWidget& window) {
    // The hook runs while each scripted dialog is shown. A visible progress dialog, or one whose
    // child timer is still active and would show it later, fails the check, labelled with that
    // dialog's text.
    dialogs.whileOpen = [&window](const platform::ScriptedDialogs::Call& call) {
        for (QProgressDialog* progress : window.findChildren<QProgressDialog*>()) {
            EXPECT_FALSE(progress->isVisible()) << call.text.toStdString();
            for (QTimer* dueToShow : progress->findChildren<QTimer*>())
                EXPECT_FALSE(dueToShow->isActive()) << call.text.toStdString();
        }
    };
}

TEST_F(ImportWindowTest, NewVehicleIsAskedForOnceAndGetsItsOpeningEntry) {
    chooseCard(CardFileBuilder()
                   .trip(trip(0, 60, 50, 'D', "Bahnhof", 42))
                   .trip(trip(120, 60, 50, 'D', "Markt", 42)));
    expectNoProgressWhileDialogsAreOpen(dialogs, window());
    // The prompt names the card's vehicle number 42 and the first trip's start km, 10000, as the
    // opening reading.
    dialogs.answerInput("XY-Z 99, Golf", "KFZ-ID: 42, Anfangs-km 10000, KFZ-Kennzeichen:");
    click("BtAendern");

    ASSERT_GE(dialogs.calls().size(), 2u);
    // Call 0 is the file choice and call 1 the new-vehicle prompt.
    EXPECT_EQ(dialogs.calls()[1].title, "Neues Fahrzeug gefunden");
    db::Recordset vehicle = gConnection->query("SELECT * FROM T_KFZ WHERE KFZID=42");
    ASSERT_EQ(vehicle.rowCount(), 1);
    EXPECT_EQ(vehicle["KZuFzg"].asString(), "XY-Z 99, Golf");
    EXPECT_EQ(vehicle["AnfKM"].asInt(), 10000);
    EXPECT_EQ(vehicle["Eingabeart"].asInt(), 1);
    EXPECT_EQ(vehicle["InspKM"].asInt(), 0);
    EXPECT_EQ(vehicle["InspDat"].asString(), "01.01.2002");
    // The new vehicle gets exactly one T_vemo entry, at the first trip's start of 07:00, with the
    // first reading of 10000 as km_an.
    db::Recordset opening =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=?", {vehicle["ID"].value()});
    ASSERT_EQ(opening.rowCount(), 1);
    EXPECT_EQ(opening["AbDat"].asString(), "02.03.2004 07:00:00");
    EXPECT_EQ(opening["AnDat"].asString(), "02.03.2004 07:00:00");
    EXPECT_EQ(opening["km_an"].asInt(), 10000);
    EXPECT_EQ(opening["Art"].asInt(), 99);
    EXPECT_EQ(opening["Zweck"].asInt(), 1);

    ASSERT_EQ(tripRows(), 2);
    EXPECT_EQ(cell(0, 4), "42 - XY-Z 99, Golf");
    EXPECT_EQ(cell(1, 4), "42 - XY-Z 99, Golf");
}

TEST_F(ImportWindowTest, NewVehicleStartsAtItsFirstRecordAlsoInTheSkippedHour) {
    // 02:30 on 31.03.2024 does not exist in local time (TZ=Europe/Berlin).
    CardTrip first = trip(0, 20, 20, 'D', "Bahnhof", 42);
    first.start = db::datetext::wallClock(QDate(2024, 3, 31), QTime(2, 30));
    first.end = db::datetext::wallClock(QDate(2024, 3, 31), QTime(2, 50));
    chooseCard(CardFileBuilder().trip(first));
    dialogs.answerInput("XY-Z 99, Golf", "KFZ-ID: 42");
    click("BtAendern");
    // The opening entry keeps 02:30 as read in both fields, not a time shifted by the clock
    // change.
    EXPECT_EQ(scalar("SELECT v.AbDat || '|' || v.AnDat FROM T_vemo v JOIN T_KFZ k ON k.ID=v.KFZ "
                     "WHERE k.KFZID=42")
                  .toString(),
              "2024-03-31 02:30:00|2024-03-31 02:30:00");
    EXPECT_EQ(cell(0, 0), "31.03.2024 02:30:00");
}

TEST_F(ImportWindowTest, NewVehiclePromptInsistsOnANewNonEmptyName) {
    chooseCard(CardFileBuilder()
                   .trip(trip(0, 60, 50, 'D', "Bahnhof", 42))
                   .trip(trip(120, 60, 50, 'D', "Markt", 43)));
    // The first answer repeats the known name and is refused. The prompt comes back after each
    // refusal until a name is accepted.
    dialogs.answerInput(kKnownName, "KFZ-ID: 42");
    dialogs.expectMessage("doppelter Eintrag");
    dialogs.answerInput(kKnownName); // cancelling would end the read
    dialogs.expectMessage("doppelter Eintrag");
    dialogs.answerInput("");
    dialogs.expectMessage("leere Zeichenfolge");
    dialogs.answerInput("   ");
    dialogs.expectMessage("leere Zeichenfolge");
    // Accepted for 42; the quotes and the percent sign appear verbatim in the grid below.
    dialogs.answerInput("Müller's \"Golf\" 100%");
    // The name given to vehicle 42 in this read is taken, although the
    // vehicle is only created when the read is through.
    dialogs.answerInput("müller's \"golf\" 100%", "KFZ-ID: 43");
    dialogs.expectMessage("doppelter Eintrag");
    dialogs.answerInput("Bus_%");
    click("BtAendern");

    EXPECT_EQ(cell(0, 4), "42 - Müller's \"Golf\" 100%");
    EXPECT_EQ(cell(1, 4), "43 - Bus_%");
    // Four vehicles: the sample vehicle, the known one from SetUp and the two named here, each
    // with an opening entry of Art 99.
    EXPECT_EQ(rowCount("T_KFZ"), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_vemo WHERE Art=99").toInt(), 4);
}

TEST_F(ImportWindowTest, RatesTripsAndShowsContinuations) {
    // Kind 0 and status 3 make a record with no kind and no card, shown as "U" with an empty card
    // column.
    CardTrip withoutCard = trip(900, 60, 40, 0, "");
    withoutCard.status = 3;
    chooseCard(CardFileBuilder()
                   .trip(trip(0, 30, 120, 'D', "Bahnhof"))          // 1: 240 km/h
                   .trip(trip(60, 90, 90, 'F', "", 7))              // 2: continues 1, 60 km/h
                   .trip(trip(180, 24 * 60 + 30, 30, 'P', "Markt")) // 3: over a day
                   .trip(trip(300, 10, 0, 'D', "Hafen"))            // 4: stop
                   .trip(trip(320, 10, 0, 'F', ""))                 // 5: same stop again
                   .trip(trip(400, 0, 1))                           // 6: no time to divide
                   .trip(withoutCard));                             // 7: no kind, no card
    // The sixth trip, with no duration, produces this message during the read.
    dialogs.expectMessage("Fehler beim Datumsumwandeln in Zeile 6");
    click("BtAendern");

    ASSERT_EQ(tripRows(), 7);
    EXPECT_EQ(cell(0, 0), "02.03.2004 07:00:00");
    EXPECT_EQ(cell(0, 1), "10000");
    EXPECT_EQ(cell(0, 2), "02.03.2004 07:30:00");
    EXPECT_EQ(cell(0, 3), "10120");
    EXPECT_EQ(cell(0, 4), kKnownKey);
    EXPECT_EQ(cell(0, 5), "OK");
    // The first trip is marked as an intermediate stop because the 'F' trip after it continues it.
    // The continuation shows the kind and place of the trip it continues.
    EXPECT_EQ(cell(0, 7), "Bahnhof - Zwischenstopp");
    EXPECT_EQ(cell(1, 6), "D");
    EXPECT_EQ(cell(1, 7), "Bahnhof");
    EXPECT_EQ(cell(1, 8), "Kunde");
    EXPECT_EQ(cell(1, 9), "Dienst");
    EXPECT_EQ(cell(3, 7), "Hafen - Zwischenstopp");
    EXPECT_EQ(cell(4, 7), "Hafen");
    EXPECT_EQ(cell(6, 5), "");
    EXPECT_EQ(cell(6, 6), "U");

    // Red for the 240 km/h trip, the trip over a day and the repeated stop. Green for 60 km/h, the
    // first stop, the zero-length trip and the record without a card.
    const QStringList expected = {"red", "green", "red", "green", "red", "green", "green"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(rating(r), expected[r]) << "row " << r + 1;
    EXPECT_TRUE(child<QPushButton>("BtSpeichern")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("ECFID")->text(), kCardId);
    // Driver 1, assigned in SetUp, shows as "keine Angabe".
    EXPECT_EQ(child<QComboBox>("CBFahrer")->currentText(), "keine Angabe");
}

// Long names of the card and of the vehicle must not push the rating out of
// the list: it stays in view at the window's size after every read.
TEST_F(ImportWindowTest, RatingStaysInViewBesideLongNames) {
    gConnection->exec("UPDATE T_KFZ SET KZuFzg=? WHERE KFZID=7",
                      {"AB-CD 1234, Mercedes-Benz Sprinter 316 CDI Kastenwagen Hochdach"});
    const QString place = "Industriegebiet Nord, Halle 17";
    CardTrip longNames = trip(0, 30, 20, 'D', place);
    longNames.reason = "Besprechung Jahresabschluss 26";
    longNames.category = "Aussendienst Vertrieb Region 4";
    CardFileBuilder card;
    card.trip(longNames).trip(trip(60, 30, 20, 'F', ""));
    // The same card is read twice, so the layout is also checked after a second read into a filled
    // grid.
    for (const bool again : {false, true}) {
        chooseAndRead(card);
        ASSERT_EQ(tripRows(), 2);
        ASSERT_EQ(rating(0), "green");
        const QHeaderView* header = trips()->horizontalHeader();
        // Both edges of the rating column must lie inside the viewport.
        const int left = header->sectionViewportPosition(card::ImportTripModel::kRatingColumn);
        EXPECT_GE(left, 0) << again;
        EXPECT_LE(left + header->sectionSize(card::ImportTripModel::kRatingColumn),
                  trips()->viewport()->width())
            << again;
        EXPECT_EQ(trips()->horizontalScrollBar()->maximum(), 0) << again;
        // What is cut shows whole in the tooltip.
        const QModelIndex placeCell = trips()->model()->index(0, 7);
        EXPECT_EQ(placeCell.data(Qt::ToolTipRole).toString(), place + " - Zwischenstopp");
        EXPECT_EQ(trips()->textElideMode(), Qt::ElideRight);
        EXPECT_EQ(dialogs.failures(), QStringList()) << again;
    }
}

TEST(FitColumnWidths, ShareTheRoomLeftAndNeverPassTheAvailableWidth) {
    struct Case {
        const char* what;
        std::vector<int> least, wanted;
        int available;
        std::vector<int> expected;
    };
    // In the second case the first and third columns get their wishes, 20 and 5, and the second
    // gets the 35 left of 60. In the third, 65 minus 5 leaves 60, split 30 and 30. When the least
    // widths alone, 100, exceed 90, they are returned unchanged. Wishes below the least are raised
    // to it.
    const Case cases[] = {
        {"room for every wish", {10, 20, 5}, {30, 20, 5}, 100, {30, 20, 5}},
        {"the widest wish is cut", {10, 10, 5}, {20, 200, 5}, 60, {20, 35, 5}},
        {"two wide wishes share", {10, 10, 5}, {100, 200, 5}, 65, {30, 30, 5}},
        {"no room beyond the least", {50, 50}, {80, 90}, 90, {50, 50}},
        {"wishes below the least", {40, 40}, {10, 10}, 200, {40, 40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(card::FitColumnWidths(c.least, c.wanted, c.available), c.expected) << c.what;
}

TEST_P(ImportWindowOnEngine, StoresTheGreenTripsAndErasesEveryRecord) {
    // Status 3 is stored as CF 1 further down. The place, with typographic quotes and a percent
    // sign, must be stored verbatim.
    CardTrip withoutCard = trip(300, 60, 40, 'A', "Café „Zur Post“ 5%");
    withoutCard.status = 3;
    CardTrip open = trip(400, 60, 0, 'P', "Werk");
    // Without an end the trip is not rated, and it is stored with a null Zielzeit.
    open.end.reset();
    chooseAndRead(CardFileBuilder()
                      .trip(trip(0, 60, 50))    // green, inverted to red
                      .trip(trip(100, 30, 120)) // red, inverted to green
                      .markedPoint(kDay.addSecs(7000), 10120, 7)
                      .trip(withoutCard) // green
                      .trip(open));      // no arrival: not rated, stored
    ASSERT_EQ(tripRows(), 4);
    EXPECT_EQ(rating(0), "green");
    EXPECT_EQ(rating(1), "red");
    // A double click inverts a rating: the green 50 km/h trip turns red, and the red 240 km/h trip
    // turns green.
    doubleClickTrip(0);
    doubleClickTrip(1);
    EXPECT_EQ(rating(0), "red");
    EXPECT_EQ(rating(1), "green");

    // The fixed clock gives the Einlesedat stored with each trip.
    clock.set(QDateTime(QDate(2024, 6, 3), QTime(9, 30, 15)));
    click("BtSpeichern");

    db::Recordset stored = gConnection->query("SELECT * FROM T_basis ORDER BY Startkm");
    // Three rows are stored, ordered 10100, 10300 and 10400. The inverted trip at 10000 stays off
    // the database.
    ASSERT_EQ(stored.rowCount(), 3);
    EXPECT_EQ(stored["Startkm"].asInt(), 10100);
    EXPECT_EQ(stored["CFID"].asString(), kCardId);
    EXPECT_EQ(stored["Einlesedat"].asString(), "03.06.2024 09:30:15");
    EXPECT_EQ(stored["Startzeit"].asString(), "02.03.2004 08:40:00");
    EXPECT_EQ(stored["Zielzeit"].asString(), "02.03.2004 09:10:00");
    EXPECT_EQ(stored["Zielkm"].asInt(), 10220);
    EXPECT_EQ(stored["KFZid"].asString(), kKnownKey);
    // CF is 0 for a normal record and 1 for the status-3 record checked next.
    EXPECT_EQ(stored["CF"].asInt(), 0);
    EXPECT_EQ(stored["Art"].asString(), "D");
    EXPECT_EQ(stored["Ort"].asString(), "Bahnhof");
    EXPECT_EQ(stored["Grund"].asString(), "Kunde");
    EXPECT_EQ(stored["Kat"].asString(), "Dienst");
    EXPECT_EQ(stored["bearbeitet"].asInt(), 0);
    stored.moveNext();
    EXPECT_EQ(stored["CF"].asInt(), 1);
    EXPECT_EQ(stored["Ort"].asString(), "Café „Zur Post“ 5%");
    stored.moveNext();
    EXPECT_TRUE(stored["Zielzeit"].isNull());

    // After storing, the card is emptied, the trip grid is cleared and storing is disabled, while
    // the marked point stays listed.
    EXPECT_EQ(recordsOnCard(), 0);
    EXPECT_EQ(tripRows(), 0);
    EXPECT_FALSE(child<QPushButton>("BtSpeichern")->isEnabled());
    EXPECT_EQ(marks()->model()->rowCount(), 1);

    // The erased card took its marked point along: it was stored with the
    // trips, and a remark typed afterwards survives a read of the empty card.
    EXPECT_EQ(rowCount("T_Merkpunkte"), 1);
    // This answer becomes the remark when the mark is clicked. Reading the now empty card clears
    // the grid, and closing keeps the single stored row, now with the remark.
    dialogs.answerInput("Tankstelle");
    clickMark(0);
    click("BtOK");
    EXPECT_EQ(marks()->model()->rowCount(), 0);
    click("Btabbruch");
    EXPECT_EQ(rowCount("T_Merkpunkte"), 1);
    EXPECT_EQ(scalar("SELECT Bemerkung FROM T_Merkpunkte").toString(), "Tankstelle");
}

TEST_P(ImportWindowOnEngine, ClosingWithoutStoringKeepsTheCardAndStoresMarkedPointsOnce) {
    const auto card = CardFileBuilder()
                          .trip(trip(0, 60, 50))
                          .markedPoint(kDay.addSecs(600), 10010, 7)
                          .markedPoint(kDay.addSecs(1200), 10020, 7);
    chooseAndRead(card);
    ASSERT_EQ(marks()->model()->rowCount(), 2);
    EXPECT_EQ(markCell(0, 0), "02.03.2004 07:10:00");
    EXPECT_EQ(markCell(0, 1), "10010");
    EXPECT_EQ(markCell(0, 2), kKnownKey);
    // The prompt text is checked as well as the answer.
    dialogs.answerInput("Stau „A 8“ 100%", "Geben Sie eine Bemerkung zu dem Merkpunkt ein:");
    clickMark(0);
    dialogs.answerInput(std::nullopt); // cancel keeps the remark
    clickMark(0);
    EXPECT_EQ(markCell(0, 3), "Stau „A 8“ 100%");
    EXPECT_EQ(dialogs.calls().back().title, "Bemerkung");

    // Closing stores the marked points but no trips, and the card keeps all three records.
    click("Btabbruch");
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(rowCount("T_basis"), 0);
    EXPECT_EQ(recordsOnCard(), 3);
    db::Recordset points = gConnection->query("SELECT * FROM T_Merkpunkte ORDER BY Zeit");
    ASSERT_EQ(points.rowCount(), 2);
    EXPECT_EQ(points["Zeit"].asString(), "02.03.2004 07:10:00");
    EXPECT_EQ(points["KM"].asInt(), 10010);
    EXPECT_EQ(points["Bemerkung"].asString(), "Stau „A 8“ 100%");
    EXPECT_EQ(points["Fahrer"].asString(), kCardId);
    EXPECT_EQ(points["KFZ"].asString(), kKnownKey);

    // Closing again, and reading the same card again, store nothing twice.
    window().show();
    window().close();
    window().show();
    click("BtOK");
    EXPECT_EQ(tripRows(), 1);
    EXPECT_EQ(markCell(0, 3), "Stau „A 8“ 100%");
    window().close();
    EXPECT_EQ(rowCount("T_Merkpunkte"), 2);
}

TEST_F(ImportWindowTest, CloseThatCannotStoreTheMarkedPointsKeepsTheWindowOpen) {
    chooseAndRead(
        CardFileBuilder().trip(trip(0, 60, 50)).markedPoint(kDay.addSecs(7000), 10120, 7));
    // The temporary trigger makes every insert into T_Merkpunkte fail with this message.
    gConnection->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON T_Merkpunkte "
                      "BEGIN SELECT RAISE(ABORT, 'schreibgeschützt'); END");
    dialogs.expectMessage("schreibgeschützt");
    window().close();
    // A failed store of the marked points keeps the window open. Once the trigger is dropped,
    // closing stores the point.
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(rowCount("T_Merkpunkte"), 0);

    gConnection->exec("DROP TRIGGER refuse");
    window().close();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(rowCount("T_Merkpunkte"), 1);
}

TEST_F(ImportWindowTest, CardWithoutDriverGetsTheDriverTypedAtClosing) {
    gConnection->exec("DELETE FROM T_CF");
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung) VALUES ('Anna')");
    chooseCard(CardFileBuilder().trip(trip(0, 60, 50)));
    // With no T_CF row for the card, the read asks whether to assign a driver. Answering yes
    // enables the driver box, coloured yellow.
    dialogs.answerQuestion(
        true, "Die Speicherkarte ist noch keinen Fahrer zugeordnet. Wollen Sie dies jetzt tun?");
    click("BtAendern");
    auto* driver = child<QComboBox>("CBFahrer");
    ASSERT_TRUE(driver->isEnabled());
    EXPECT_EQ(driver->palette().color(QPalette::Base), QColor(Qt::yellow));
    ASSERT_EQ(driver->count(), 2);
    EXPECT_EQ(driver->itemText(0), "Anna");
    EXPECT_EQ(driver->itemText(1), "keine Angabe");
    const int drivers = rowCount("T_Fahrer");

    // A new name with quotes and a percent sign is typed. Closing adds it to T_Fahrer and assigns
    // the card to it.
    driver->setEditText("Zoë O'Neil \"100%\"");
    click("Btabbruch");
    EXPECT_EQ(rowCount("T_Fahrer"), drivers + 1);
    EXPECT_EQ(scalar("SELECT f.Bezeichnung FROM T_CF c JOIN T_Fahrer f ON f.ID=c.Fahrer "
                     "WHERE c.CF=?",
                     {kCardId})
                  .toString(),
              "Zoë O'Neil \"100%\"");
    EXPECT_FALSE(driver->isEnabled());

    // The next read finds the driver and asks nothing.
    window().show();
    click("BtOK");
    EXPECT_EQ(driver->currentText(), "Zoë O'Neil \"100%\"");
    window().close();
    // Still one T_CF row for the card after a second close.
    EXPECT_EQ(rowCount("T_CF"), 1);
}

TEST_F(ImportWindowTest, NamesThatDifferOnlyInCaseAreTheSameVehicleAndDriver) {
    gConnection->exec("DELETE FROM T_CF");
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung) VALUES ('Jürgen')");
    const int juergen = idOfName("T_Fahrer", "Jürgen");
    const int drivers = rowCount("T_Fahrer");
    chooseCard(CardFileBuilder().trip(trip(0, 60, 50)).trip(trip(120, 60, 50, 'D', "Markt", 42)));
    // The upper-case form of the known name is refused as a duplicate, so vehicle names compare
    // regardless of case.
    dialogs.answerInput(kKnownName.toUpper(), "KFZ-ID: 42");
    dialogs.expectMessage("doppelter Eintrag");
    dialogs.answerInput("XY-Z 99, Golf");
    dialogs.answerQuestion(true, "Die Speicherkarte ist noch keinen Fahrer zugeordnet.");
    click("BtAendern");
    // Three vehicles: the sample vehicle, the known one and the new 42.
    EXPECT_EQ(rowCount("T_KFZ"), 3);

    child<QComboBox>("CBFahrer")->setEditText("JÜRGEN");
    click("Btabbruch");
    // "JÜRGEN" matches the existing "Jürgen", so no driver is added and the card is assigned to
    // that row.
    EXPECT_EQ(rowCount("T_Fahrer"), drivers);
    EXPECT_EQ(scalar("SELECT Fahrer FROM T_CF WHERE CF=?", {kCardId}).toInt(), juergen);
}

TEST_F(ImportWindowTest, DeclinedOrEmptyDriverAssignsNothing) {
    gConnection->exec("DELETE FROM T_CF");
    chooseCard(CardFileBuilder().trip(trip(0, 60, 50)));
    // Declining leaves the driver box disabled and assigns nothing.
    dialogs.answerQuestion(false);
    click("BtAendern");
    EXPECT_FALSE(child<QComboBox>("CBFahrer")->isEnabled());
    window().close();

    window().show();
    dialogs.answerQuestion(true);
    click("BtOK");
    // Accepting and then closing with the box empty adds no T_CF row.
    window().close(); // nothing typed
    EXPECT_EQ(rowCount("T_CF"), 0);

    // A name picked from the list is not added again.
    window().show();
    dialogs.answerQuestion(true);
    click("BtOK");
    // Picking an existing name assigns the card without adding a T_Fahrer row.
    child<QComboBox>("CBFahrer")->setCurrentIndex(0);
    const int drivers = rowCount("T_Fahrer");
    window().close();
    EXPECT_EQ(rowCount("T_Fahrer"), drivers);
    EXPECT_EQ(rowCount("T_CF"), 1);
}

TEST_P(ImportWindowOnEngine, VanishedCardKeepsTheStoredTripsAndIsNotStoredTwice) {
    const auto card = CardFileBuilder().trip(trip(0, 60, 50)).trip(trip(100, 60, 50));
    chooseAndRead(card);
    // The card file is gone before storing. The trips still reach the database, a warning says
    // they remain on the card, and the erase does not recreate the file.
    ASSERT_TRUE(QFile::remove(cardPath));
    dialogs.expectMessage("Die Fahrten wurden in die Datenbank übernommen");
    click("BtSpeichern");
    EXPECT_EQ(rowCount("T_basis"), 2);
    EXPECT_FALSE(QFile::exists(cardPath)) << "the erase must not create a file";
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Warning);
    EXPECT_TRUE(dialogs.messages().back().contains("noch auf der Speicherkarte"));

    // The card is back: reading and storing again erases it without duplicates.
    card.writeTo(cardPath);
    // Rereading the restored card and storing again adds no duplicate rows, but erases the card.
    click("BtOK");
    ASSERT_EQ(tripRows(), 2);
    click("BtSpeichern");
    EXPECT_EQ(rowCount("T_basis"), 2);
    EXPECT_EQ(recordsOnCard(), 0);
}

TEST_F(ImportWindowTest, CardSwappedBeforeStoringIsNotErased) {
    chooseAndRead(CardFileBuilder().trip(trip(0, 60, 50)).trip(trip(100, 60, 50)));
    // Another card with other trips now stands at the same path.
    const auto other = CardFileBuilder().trip(trip(500, 60, 50)).trip(trip(600, 60, 50));
    // Another card now stands at the same path. The first read's two trips are stored, but this
    // card is not erased, and its first record still starts at 10500.
    other.writeTo(cardPath);
    dialogs.expectMessage("nicht mehr die eingelesenen Fahrten");
    click("BtSpeichern");
    EXPECT_EQ(rowCount("T_basis"), 2);
    EXPECT_EQ(recordsOnCard(), 2) << "the other card's trips must stay on it";
    EXPECT_EQ(card::ReadCardRecords(cardPath).front().startKm, 10500);
}

TEST_F(ImportWindowTest, CardThatCannotBeWrittenIsReported) {
    chooseAndRead(CardFileBuilder().trip(trip(0, 60, 50)));
    // A card the system refuses to open for writing.
    ASSERT_TRUE(QFile::remove(cardPath));
    // A directory at the card path cannot be opened for writing. The trip is still stored and the
    // grid cleared, with a message.
    ASSERT_TRUE(QDir().mkdir(cardPath));
    dialogs.expectMessage("die Speicherkarte konnte aber nicht gelöscht werden");
    click("BtSpeichern");
    EXPECT_EQ(rowCount("T_basis"), 1);
    EXPECT_EQ(tripRows(), 0);
}

TEST_P(ImportWindowOnEngine, DatabaseErrorWhileStoringKeepsTheCardAndTheList) {
    chooseAndRead(CardFileBuilder()
                      .trip(trip(0, 60, 50))
                      .trip(trip(100, 60, 50))
                      .markedPoint(kDay.addSecs(7000), 10220, 7));
    // The marked points, written after the trips, cannot be stored.
    gConnection->exec("ALTER TABLE T_Merkpunkte RENAME TO T_Merkpunkte_weg");
    // Called directly so that the thrown DbError can be checked.
    EXPECT_THROW(window().BtSpeichernClick(), db::DbError);
    gConnection->exec("ALTER TABLE T_Merkpunkte_weg RENAME TO T_Merkpunkte");
    EXPECT_EQ(rowCount("T_basis"), 0) << "one transaction: nothing half stored";
    EXPECT_EQ(rowCount("T_Merkpunkte"), 0);
    // The card and the list stay as they were, and storing remains possible. The second attempt
    // stores everything and erases the card.
    EXPECT_EQ(recordsOnCard(), 3);
    EXPECT_EQ(tripRows(), 2);
    EXPECT_TRUE(child<QPushButton>("BtSpeichern")->isEnabled());

    click("BtSpeichern");
    EXPECT_EQ(rowCount("T_basis"), 2);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 1);
    EXPECT_EQ(recordsOnCard(), 0);
}

TEST_F(ImportWindowTest, VehicleNumberOfSeveralVehiclesTakesTheFirstOne) {
    // A second vehicle with number 7, inserted after the one from SetUp; the trip still goes to
    // the first.
    TDataBase(clock).InsertVehicle("ZZ-Z 7, Zweitwagen", "01.03.2004", 500, 0, "01.01.2002", 1, 7);
    chooseAndRead(CardFileBuilder().trip(trip(0, 60, 50)));
    EXPECT_EQ(cell(0, 4), kKnownKey);
}

TEST_F(ImportWindowTest, RefusedFilesLeaveTheWindowIdle) {
    // A path with an apostrophe; after a read it is saved as CF_Pfad.
    cardPath = path("Karte's daten.txt");
    chooseAndRead(CardFileBuilder().trip(trip(0, 60, 50)));
    EXPECT_EQ(scalar("SELECT CF_Pfad FROM T_Optionen").toString(), cardPath)
        << "the card read is the one offered next time";
    const QString bad = path("fremd.txt");
    // A file with another signature is refused with a message. The path, the stored option and the
    // current read stay, but BtOK is disabled.
    CardFileBuilder().signature("Fahrtenbuc_").writeTo(bad);
    dialogs.answerOpenFile(bad);
    dialogs.expectMessage("keine Travio Datendatei");
    click("BtAendern");
    EXPECT_FALSE(child<QPushButton>("BtOK")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("EPfad")->text(), cardPath);
    EXPECT_EQ(scalar("SELECT CF_Pfad FROM T_Optionen").toString(), cardPath);
    EXPECT_EQ(tripRows(), 1) << "a refused choice keeps the read";

    dialogs.answerOpenFile(""); // cancelled: nothing happens
    click("BtAendern");
    EXPECT_FALSE(child<QPushButton>("BtOK")->isEnabled());

    // The card is gone when reading again.
    dialogs.answerOpenFile(cardPath);
    click("BtAendern");
    // The card is removed after it is chosen, so BtOK's reread fails with an access error and
    // clears the grid.
    ASSERT_TRUE(QFile::remove(cardPath));
    dialogs.expectMessage("Fehler bei Dateizugriff");
    click("BtOK");
    EXPECT_EQ(tripRows(), 0);
    EXPECT_FALSE(child<QPushButton>("BtSpeichern")->isEnabled());
}

TEST_F(ImportWindowTest, UnreadableCardIdentifierIsNotTakenFromThePreviousCard) {
    chooseAndRead(CardFileBuilder().trip(trip(0, 60, 50)));
    EXPECT_EQ(child<QLineEdit>("ECFID")->text(), kCardId);

    // With no readable identifier, the reread shows an empty ECFID and stores an empty CFID
    // instead of keeping the previous card's.
    drives.serial.reset();
    click("BtOK"); // no driver question: the card cannot be looked up
    EXPECT_EQ(child<QLineEdit>("ECFID")->text(), "");
    click("BtSpeichern");
    EXPECT_EQ(scalar("SELECT CFID FROM T_basis").toString(), "");
}

// Records that cannot be real trips are red with the reason in the row's
// tooltip; the card's "no vehicle" number files nothing under the sample
// vehicle (device number -1) and creates no vehicle.
TEST_F(ImportWindowTest, ImpossibleRecordsAreRedWithTheirReason) {
    // Number -1 is the card's "no vehicle" number.
    CardTrip noVehicle = trip(300, 60, 40, 'D', "Hafen", -1);
    CardTrip negativeReading = trip(400, 60, 10);
    // Readings below 0 fall outside the allowed range.
    negativeReading.startKm = -20;
    negativeReading.endKm = -10;
    // Two days after the clock's current time, which is more than the one day allowed after the
    // read.
    CardTrip future = CardTrip::at(clock.now().addDays(2), 10500);
    future.end = clock.now().addDays(2).addSecs(1800);
    future.endKm = 10520;
    const int vehicles = rowCount("T_KFZ");
    chooseAndRead(CardFileBuilder()
                      .trip(trip(0, 60, 50))    // 1 green
                      .trip(trip(100, -30, 10)) // 2 ends before it starts
                      .trip(trip(200, 60, -15)) // 3 negative distance
                      .trip(noVehicle)          // 4 no vehicle
                      .trip(negativeReading)    // 5
                      .trip(future));           // 6 after the read
    ASSERT_EQ(tripRows(), 6);
    const QStringList reasons = {"",
                                 "Die Fahrt endet vor ihrem Beginn.",
                                 "Der Ziel-km-Stand liegt unter dem Start-km-Stand.",
                                 "Der Datensatz nennt kein Fahrzeug.",
                                 "Ein Kilometerstand liegt außerhalb von 0 bis 9999999 km.",
                                 "Die Fahrt liegt mehr als einen Tag nach dem Einlesen."};
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(rating(r), r == 0 ? "green" : "red");
        // The reason is the tooltip of both the start-time column and the rating column.
        for (int column : {0, card::ImportTripModel::kRatingColumn})
            EXPECT_EQ(trips()->model()->index(r, column).data(Qt::ToolTipRole).toString(),
                      reasons[r]);
        // A card text's tooltip shows the text whole, and the finding after it.
        QStringList placeTip = {cell(r, 7), reasons[r]};
        // Row 1 has no reason, so its place tooltip is the place alone. The other rows show place
        // and reason separated by an empty line.
        placeTip.removeAll("");
        EXPECT_EQ(trips()->model()->index(r, 7).data(Qt::ToolTipRole).toString(),
                  placeTip.join("\n\n"));
    }
    // The no-vehicle record shows number -1 with no name, and no vehicle was created for it.
    EXPECT_EQ(cell(3, 4), "-1 - ");
    EXPECT_EQ(rowCount("T_KFZ"), vehicles);

    // The user may still take a red one over; the others stay off the database.
    doubleClickTrip(1);
    click("BtSpeichern");
    EXPECT_EQ(rowCount("T_basis"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_basis WHERE KFZid=?", {kKnownKey}).toInt(), 2);
    EXPECT_EQ(recordsOnCard(), 0);
}

// Junk after a valid header: a start reading no odometer shows opens no
// vehicle, and cancelling the prompt for a new vehicle ends the read.
TEST_F(ImportWindowTest, CancelledNewVehicleEndsTheReadWithNothingCreatedOrStored) {
    CardTrip junk = trip(100, 60, 10, 'D', "Bahnhof", 50);
    // A start km of 2000000000 lies outside 0 to 9999999, so vehicle 50 gets no prompt.
    junk.startKm = 2000000000;
    junk.endKm = 2000000010;
    const CardFileBuilder card = CardFileBuilder()
                                     .trip(trip(0, 60, 50))
                                     .trip(junk)
                                     .markedPoint(kDay.addSecs(9000), 10150, 7)
                                     .trip(trip(200, 60, 50, 'D', "Markt", 51))
                                     .trip(trip(300, 60, 50, 'D', "Markt", 52));
    const int vehicles = rowCount("T_KFZ");
    const int entries = rowCount("T_vemo");
    chooseCard(card);
    dialogs.answerInput("XY-Z 51, Golf", "KFZ-ID: 51");
    // Cancelling the prompt for vehicle 52 ends the read, and the answer already given for 51
    // creates nothing either.
    dialogs.answerInput(std::nullopt, "KFZ-ID: 52");
    dialogs.expectMessage("Das Einlesen wurde abgebrochen. Es wurde kein Fahrzeug angelegt, "
                          "keine Fahrt übernommen und nichts von der Speicherkarte gelöscht.");
    click("BtAendern");

    // Nothing was created: the vehicle and opening-entry counts are unchanged, and both grids are
    // empty.
    EXPECT_EQ(rowCount("T_KFZ"), vehicles);
    EXPECT_EQ(rowCount("T_vemo"), entries);
    EXPECT_EQ(tripRows(), 0);
    EXPECT_EQ(marks()->model()->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>("BtSpeichern")->isEnabled());
    // Closing after the cancelled read stores neither trips nor marked points and leaves every
    // record on the card.
    click("Btabbruch");
    EXPECT_EQ(rowCount("T_basis"), 0);
    EXPECT_EQ(rowCount("T_Merkpunkte"), 0);
    EXPECT_EQ(recordsOnCard(), card.recordCount());

    // Read again and answered: only the vehicles with a possible reading exist.
    window().show();
    dialogs.answerInput("XY-Z 51, Golf", "KFZ-ID: 51");
    dialogs.answerInput("XY-Z 52, Bus", "KFZ-ID: 52");
    click("BtOK");
    EXPECT_EQ(rowCount("T_KFZ"), vehicles + 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KFZ WHERE KFZID=50").toInt(), 0);
    ASSERT_EQ(tripRows(), 4);
    // Vehicle 50 shows with no name and is rated red.
    EXPECT_EQ(cell(1, 4), "50 - ");
    EXPECT_EQ(rating(1), "red");
    EXPECT_EQ(cell(2, 4), "51 - XY-Z 51, Golf");
}

TEST_F(ImportWindowTest, CardOnAMountedFatVolumeIsFiledUnderTheVolumeSerial) {
    // The whole way of the card identifier: the real mount table of this
    // process, the mount's source and the FAT boot sector on it.
    const testsupport::MountedFatImage card(path("karte.img"), path("karte"), "2468ACE0");
    if (!card.mounted())
        GTEST_SKIP() << card.whyNot().toStdString();
    drives.fromSystem = true;
    cardPath = path("karte/daten.txt");
    // The expected identifier is the decimal value of that serial.
    const QString serial = QString::number(0x2468ACE0u);

    chooseCard(CardFileBuilder().trip(trip(0, 60, 50)));
    // The serial has no T_CF row, so the driver question comes and is declined.
    dialogs.answerQuestion(false, "Die Speicherkarte ist noch keinen Fahrer zugeordnet.");
    click("BtAendern");
    EXPECT_EQ(child<QLineEdit>("ECFID")->text(), serial);
    click("BtSpeichern");
    EXPECT_EQ(scalar("SELECT CFID FROM T_basis").toString(), serial);
    EXPECT_EQ(recordsOnCard(), 0);
}
