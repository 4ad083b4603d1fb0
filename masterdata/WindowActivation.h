#pragma once

class QEvent;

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

} // namespace masterdata
