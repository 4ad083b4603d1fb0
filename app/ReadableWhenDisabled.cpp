/*
 * Copies the active text colours into the disabled group, so disabled display fields keep readable
 * text.
 */
#include "ReadableWhenDisabled.h"

#include <QWidget>

QPalette readableWhenDisabled(QPalette palette) {
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    return palette;
}

void keepReadableWhenDisabled(QWidget* widget) {
    widget->setPalette(readableWhenDisabled(widget->palette()));
}
