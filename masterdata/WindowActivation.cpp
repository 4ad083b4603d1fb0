#include "WindowActivation.h"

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
        m_leftForDialog = isMessageDialog(QApplication::activeWindow());
        return false;
    }
    if (event->type() != QEvent::WindowActivate)
        return false;
    if (m_leftForDialog) {
        m_leftForDialog = false;
        return false;
    }
    return true;
}

void centreOverOwner(QWidget* window) {
    QRect area;
    if (QWidget* owner = window->parentWidget())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = window->screen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

} // namespace masterdata
