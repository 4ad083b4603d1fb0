/*
 * Centres a window over its owner's top-level frame, or the screen's free area when it has no
 * parent.
 */
#include "platform/widgets/WindowPlacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace platform {

void centreOverOwner(QWidget* window) {
    QRect area;
    if (QWidget* owner = window->parentWidget())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = window->screen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

} // namespace platform
