#pragma once

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

// Places a window over the middle of its owner (the main window), or of the
// screen when it has none, and keeps its title bar on the screen, so that it
// never opens in a corner over the main window's menu.
inline void centreOverOwner(QWidget* window) {
    QRect area;
    if (QWidget* owner = window->parentWidget())
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = window->screen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    QRect placed = window->frameGeometry();
    placed.moveCenter(area.center());
    if (const QScreen* screen = window->screen()) {
        const QRect free = screen->availableGeometry();
        placed.moveTop(
            std::max(free.top(), std::min(placed.top(), free.bottom() + 1 - placed.height())));
        placed.moveLeft(
            std::max(free.left(), std::min(placed.left(), free.right() + 1 - placed.width())));
    }
    window->move(placed.topLeft());
}
