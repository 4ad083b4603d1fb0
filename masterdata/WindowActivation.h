#pragma once

class QEvent;
class QWidget;

namespace masterdata {

// Tells a window's own activations apart from the return from a message box
// or file chooser, which is no new activation.
class ActivationTracker {
public:
    // Call from the window's event(); true for an activation that counts.
    bool isActivation(const QEvent* event);

private:
    bool m_leftForDialog = false;
};

// Moves the window to the centre of its owner (the main window), or of the
// screen when it has none.
void centreOverOwner(QWidget* window);

} // namespace masterdata
