// The trip entry window worked with the keyboard alone.
#include "EntryWindowFixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QTableView>

using entrytest::at;
using entrytest::EntryWindowTest;

namespace {

using KeyboardEntryTest = EntryWindowTest;

// Tabs forward from the focused widget until the focus lands on target or
// has gone round the window; returns the names passed on the way.
QStringList tabUntil(QWidget* target, int maxSteps = 40) {
    QStringList passed;
    for (int i = 0; i < maxSteps && QApplication::focusWidget() != target; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        passed << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "");
    }
    return passed;
}

} // namespace

TEST_F(KeyboardEntryTest, TabbingThroughTheFieldsChangesNothing) {
    const int car = manualVehicle("AB-CD 1234, Mercedes 500SL");
    open(car);
    ASSERT_EQ(focusName(), "EAbfahrt");
    // Through both times, "von:", "nach:", the readings and the name lists.
    tabUntil(w<QWidget>("cbxStammfahrt"));
    EXPECT_EQ(focusName(), "cbxStammfahrt");
    EXPECT_FALSE(saving());
    EXPECT_FALSE(button("btAbbrechen")->isVisible());

    // Typing is a change.
    focusInto(edit("EAbfahrt"));
    typeText(edit("EAbfahrt"), "0800");
    EXPECT_TRUE(saving());
}

// A vehicle with trips starts at the last destination; clicking into the
// departure and tabbing on leaves every field as it was.
TEST_F(KeyboardEntryTest, TabbingFromAClickedDepartureChangesNothing) {
    const int car = manualVehicle("AB-CD 1234, Mercedes 500SL");
    addTrip(car, {at(4, 8), at(4, 9), 12300, 12330, "Büro", "Kunde A", 4, "Besuch"});
    addTrip(car, {at(5, 8), at(5, 9), 12330, 12360, "Kunde A", "Lager", 4, "Besuch"});
    open(car);
    const QStringList before = formState();
    ASSERT_FALSE(saving());
    QTest::mouseClick(edit("EAbfahrt"), Qt::LeftButton);
    // "von:" is fixed to the last destination and passed over.
    for (const char* next : {"qt_calendar_calendarview", "EAnkunft", "Cbnach", "EkmStand"}) {
        pressTab();
        EXPECT_EQ(formState(), before) << "on the way to " << next;
        EXPECT_EQ(focusName(), next);
    }
    tabUntil(w<QWidget>("cbxStammfahrt"));
    EXPECT_EQ(formState(), before);
}

TEST_F(KeyboardEntryTest, TabbingIntoTheKindFocusesTheCheckedKind) {
    const int car = manualVehicle("AB-CD 1234, Mercedes 500SL");
    open(car);
    ASSERT_EQ(kindIndex(), 3);
    focusInto(w<QWidget>("cbxStammfahrt"));
    pressTab();
    EXPECT_EQ(focusName(), "RGFahrtart_3");
    // The arrows move the choice within the kinds, Tab leaves them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(kindIndex(), 2);
    pressTab();
    EXPECT_EQ(focusName(), "MBemerkungen");
}

TEST_F(KeyboardEntryTest, EveryLabelLeadsToItsFieldWithItsMnemonic) {
    const int car = manualVehicle("AB-CD 1234, Mercedes 500SL");
    TF_Eingabe& f = open(car);
    QStringList mnemonics;
    for (QLabel* label : f.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ASSERT_NE(label->buddy(), nullptr) << label->objectName().toStdString();
        const qsizetype amp = label->text().indexOf('&');
        ASSERT_GE(amp, 0) << label->text().toStdString();
        const QChar key = label->text().at(amp + 1).toLower();
        EXPECT_FALSE(mnemonics.contains(key)) << label->text().toStdString();
        mnemonics << key;
        if (!label->buddy()->isEnabled())
            continue;
        focusInto(button("Btverwerfen"));
        QTest::keyClick(&f, key.toLatin1(), Qt::AltModifier);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == label->buddy() || label->buddy()->isAncestorOf(focus))
            << label->text().toStdString();
    }
}

// A date typed on the calendar is the date it then shows; a typed text
// that is no date, or one before the logbook's earliest date, beeps and
// keeps the date.
TEST_F(KeyboardEntryTest, DateTypedOnTheCalendarIsTaken) {
    const int car = manualVehicle("AB-CD 1234, Mercedes 500SL");
    open(car);
    auto* calendar = w<QCalendarWidget>("Kalender");
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    days->setFocus();
    const struct {
        const char* typed;
        QDate shown;
        int beeps;
    } cases[] = {
        {"29.03.2026", QDate(2026, 3, 29), 0},  {"1.4.26", QDate(2026, 4, 1), 0},
        {"311225", QDate(2025, 12, 31), 0},     {"31.02.2026", QDate(2025, 12, 31), 1},
        {"15.06.2002", QDate(2025, 12, 31), 1}, {"12", QDate(2025, 12, 31), 1},
    };
    int beeps = dialogs.beepCount();
    for (const auto& c : cases) {
        QTest::keyClicks(days, c.typed);
        QTest::keyClick(days, Qt::Key_Return);
        beeps += c.beeps;
        EXPECT_EQ(calendar->selectedDate(), c.shown) << c.typed;
        EXPECT_EQ(dialogs.beepCount(), beeps) << c.typed;
    }
    // Escape drops what was typed; the arrow keys still move the day.
    QTest::keyClicks(days, "01.01.2024");
    QTest::keyClick(days, Qt::Key_Escape);
    QTest::keyClick(days, Qt::Key_Right);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 1, 1));

    // Leaving the calendar takes the typed date, as Return does.
    QTest::keyClicks(days, "2.4.26");
    pressTab();
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 4, 2));
    EXPECT_EQ(dialogs.beepCount(), beeps);
}
