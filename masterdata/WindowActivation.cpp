/*
 * Filters window activation events so that a return from a message box, file chooser or input
 * dialog does not count as a fresh activation, and passes window centring on to the platform
 * layer.
 */
#include "WindowActivation.h"

#include "platform/widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace masterdata {

namespace {

bool isMessageDialog(const QWidget* window) {
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const QFileDialog*>(window) ||
           qobject_cast<const QInputDialog*>(window);
}

} // namespace

bool ActivationTracker::isActivation(const QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        // The flag records whether the window active at deactivation is one of those dialogs.
        m_leftForDialog = isMessageDialog(QApplication::activeWindow());
        return false;
    }
    if (event->type() != QEvent::WindowActivate)
        return false;
    // The first activation after such a deactivation is swallowed and the flag is cleared, so the
    // one after it counts again.
    if (m_leftForDialog) {
        m_leftForDialog = false;
        return false;
    }
    return true;
}

void centreOverOwner(QWidget* window) {
    platform::centreOverOwner(window);
}

} // namespace masterdata
