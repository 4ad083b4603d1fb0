#pragma once

class QWidget;

namespace platform {

// Moves a window to the centre of its owner's window (the main window), or
// of the screen when it has no owner.
void centreOverOwner(QWidget* window);

} // namespace platform
