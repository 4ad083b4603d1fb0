#pragma once

#include <QString>
#include <QStringList>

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

} // namespace testsupport
