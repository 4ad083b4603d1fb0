// The trip entry window for vehicles whose trips are typed by hand.
#include "EntryWindowFixture.h"

#include <QCheckBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>

using entrytest::at;
using entrytest::EntryWindowTest;

namespace {

using ManualEntryTest = EntryWindowTest;

} // namespace

// Checks a vehicle whose only entry is its opening entry: it opens in manual mode with every name
// box at its default and the driver box locked. The opening reading 12300 is the only filled cell
// of the last-trip row, and selectorStates holds a single false while the window is shown.
TEST_F(ManualEntryTest, VehicleWithOnlyItsOpeningEntry) {
    const int car = manualVehicle("AB-CD 1234, Mercedes 500SL", 12300, "01.06.2024");
    TF_Eingabe& f = open(car);

    EXPECT_EQ(f.windowTitle(), "Fahrtenbuch für AB-CD 1234, Mercedes 500SL");
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(f.cardMode());
    EXPECT_EQ(selectorStates, std::vector<bool>{false});
    // The six cells are time, start, destination, purpose, reading and kind letter, as the filled
    // row at 564 shows; an opening entry fills only the reading.
    EXPECT_EQ(lastTripCells(), QStringList({"", "", "", "", "12300", ""}));
    EXPECT_TRUE(combo("cbVon")->isEnabled());
    EXPECT_EQ(combo("cbVon")->currentText(), "keine Angabe");
    EXPECT_EQ(combo("Cbnach")->currentText(), "keine Angabe");
    EXPECT_EQ(combo("Cbzweck")->currentText(), "keine Angabe");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Standard");
    EXPECT_EQ(combo("CbFahrer")->currentText(), "keine Angabe");
    EXPECT_FALSE(combo("CbFahrer")->isEnabled());
    EXPECT_EQ(kindIndex(), 3);
    // With no real trip there is nothing to drive back, so the return-trip button stays disabled;
    // at 568 one added trip enables it.
    EXPECT_FALSE(button("BtRueckfahrt")->isEnabled());
    EXPECT_EQ(calendar()->selectedDate(), QDate(2024, 6, 1));
    // The calendar refuses dates before 1 January 2003, which is why older opening dates and raw
    // trips are moved onto that day.
    EXPECT_EQ(calendar()->minimumDate(), QDate(2003, 1, 1));
    EXPECT_EQ(calendar()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "  :  ");
    EXPECT_EQ(edit("EkmStand")->displayText().trimmed(), "");
    // With nothing changed the save button only closes the window, and no cancel button is
    // offered.
    EXPECT_EQ(button("btSchliessenSpeichern")->text(), "Schließen");
    EXPECT_FALSE(button("btAbbrechen")->isVisible());
    EXPECT_FALSE(w<QTableView>("StringGrid1")->isVisible());
    EXPECT_EQ(focusName(), "EAbfahrt");
    EXPECT_GE(f.width(), 789);

    // "Schließen" closes; the main window gets its vehicle selector back.
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);
    // The click closes the window without a save, and the selector state list gains true after the
    // earlier false.
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(selectorStates, (std::vector<bool>{false, true}));
}

// The opening date 15.05.2002 lies before the calendar minimum, so the selection lands on 1
// January 2003 while the reading 5000 still shows in the reading column.
TEST_F(ManualEntryTest, OpeningEntryBefore2003PutsTheCalendarOnItsEarliestDate) {
    TF_Eingabe& f = open(manualVehicle("AB-X 1, Alt", 5000, "15.05.2002"));
    EXPECT_EQ(calendar()->selectedDate(), QDate(2003, 1, 1));
    EXPECT_EQ(lastTripCell(4), "5000");
    f.close();
}

TEST_F(ManualEntryTest, LastTripIsShownAndItsDestinationIsTheNextStart) {
    // Input method 2 (cable device) is handled exactly like a manual vehicle.
    for (int method : {0, 2}) {
        // SCOPED_TRACE tags each failure with the method; the method number is also put into the
        // plate, so each pass opens a vehicle of its own.
        SCOPED_TRACE(method);
        const int car = manualVehicle(QStringLiteral("AB-M %1, Passat").arg(method), 12300,
                                      "01.06.2024", method);
        addTrip(car, {at(4, 8), at(4, 9, 5), 12300, 12330, "Büro", "Kunde A", 4, "Besuch"});
        TF_Eingabe& f = open(car);
        EXPECT_FALSE(f.cardMode());
        // The trip ended 4 June at 09:05 with 12330 km, shown as "04.06 09:05" with no year and
        // letter G. Its destination Kunde A becomes the locked start place.
        EXPECT_EQ(lastTripCells(),
                  QStringList({"04.06 09:05", "Büro", "Kunde A", "Besuch", "12330", "G"}));
        EXPECT_FALSE(combo("cbVon")->isEnabled());
        EXPECT_EQ(combo("cbVon")->currentText(), "Kunde A");
        EXPECT_TRUE(button("BtRueckfahrt")->isEnabled());
        // The calendar moves on from the opening date, 1 June, to the date of the last trip, 4
        // June.
        EXPECT_EQ(calendar()->selectedDate(), QDate(2024, 6, 4));
        EXPECT_TRUE(items(combo("Cbnach")).contains("Kunde A"));
        f.close();
    }
}

// db::datetext::toDisplay formats for the whole program: with seconds before any entry window has
// loaded, and without them after. For example, 09:05:30 turns into 09:05.
TEST_F(ManualEntryTest, WindowLoadSwitchesTheProgramToShortTimes) {
    const QDateTime t(QDate(2024, 6, 4), QTime(9, 5, 30));
    EXPECT_EQ(db::datetext::toDisplay(t), "04.06.2024 09:05:30");
    open(manualVehicle("AB-T 1, Polo"));
    EXPECT_EQ(db::datetext::toDisplay(t), "04.06.2024 09:05");
}

// The main window takes 90% of the screen and is centred on it; the entry window must be centred
// over it or, where it is larger than the screen, pushed back onto it.
TEST_F(ManualEntryTest, WindowIsCentredOverTheMainWindowAndStaysOnTheScreen) {
    QWidget main;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    main.setGeometry(QRect(QPoint(), screen.size() * 0.9));
    main.move(screen.center() - main.rect().center());
    main.show();
    gCurrentVehicleID = manualVehicle("AB-Z 1, Zentrum");
    TF_Eingabe f(dialogs, clock, &main);
    f.show();
    EXPECT_TRUE(f.isWindow());
    // Centred as far as the screen allows (the test screen is small).
    const QPoint offset = f.frameGeometry().center() - main.frameGeometry().center();
    // Tolerance: half of what the frame exceeds the screen by, plus one pixel for rounding. A
    // frame 100 px wider than the screen may sit 51 px off centre; one that fits must sit within 1
    // px.
    const QSize over = f.frameGeometry().size() - screen.size();
    EXPECT_LE(std::abs(offset.x()), std::max(0, over.width()) / 2 + 1);
    EXPECT_LE(std::abs(offset.y()), std::max(0, over.height()) / 2 + 1);
    EXPECT_TRUE(screen.contains(f.frameGeometry().topLeft()));
    f.close();

    // A main window pushed to the bottom right: the title bar stays reachable.
    main.move(screen.bottomRight() - QPoint(40, 40));
    f.show();
    EXPECT_TRUE(screen.contains(f.frameGeometry().topLeft()));
    f.close();
}

TEST_F(ManualEntryTest, TimeFieldsTypeCompleteAndMoveOn) {
    open(manualVehicle("AB-E 1, Golf"));
    QLineEdit* departure = edit("EAbfahrt");
    QLineEdit* arrival = edit("EAnkunft");

    // A click selects the whole field; letters are refused by the mask; a
    // complete time moves on to the next field and marks the form changed.
    QTest::mouseClick(departure, Qt::LeftButton);
    EXPECT_EQ(departure->selectedText(), departure->displayText());
    EXPECT_EQ(departure->selectionStart(), 0);
    // The mask drops "a" and "b", so only 0815 goes in and gives 08:15. The fourth digit completes
    // the time, which moves the focus to the calendar and marks the form changed.
    QTest::keyClicks(departure, "ab0815");
    EXPECT_EQ(departure->displayText(), "08:15");
    EXPECT_TRUE(calendar()->hasFocus());
    EXPECT_TRUE(saving());
    EXPECT_TRUE(button("btAbbrechen")->isVisible());

    // "7" and leaving the field gives 07:00; only minutes give 00:mm.
    focusInto(arrival);
    arrival->setCursorPosition(0);
    QTest::keyClicks(arrival, "7");
    EXPECT_EQ(focusName(), "EAnkunft");
    pressTab();
    // A lone hour digit is completed with zero minutes on leaving: "7" gives 07:00.
    EXPECT_EQ(arrival->displayText(), "07:00");
    focusInto(arrival);
    arrival->setText(QString());
    // Position 3 lies just after the colon of the empty "  :  ", so "30" fills the minutes only
    // and leaving gives 00:30.
    arrival->setCursorPosition(3);
    QTest::keyClicks(arrival, "30");
    pressTab();
    EXPECT_EQ(arrival->displayText(), "00:30");

    // Verwerfen sets every field back.
    QTest::mouseClick(button("Btverwerfen"), Qt::LeftButton);
    EXPECT_EQ(departure->displayText(), "  :  ");
    EXPECT_EQ(arrival->displayText(), "  :  ");
    EXPECT_FALSE(saving());
    EXPECT_FALSE(button("btAbbrechen")->isVisible());
}

TEST_F(ManualEntryTest, OdometerFieldsFollowEachOther) {
    open(manualVehicle("AB-K 1, Golf", 12300));
    QLineEdit* reading = edit("EkmStand");
    QLineEdit* distance = edit("Ekm");

    QTest::mouseClick(reading, Qt::LeftButton);
    EXPECT_EQ(reading->selectionStart(), 0);
    EXPECT_EQ(reading->selectedText(), reading->displayText());
    // Reading 12345 against the last reading 12300 gives the distance 45. Both fields are padded
    // on the right, the reading to seven characters and the distance to four.
    QTest::keyClicks(reading, "12345");
    pressTab();
    EXPECT_EQ(reading->displayText(), "12345  ");
    EXPECT_EQ(distance->displayText(), "45  ");
    EXPECT_TRUE(saving());

    // A reading below the last one is rebuilt from the distance.
    focusInto(distance);
    distance->selectAll();
    QTest::keyClicks(distance, "20");
    focusInto(reading);
    // Typing a distance of 20 rebuilds the reading as 12300 + 20 = 12320.
    EXPECT_EQ(reading->displayText(), "12320  ");
    reading->selectAll();
    QTest::keyClicks(reading, "12000");
    // 12000 is below the last reading 12300, so leaving throws it away and rebuilds 12320 from the
    // distance 20.
    pressTab();
    EXPECT_EQ(reading->displayText(), "12320  ");

    // A gap inside the number is an input error; the field gets the focus back.
    const int beeps = dialogs.beepCount();
    dialogs.expectMessage("Fehler bei der Eingabe");
    focusInto(reading);
    reading->setText(QString());
    reading->setCursorPosition(0);
    QTest::keyClicks(reading, "12");
    reading->setCursorPosition(3);
    // "12" at the start and "45" after position 3 leave a blank inside the number, which leaving
    // refuses with a beep, an error-icon message and the focus kept in the field.
    QTest::keyClicks(reading, "45");
    pressTab();
    EXPECT_EQ(dialogs.beepCount(), beeps + 1);
    EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error);
    EXPECT_EQ(focusName(), "EkmStand");

    TF_Eingabe& f = *window;
    reading->setText("300");
    distance->setText("7");
    // kmFormat pads the values shown: "300" becomes seven characters, "7" four, and an empty
    // distance becomes "0" padded to four.
    f.kmFormat();
    EXPECT_EQ(reading->displayText(), "300    ");
    EXPECT_EQ(distance->displayText(), "7   ");
    distance->setText(QString());
    f.kmFormat();
    EXPECT_EQ(distance->displayText(), "0   ");
}

TEST_F(ManualEntryTest, PrivateTripOffersTheLastDestinationOrNone) {
    const int car = manualVehicle("AB-P 1, Golf");
    addTrip(car, {at(4, 8), at(4, 9), 12300, 12330, "Büro", "Kunde A"});
    place("Lager");
    open(car);
    QComboBox* from = combo("cbVon");
    // More than two start places must be on offer before the private kind, so that narrowing the
    // list is visible.
    ASSERT_GT(from->count(), 2);

    // The private kind leaves only "keine Angabe" and the last destination in the start list and
    // unlocks it, keeping Kunde A chosen.
    clickKind(1);
    EXPECT_EQ(kindIndex(), 1);
    EXPECT_EQ(items(from), QStringList({"keine Angabe", "Kunde A"}));
    EXPECT_EQ(from->currentText(), "Kunde A");
    EXPECT_TRUE(from->isEnabled());

    clickKind(2); // Arbeitsweg: every place again, the purpose follows the kind
    EXPECT_TRUE(items(from).contains("Lager"));
    EXPECT_FALSE(from->isEnabled());
    EXPECT_EQ(from->currentText(), "Kunde A");
    EXPECT_EQ(combo("Cbzweck")->currentText(), "Arbeitsweg");
    EXPECT_FALSE(saving()); // choosing a kind is no change of its own
}

// Without a last trip there is no destination to narrow to, so the private kind keeps the whole
// list.
TEST_F(ManualEntryTest, PrivateTripWithoutLastDestinationKeepsEveryPlace) {
    place("Lager");
    place("Markt");
    const QStringList everyPlace{"keine Angabe", "Lager", "Markt"};
    open(manualVehicle("AB-P 2, Golf"));
    QComboBox* from = combo("cbVon");
    clickKind(1); // start place "keine Angabe": every place stays offered
    EXPECT_EQ(items(from), everyPlace);
    EXPECT_TRUE(from->isEnabled());

    // A typed start place survives the switch from private to kind 3 and back, and the list stays
    // complete.
    from->setEditText("Lager"); // typed a start place, then private
    clickKind(3);
    clickKind(1);
    EXPECT_EQ(items(from), everyPlace);
    EXPECT_EQ(from->currentText(), "Lager");
    EXPECT_TRUE(from->isEnabled());
}

TEST_F(ManualEntryTest, TypeAheadCompletesFromTheListWithRealKeys) {
    for (const char* name : {"Berlin", "Bern", "Bonn"})
        place(name);
    open(manualVehicle("AB-T 2, Golf"));
    QComboBox* to = combo("Cbnach");
    QLineEdit* text = to->lineEdit();
    focusInto(to);
    text->selectAll();

    // "Ber" completes to Berlin, the first list entry with that prefix. The cursor stays after the
    // three typed letters and nothing is selected, so further typing extends the prefix.
    QTest::keyClicks(text, "Ber");
    EXPECT_EQ(to->currentText(), "Berlin");
    EXPECT_EQ(text->cursorPosition(), 3);
    EXPECT_FALSE(text->hasSelectedText());
    EXPECT_TRUE(to->view()->isVisible());
    EXPECT_TRUE(saving());

    // While the list is open it holds the keyboard: typing goes on in the text.
    QTest::keyClick(to->view(), 'n');
    // A key sent to the open popup is typed into the text, so "Ber" plus n gives Bern, the next
    // match.
    EXPECT_EQ(to->currentText(), "Bern");
    EXPECT_EQ(text->cursorPosition(), 4);
    EXPECT_TRUE(to->view()->isVisible());

    // Nothing matches: the text is the typed prefix and the list closes.
    text->setCursorPosition(1);
    QTest::keyClick(text, 'x');
    // Inserting x after "B" makes "Bx", which matches nothing: the text after the cursor is
    // dropped and the popup closes.
    EXPECT_EQ(to->currentText(), "Bx");
    EXPECT_EQ(text->cursorPosition(), 2);
    EXPECT_FALSE(to->view()->isVisible());

    // Case counts.
    text->selectAll();
    // "bon" does not complete to Bonn, so the match is case-sensitive.
    QTest::keyClicks(text, "bon");
    EXPECT_EQ(to->currentText(), "bon");
    EXPECT_FALSE(to->view()->isVisible());
}

TEST_F(ManualEntryTest, LeavingANameBoxTrimsItsEnd) {
    open(manualVehicle("AB-T 3, Golf"));
    // Each case types into a box, closes its popup and moves the focus away. Trailing comma,
    // space, dots and "é" are cut off, digits and "ß" stay, and a text cut to nothing falls back
    // to the box's default.
    const struct {
        const char* box;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Cbzweck", "Kundenbesuch, ", "Kundenbesuch"},
        {"Cbnach", "Müllerstraße 5", "Müllerstraße 5"},
        {"Cbnach", "Café", "Caf"},
        {"CbKategorie", " ", "Standard"},
        {"Cbzweck", "...", "keine Angabe"},
    };
    for (const auto& c : cases) {
        QComboBox* box = combo(c.box);
        focusInto(box);
        box->lineEdit()->selectAll();
        typeText(box->lineEdit(), QString::fromUtf8(c.typed));
        box->hidePopup();
        focusInto(edit("EAbfahrt"));
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

TEST_F(ManualEntryTest, ReturnTripDrivesTheLastTripBack) {
    // The last trip Kunde A to Büro, 12300 to 12330, has kind 2, category Firma and a named
    // driver; the return trip copies these with start and destination swapped.
    const int car = manualVehicle("AB-R 1, Golf", 12300, "01.06.2024");
    addTrip(car, {at(4, 8), at(4, 9), 12300, 12330, "Kunde A", "Büro", 2, "Besuch", "Firma",
                  "Max Mustermann"});
    open(car);
    QTest::mouseClick(button("BtRueckfahrt"), Qt::LeftButton);

    EXPECT_EQ(combo("Cbnach")->currentText(), "Kunde A");
    EXPECT_EQ(combo("Cbzweck")->currentText(), "Besuch");
    // The reading is the last reading plus the same distance: 12330 + 30 = 12360.
    EXPECT_EQ(edit("EkmStand")->displayText().trimmed(), "12360");
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "30");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Firma");
    EXPECT_EQ(combo("CbFahrer")->currentText(), "Max Mustermann");
    EXPECT_EQ(kindIndex(), 1);
    EXPECT_EQ(combo("cbVon")->currentText(), "Büro");
    // Kind 2 shows as the private choice at index 1, so the start list is narrowed to "keine
    // Angabe" and Büro.
    EXPECT_EQ(items(combo("cbVon")), QStringList({"keine Angabe", "Büro"}));
    EXPECT_EQ(calendar()->selectedDate(), QDate(2024, 6, 4));
    // Only the times are left open, so the focus goes to the empty departure, on the date of the
    // last trip.
    EXPECT_EQ(focusName(), "EAbfahrt");
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "  :  ");
    EXPECT_TRUE(saving()); // through the odometer fields it set
}

TEST_F(ManualEntryTest, ReturnTripOfAnEntryWithoutTimesOrNamesUsesTodayAndDefaults) {
    const int car = manualVehicle("AB-R 2, Golf", 12300, "01.06.2024");
    addTrip(car, {at(4, 8), at(4, 9), 12300, 12310, "A", "B"});
    // Saved without times: the arrival is 1 January 2002. The category and
    // the driver name no row.
    gConnection->exec("UPDATE T_vemo SET AnDat=?, Kategorie=NULL, Fahrer=999 "
                      "WHERE KFZ=? AND Art<>99",
                      {QDateTime(QDate(2002, 1, 1), QTime(0, 0)), car});
    // The test clock is set to 15 July 2024, which the return trip takes as its date in place of
    // the stored arrival.
    clock.set(QDateTime(QDate(2024, 7, 15), QTime(10, 0)));
    open(car);
    QTest::mouseClick(button("BtRueckfahrt"), Qt::LeftButton);
    EXPECT_EQ(calendar()->selectedDate(), QDate(2024, 7, 15));
    EXPECT_EQ(combo("Cbnach")->currentText(), "A");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Standard");
    EXPECT_EQ(combo("CbFahrer")->currentText(), "keine Angabe");
}

TEST_F(ManualEntryTest, StandardTripsOfTheStartPlaceAreListedAndTakenOver) {
    const int car = manualVehicle("AB-S 1, Golf", 12000);
    addTrip(car, {at(4, 8), at(4, 9), 12000, 12300, "Zentrale", "Büro"});
    addStandardTrip("Büro", "Kunde A", 45, "Besuch", "Firma", 4);
    addStandardTrip("Büro", "Kunde B", 30, "Besuch", "Standard", 4);
    addStandardTrip("Zentrale", "Kunde C", 10, "Besuch", "Standard", 4);
    open(car);
    auto* grid = w<QTableWidget>("sgStammfahrten");
    // Only the standard trips starting at Büro, the last destination, are listed; the Zentrale one
    // is left out and kind 4 shows as G.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "Büro");
    EXPECT_EQ(grid->item(0, 1)->text(), "Kunde A");
    EXPECT_EQ(grid->item(1, 1)->text(), "Kunde B");
    EXPECT_EQ(grid->item(1, 2)->text(), "Besuch");
    EXPECT_EQ(grid->item(1, 3)->text(), "G");
    // A non-empty list gives no beep; compare the beep at 886 when no standard trip fits the start
    // place.
    EXPECT_EQ(dialogs.beepCount(), 0);

    grid->setCurrentCell(0, 0);
    QTest::mouseClick(button("btUebernehmen"), Qt::LeftButton);
    EXPECT_EQ(combo("cbVon")->currentText(), "Büro");
    EXPECT_EQ(combo("Cbnach")->currentText(), "Kunde A");
    EXPECT_EQ(combo("Cbzweck")->currentText(), "Besuch");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Firma");
    // Taking over sets the distance to 45 and the reading to 12300 + 45 = 12345. The focus goes to
    // the arrival, because the departure is still to be typed.
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "45");
    EXPECT_EQ(edit("EkmStand")->displayText().trimmed(), "12345");
    EXPECT_EQ(kindIndex(), 3);
    EXPECT_TRUE(saving());
    EXPECT_EQ(focusName(), "EAnkunft");
}

// Two standard trips share start, destination and purpose and differ in distance, category and
// kind; both are listed because the start place is "keine Angabe".
TEST_F(ManualEntryTest, StandardTripsDifferingOnlyInKindAreToldApart) {
    const int car = manualVehicle("AB-S 2, Golf", 12300);
    addStandardTrip("Büro", "Kunde A", 45, "Besuch", "Firma", 4);
    addStandardTrip("Büro", "Kunde A", 60, "Besuch", "Privatwagen", 2);
    open(car); // start place "keine Angabe": every standard trip
    auto* grid = w<QTableWidget>("sgStammfahrten");
    ASSERT_EQ(grid->rowCount(), 2);
    // Row 1 must be the kind-2 trip, so the double click takes the 60 km entry: reading 12300 + 60
    // = 12360 and kind index 1.
    ASSERT_EQ(grid->item(1, 3)->text(), "P");
    const QRect second = grid->visualItemRect(grid->item(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(edit("Ekm")->displayText().trimmed(), "60");
    EXPECT_EQ(edit("EkmStand")->displayText().trimmed(), "12360");
    EXPECT_EQ(combo("CbKategorie")->currentText(), "Privatwagen");
    EXPECT_EQ(kindIndex(), 1);
}

TEST_F(ManualEntryTest, NoStandardTripForTheStartPlaceBeeps) {
    const int car = manualVehicle("AB-S 3, Golf", 12300);
    addTrip(car, {at(4, 8), at(4, 9), 12300, 12330, "Büro", "Kunde A"});
    addStandardTrip("Büro", "Kunde B", 30, "Besuch", "Standard", 4);
    open(car);
    // The last destination Kunde A has no standard trip, so the list is empty and the show beeps
    // once.
    EXPECT_EQ(w<QTableWidget>("sgStammfahrten")->rowCount(), 0);
    EXPECT_EQ(dialogs.beepCount(), 1);

    // A start place that names no place: a beep and an empty list.
    combo("cbVon")->setEnabled(true);
    combo("cbVon")->setEditText("Nirgendwo");
    // StammfahrtenLesen rereads the list for the start place typed in; a name that is no place
    // beeps again and leaves the list empty.
    window->StammfahrtenLesen();
    EXPECT_EQ(dialogs.beepCount(), 2);
    EXPECT_EQ(w<QTableWidget>("sgStammfahrten")->rowCount(), 0);
}

TEST_F(ManualEntryTest, TypedTripIsSavedAndBecomesTheLastTrip) {
    const int car = manualVehicle("AB-V 1, Golf", 12300, "01.06.2024");
    addTrip(car, {at(4, 7), at(4, 7, 45), 12280, 12300, "Zentrale", "Büro"});
    open(car);

    // Refused first: no departure time.
    dialogs.expectMessage("Sie müssen die Abfahrtszeit ausfüllen.");
    focusInto(edit("EkmStand"));
    QTest::keyClicks(edit("EkmStand"), "12345");
    focusInto(combo("Cbnach"));
    combo("Cbnach")->lineEdit()->selectAll();
    QTest::keyClicks(combo("Cbnach")->lineEdit(), "Kunde Neu");
    combo("Cbnach")->hidePopup();
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);
    EXPECT_EQ(focusName(), "EAbfahrt");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_vemo WHERE KFZ=?", {car}).toInt(), 2);

    focusInto(combo("Cbzweck"));
    combo("Cbzweck")->lineEdit()->selectAll();
    QTest::keyClicks(combo("Cbzweck")->lineEdit(), "Besuch");
    combo("Cbzweck")->hidePopup();
    focusInto(edit("EAbfahrt"));
    QTest::keyClicks(edit("EAbfahrt"), "0800");
    focusInto(edit("EAnkunft"));
    // The arrival is typed from position 0, so "0930" fills it completely and is stored as 09:30.
    edit("EAnkunft")->setCursorPosition(0);
    QTest::keyClicks(edit("EAnkunft"), "0930");
    QTest::keyClicks(w<QPlainTextEdit>("MBemerkungen"), "Angebot besprochen");
    QTest::mouseClick(w<QCheckBox>("cbxStammfahrt"), Qt::LeftButton);
    QTest::mouseClick(button("btSchliessenSpeichern"), Qt::LeftButton);

    db::Recordset saved =
        gConnection->query("SELECT * FROM T_vemo WHERE KFZ=? ORDER BY ID DESC LIMIT 1", {car});
    EXPECT_EQ(saved["AbDat"].asDateTime(), at(4, 8));
    EXPECT_EQ(saved["AnDat"].asDateTime(), at(4, 9, 30));
    // The departure reading is the last reading, 12300, and the start place is the last
    // destination, Büro.
    EXPECT_EQ(saved["km_ab"].asInt(), 12300);
    EXPECT_EQ(saved["km_an"].asInt(), 12345);
    EXPECT_EQ(saved["Start"].asInt(), place("Büro"));
    // The typed new name is stored as a place, and the saved destination holds its id.
    EXPECT_EQ(saved["Ziel"].asInt(), place("Kunde Neu"));
    EXPECT_EQ(saved["Art"].asInt(), 4);
    EXPECT_EQ(saved["Bemerkung"].asString(), "Angebot besprochen");
    // The ticked standard-trip box stores the trip with its distance, 12345 - 12300 = 45.
    EXPECT_EQ(scalar("SELECT KM FROM T_STAMMFAHRTEN").toInt(), 45);

    // Reloaded: the new trip is the last one, the fields are back at their defaults.
    EXPECT_EQ(lastTripCells(),
              QStringList({"04.06 09:30", "Büro", "Kunde Neu", "Besuch", "12345", "G"}));
    EXPECT_EQ(combo("cbVon")->currentText(), "Kunde Neu");
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "  :  ");
    EXPECT_TRUE(w<QPlainTextEdit>("MBemerkungen")->toPlainText().isEmpty());
    EXPECT_FALSE(saving());
    // The standard-trip list is now read for Kunde Neu, and the only standard trip starts at Büro.
    EXPECT_EQ(w<QTableWidget>("sgStammfahrten")->rowCount(), 0); // none from "Kunde Neu"
}

TEST_F(ManualEntryTest, ChangesAreDroppedByAbbrechenAndTheNextShowReloads) {
    const int car = manualVehicle("AB-A 1, Golf");
    TF_Eingabe& f = open(car);
    // Two typed digits are already a change, so the cancel button appears.
    QTest::keyClicks(edit("EAbfahrt"), "10");
    ASSERT_TRUE(button("btAbbrechen")->isVisible());
    QTest::mouseClick(button("btAbbrechen"), Qt::LeftButton);
    // Cancelling closes without writing: the vehicle keeps its single opening entry, and the
    // selector states again read false then true.
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_vemo WHERE KFZ=?", {car}).toInt(), 1);
    EXPECT_EQ(selectorStates, (std::vector<bool>{false, true}));

    // Showing again reloads the fields, so the "10" typed before the cancel is gone.
    open(car);
    EXPECT_EQ(edit("EAbfahrt")->displayText(), "  :  ");
    EXPECT_FALSE(saving());
}
