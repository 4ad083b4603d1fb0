#pragma once

#include <QPalette>

class QWidget;

// Fields that only show data are disabled, yet their text stays as dark as in
// an active field: the disabled text colours (Text, WindowText, ButtonText)
// are those of the active group.
QPalette readableWhenDisabled(QPalette palette);

// Gives widget its own palette made readable that way.
void keepReadableWhenDisabled(QWidget* widget);
