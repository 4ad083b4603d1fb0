/*
 * Drives Qt widgets in tests the way a user would, by sending synthesized key events through
 * QTest. It also reads back which widget has focus and what a combo box lists.
 */
#include "WidgetInput.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

void typeKeys(QWidget* target, const QString& text) {
    for (QChar c : text) {
        // ASCII characters are clicked as ordinary keys. Any other character goes out as a
        // Key_unknown event that carries the character as its text, so widgets that read the event
        // text still receive it.
        if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void chooseByKeyboard(QComboBox* box, int index) {
    // An entry the box lacks would have the keys pressed for ever.
    if (index < 0 || index >= box->count()) {
        ADD_FAILURE() << "the box has no entry " << index << " (it has " << box->count() << ")";
        return;
    }
    box->setFocus();
    // Each arrow press moves one entry, and the range check above keeps both loops finite. For
    // example, with the box at 0 and index 2, Down is pressed twice and Up never.
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

void pressTab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

bool waitUntilActive(QWidget& window) {
    // qWaitFor keeps processing events until the predicate holds or its default timeout passes,
    // and returns false on timeout.
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
}

QStringList comboItems(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace testsupport
