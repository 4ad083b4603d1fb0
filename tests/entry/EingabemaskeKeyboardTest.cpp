// The trip entry window worked with the keyboard alone.
#include "EntryWindowFixture.h"

#include <QLabel>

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
