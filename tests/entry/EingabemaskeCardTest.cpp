// The trip entry window for memory-card vehicles: raw trips from the card
// import are completed into logbook entries.
#include "EntryWindowFixture.h"

#include "entry/RawTripModel.h"

#include <QLabel>
#include <QMouseEvent>

using entrytest::at;
using entrytest::EntryWindowTest;

namespace {

const QString kBus = QStringLiteral("AB-C 1, Bus");

class CardEntryTest : public EntryWindowTest {
protected:
    // A card vehicle (device number 7) whose last trip ended at Büro, 1030 km.
    int busWithLastTrip() {
        const int bus = cardVehicle(7, kBus, 1000);
        addTrip(bus, {at(2, 8), at(2, 9), 1000, 1030, "Zentrale", "Büro"});
        return bus;
    }
    QString key() const { return CardVehicleKey(7, kBus); }
    QString rawCell(int row, int column) {
        auto* grid = w<QTableView>("StringGrid1");
        return grid->model()->index(row, column).data().toString();
    }
};

} // namespace

// Tabbing through a loaded raw trip, typing nothing, leaves it as loaded.
TEST_F(CardEntryTest, TabbingThroughARawTripChangesNothing) {
    const int bus = busWithLastTrip();
    addRaw(key(), {at(3, 8, 15), 1030, at(3, 9, 5), 1060, "D", "Kunde A", "Besuch", "Firma"});
    open(bus);
    const QStringList before = formState();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    for (int i = 0; i < 12 && QApplication::focusWidget() != w<QWidget>("cbxStammfahrt"); ++i) {
        pressTab();
        EXPECT_EQ(formState(), before) << "after leaving tab stop " << i;
    }
    EXPECT_EQ(focusName(), "cbxStammfahrt");
}

TEST_F(CardEntryTest, OldestRawTripIsLoadedLockedOnShow) {
    const int bus = busWithLastTrip();
    assignDriver("1234567", "Anna Alt");
    addRaw(key(), {at(4, 7, 10), 1060, at(4, 7, 40), 1075, "A", "Lager", "Material", "Firma"});
    addRaw(key(), {at(3, 8, 15), 1030, at(3, 9, 5), 1060, "D", "Kunde A", "Besuch", ""});
    TF_Eingabe& f = open(bus);

    EXPECT_TRUE(f.cardMode());
    EXPECT_TRUE(w<QTableView>("StringGrid1")->isVisible());
    EXPECT_GE(f.height(), 585);
    ASSERT_EQ(w<QTableView>("StringGrid1")->model()->rowCount(), 2);
    EXPECT_EQ(rawCell(0, 0), "03.06.2024 08:15"); // the window shows times without seconds
    EXPECT_EQ(rawCell(0, 4), "Anna Alt");
    EXPECT_EQ(rawCell(0, 5), "OK");

    EXPECT_EQ(calendar()->selectedDate(), QDate(2024, 6, 3));
    EXPECT_FALSE(calendar()->isEnabled());
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "08:15");
    EXPECT_FALSE(edit("EAbfahrt")->isEnabled());
    EXPECT_EQ(edit("EAnkunft")->displayText(), "09:05");
    EXPECT_FALSE(edit("EAnkunft")->isEnabled());
    EXPECT_EQ(edit("EkmStand")->displayText().trimmed(), "1060");
    EXPECT_FALSE(edit("EkmStand")->isEnabled());
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "30");
    EXPECT_FALSE(edit("Ekm")->isEnabled());
    // It starts where the last trip ended: the start place is that destination.
    EXPECT_EQ(combo("cbVon")->currentText(), "Büro");
    EXPECT_FALSE(combo("cbVon")->isEnabled());
    EXPECT_EQ(combo("Cbnach")->currentText(), "Kunde A");
    EXPECT_EQ(combo("Cbzweck")->currentText(), "Besuch");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Standard");
    EXPECT_EQ(combo("CbFahrer")->currentText(), "Anna Alt");
    EXPECT_TRUE(combo("CbFahrer")->isEnabled());
    EXPECT_EQ(kindIndex(), 3);
    EXPECT_FALSE(button("BtRueckfahrt")->isEnabled());
    EXPECT_TRUE(saving()); // the loaded times count as changes
    EXPECT_EQ(focusName(), "Cbnach");

    // Clicking the second row loads it; it starts elsewhere than the last
    // trip ended, so the start place is open.
    clickRawRow(1);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "07:10");
    EXPECT_EQ(calendar()->selectedDate(), QDate(2024, 6, 4));
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "15");
    EXPECT_EQ(combo("Cbnach")->currentText(), "Lager");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Firma");
    EXPECT_EQ(kindIndex(), 2);
    EXPECT_EQ(combo("cbVon")->currentText(), "keine Angabe");
    EXPECT_TRUE(combo("cbVon")->isEnabled());

    // The keyboard moves through the rows too.
    QTest::keyClick(w<QTableView>("StringGrid1"), Qt::Key_Up);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "08:15");
}

TEST_F(CardEntryTest, CardDriverAndKindLetters) {
    const int bus = busWithLastTrip();
    assignDriver("555", "Bernd");
    // A trip without the card gets no driver even though the card has one.
    addRaw(key(), {at(3, 8), 1030, at(3, 9), 1040, "X", {}, {}, {}, 1, "555"});
    addRaw(key(), {at(3, 10), 1040, at(3, 11), 1050, "P", {}, {}, {}, 0, "999"});
    open(bus);
    EXPECT_EQ(rawCell(0, 4), "unbekannt");
    EXPECT_EQ(rawCell(0, 5), "ohne");
    EXPECT_EQ(combo("CbFahrer")->currentText(), "keine Angabe");
    EXPECT_EQ(combo("Cbnach")->currentText(), "keine Angabe");
    EXPECT_EQ(combo("Cbzweck")->currentText(), "keine Angabe");
    EXPECT_EQ(kindIndex(), 0);

    clickRawRow(1); // card without an assigned driver
    EXPECT_EQ(rawCell(1, 4), "unbekannt");
    EXPECT_EQ(combo("CbFahrer")->currentText(), "keine Angabe");
    EXPECT_EQ(kindIndex(), 1);
    // A private trip may start at the last destination or nowhere in particular.
    EXPECT_EQ(items(combo("cbVon")), QStringList({"keine Angabe", "Büro"}));
}

TEST_F(CardEntryTest, RawTripBefore2003MustGetItsDateTyped) {
    const int bus = busWithLastTrip();
    addRaw(key(), {QDateTime(QDate(2001, 12, 31), QTime(23, 0)), 1030, at(3, 9), 1060});
    dialogs.expectMessage("Das Datum liegt vor dem 01.01.2003 und wird automatisch auf den "
                          "01.01.2003 gesetzt. Bitte geben Sie die tatsächliche Abfahrtszeit ein.");
    open(bus);
    EXPECT_EQ(calendar()->selectedDate(), QDate(2003, 1, 1));
    EXPECT_TRUE(calendar()->isEnabled());
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "  :  ");
    EXPECT_TRUE(edit("EAbfahrt")->isEnabled());
    EXPECT_EQ(edit("EAnkunft")->displayText(), "09:00");
}

TEST_F(CardEntryTest, RawTripWithoutArrivalReadingMustGetItTyped) {
    const int bus = busWithLastTrip();
    addRaw(key(), {at(3, 8), 1030, at(3, 8, 20), 1040, "D", "Kunde A", "Besuch"});
    addRaw(key(), {at(3, 9), 1040, QVariant(), 0});
    open(bus);
    ASSERT_EQ(edit("Ekm")->displayText().trimmed(), "10");

    dialogs.expectMessage("Während der Fahrt wurde das Anschlusskabel entfernt.");
    clickRawRow(1);
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Warning);
    EXPECT_EQ(rawCell(1, 2), "");
    EXPECT_EQ(rawCell(1, 3), "0");
    EXPECT_EQ(edit("EkmStand")->displayText().trimmed(), "1040"); // departure reading
    EXPECT_TRUE(edit("EkmStand")->isEnabled());
    EXPECT_TRUE(edit("Ekm")->isEnabled());
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), ""); // not the previous trip's distance
    EXPECT_EQ(edit("EAnkunft")->displayText(), "  :  ");
    EXPECT_TRUE(edit("EAnkunft")->isEnabled());

    // Loaded by the save of the trip before it, it warns once.
    clickRawRow(0);
    dialogs.expectMessage("Während der Fahrt wurde das Anschlusskabel entfernt.");
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);
    EXPECT_EQ(dialogs.messages().filter("Anschlusskabel").size(), 2);
    EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
}

TEST_F(CardEntryTest, RawTripAtMidnightKeepsItsDate) {
    const int bus = busWithLastTrip();
    addRaw(key(), {QDateTime(QDate(2024, 6, 5), QTime(0, 0)), 1030,
                   QDateTime(QDate(2024, 6, 5), QTime(0, 40)), 1060});
    open(bus);
    EXPECT_EQ(rawCell(0, 0), "05.06.2024");
    EXPECT_EQ(calendar()->selectedDate(), QDate(2024, 6, 5));
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "00:00");
    EXPECT_FALSE(edit("EAbfahrt")->isEnabled());
}

TEST_F(CardEntryTest, VehicleWithoutWaitingRawTrips) {
    const int bus = busWithLastTrip();
    addRaw(key(), {at(3, 8), 1030, at(3, 9), 1060, "M"});                           // marked point
    addRaw(key(), {at(3, 10), 1060, at(3, 11), 1070, "D", {}, {}, {}, 0, "1", -1}); // processed
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    TF_Eingabe& f = open(bus);
    EXPECT_TRUE(f.cardMode());
    EXPECT_EQ(w<QTableView>("StringGrid1")->model()->rowCount(), 0);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "  :  ");
    EXPECT_TRUE(edit("EAbfahrt")->isEnabled());
    EXPECT_EQ(combo("cbVon")->currentText(), "Büro");
    EXPECT_FALSE(saving());
}

TEST_F(CardEntryTest, TakingOverAStandardTripKeepsTheRawTripsReadings) {
    const int bus = busWithLastTrip();
    addStandardTrip("Büro", "Kunde A", 99, "Besuch", "Firma", 2);
    addRaw(key(), {at(3, 8), 1030, at(3, 9), 1060, "D"});
    open(bus);
    auto* grid = w<QTableWidget>("sgStammfahrten");
    ASSERT_EQ(grid->rowCount(), 1);
    const QRect row = grid->visualItemRect(grid->item(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(combo("Cbnach")->currentText(), "Kunde A");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Firma");
    EXPECT_EQ(kindIndex(), 1);
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "30");
    EXPECT_EQ(edit("EkmStand")->displayText().trimmed(), "1060");
    EXPECT_EQ(focusName(), "Cbnach"); // the arrival time is the card's
}

TEST_F(CardEntryTest, SavingARawTripLoadsTheNextOne) {
    const int bus = busWithLastTrip();
    const qint64 first = addRaw(key(), {at(3, 8), 1030, at(3, 9), 1060, "D", "Kunde A", "Besuch"});
    addRaw(key(), {at(3, 10), 1060, at(3, 11), 1090, "D", "Büro", "Rückfahrt"});
    open(bus);
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);

    EXPECT_EQ(scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {first}).toInt(), -1);
    db::Recordset saved =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {bus});
    EXPECT_EQ(saved["AbDat"].asDateTime(), at(3, 8));
    EXPECT_EQ(saved["AnDat"].asDateTime(), at(3, 9));
    EXPECT_EQ(saved["km_ab"].asInt(), 1030);
    EXPECT_EQ(saved["km_an"].asInt(), 1060);
    EXPECT_EQ(saved["Ziel"].asInt(), place("Kunde A"));

    // The next raw trip is loaded; it starts where the saved one ended.
    ASSERT_EQ(w<QTableView>("StringGrid1")->model()->rowCount(), 1);
    EXPECT_EQ(lastTripCell(2), "Kunde A");
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "10:00");
    EXPECT_EQ(combo("cbVon")->currentText(), "Kunde A");
    EXPECT_FALSE(combo("cbVon")->isEnabled());
    EXPECT_TRUE(button("BtRueckfahrt")->isEnabled()); // enabled by the reload after a save

    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_basis WHERE bearbeitet=0").toInt(), 0);
    EXPECT_EQ(lastTripCell(4), "1090");
}

// Mouse events as the platform delivers them, with their times in ms.
static void sendMouse(QWidget* widget, QEvent::Type type, quint64 at) {
    const QPoint pos = widget->rect().center();
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    event.setTimestamp(at);
    QApplication::sendEvent(widget, &event);
}

// A double or triple click on "Speichern" saves the loaded raw trip once and
// leaves the next one, loaded by that save, for the user to look at; a click
// after a pause saves it.
TEST_F(CardEntryTest, QuickClicksSaveOnlyTheLoadedRawTrip) {
    const int bus = busWithLastTrip();
    addRaw(key(), {at(3, 8), 1030, at(3, 9), 1060, "D", "Kunde A", "Besuch"});
    const qint64 next = addRaw(key(), {at(3, 10), 1060, at(3, 11), 1090, "D", "Büro", "Rückfahrt"});
    open(bus);
    const auto entries = [&] {
        return scalar("SELECT COUNT(*) FROM T_vemo WHERE KFZ=?", {bus}).toInt();
    };
    const int before = entries();
    QPushButton* save = button("btSchliessenSpeichern");
    // A triple click 80 ms apart, as a widget receives it.
    const quint64 start = 100000;
    for (const auto& [type, at] :
         std::initializer_list<std::pair<QEvent::Type, quint64>>{{QEvent::MouseButtonPress, 0},
                                                                 {QEvent::MouseButtonRelease, 10},
                                                                 {QEvent::MouseButtonPress, 90},
                                                                 {QEvent::MouseButtonDblClick, 90},
                                                                 {QEvent::MouseButtonRelease, 100},
                                                                 {QEvent::MouseButtonPress, 180},
                                                                 {QEvent::MouseButtonRelease, 190}})
        sendMouse(save, type, start + at);

    EXPECT_EQ(entries(), before + 1);
    EXPECT_EQ(scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {next}).toInt(), 0);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "10:00");
    EXPECT_FALSE(save->isDown());

    // A click after a pause saves it.
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    sendMouse(save, QEvent::MouseButtonPress, start + 190 + QApplication::doubleClickInterval());
    sendMouse(save, QEvent::MouseButtonRelease, start + 200 + QApplication::doubleClickInterval());
    EXPECT_EQ(scalar("SELECT bearbeitet FROM T_basis WHERE ID=?", {next}).toInt(), -1);
}

TEST_F(CardEntryTest, ModeIsDecidedAgainAtEveryShow) {
    const int bus = busWithLastTrip();
    addRaw(key(), {at(3, 8), 1030, at(3, 9), 1060});
    const int car = manualVehicle("AB-M 1, Golf");
    TF_Eingabe& f = open(bus);
    ASSERT_TRUE(f.cardMode());
    f.close();
    open(car);
    EXPECT_FALSE(f.cardMode());
    EXPECT_FALSE(w<QTableView>("StringGrid1")->isVisible());
    EXPECT_FALSE(w<QLabel>("LUnbearbeitet")->isVisible());
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "  :  ");
    EXPECT_TRUE(edit("EAbfahrt")->isEnabled());
    EXPECT_FALSE(combo("CbFahrer")->isEnabled());
    f.close();
    // The vehicle turned into a card vehicle meanwhile.
    gConnection->exec("UPDATE T_KFZ SET Eingabeart=1, KFZID=7, KZuFzg=? WHERE ID=?",
                      {QStringLiteral("AB-C 9, Neu"), car});
    dialogs.expectMessage("Keine Daten zum Fahrzeug gefunden");
    open(car);
    EXPECT_TRUE(f.cardMode());
    EXPECT_EQ(selectorStates, (std::vector<bool>{false, true, false, true, false}));
}

// A full card leaves far more raw trips than the grid shows: they are read as
// the grid scrolls down to them, and a save takes only its trip out.
TEST_F(CardEntryTest, LongListIsReadAsTheGridScrolls) {
    const int bus = busWithLastTrip();
    const int count = entry::RawTripModel::kPageSize + 5;
    {
        db::Transaction transaction(*gConnection);
        for (int i = 0; i < count; ++i)
            addRaw(key(),
                   {at(3, 8).addSecs(i * 3600), 1030 + 10 * i, at(3, 8).addSecs(i * 3600 + 1800),
                    1040 + 10 * i, "D", "Kunde A", "Besuch"});
        transaction.commit();
    }
    open(bus);
    auto* grid = w<QTableView>("StringGrid1");
    EXPECT_EQ(grid->model()->rowCount(), entry::RawTripModel::kPageSize);
    grid->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), count);
    EXPECT_EQ(rawCell(count - 1, 1), QString::number(1030 + 10 * (count - 1)));

    // The save lists the waiting trips anew from their first page.
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), entry::RawTripModel::kPageSize);
    grid->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), count - 1);
    EXPECT_EQ(rawCell(0, 0), "03.06.2024 09:00");
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "09:00");
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// Trips stored by a card import while the window is open may be older than
// those listed: the next save lists them all again and loads the oldest.
TEST_F(CardEntryTest, TripsImportedMeanwhileAreListedAfterTheNextSave) {
    const int bus = busWithLastTrip();
    addRaw(key(), {at(3, 8), 1030, at(3, 9), 1060, "D", "Kunde A", "Besuch"});
    addRaw(key(), {at(3, 12), 1080, at(3, 13), 1100, "D", "Kunde B", "Besuch"});
    open(bus);
    addRaw(key(), {at(3, 10), 1060, at(3, 11), 1080, "D", "Kunde C", "Besuch"});
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);
    ASSERT_EQ(w<QTableView>("StringGrid1")->model()->rowCount(), 2);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "10:00");
    EXPECT_EQ(combo("Cbnach")->currentText(), "Kunde C");
}
