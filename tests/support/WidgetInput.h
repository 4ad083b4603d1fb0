#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QComboBox;
class QWidget;

// Driving widgets as a user does, by keyboard.
namespace testsupport {

// Types text key by key into target; characters outside ASCII (umlauts)
// arrive as key events carrying their text, as from a German keyboard.
void typeKeys(QWidget* target, const QString& text);

// Moves the selection of box to index with the arrow keys.
void chooseByKeyboard(QComboBox* box, int index);

// Leaves the focused field with the Tab key.
void pressTab();

// objectName of the widget with the keyboard focus; empty without one.
QString focusName();

// The texts of the box's items.
QStringList comboItems(const QComboBox* box);

// Waits until window is the active one; isActiveWindow() alone may count a
// window as active before its activation has been delivered.
bool waitUntilActive(QWidget& window);

// The child of parent with the objectName name; a test failure when there is none.
template <typename T> T* namedChild(const QObject& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace testsupport
