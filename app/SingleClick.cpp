#include "SingleClick.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

namespace {

// Judged by the times the events carry, as the platform judges double clicks:
// a press within the interval after the last release is dropped together
// with its double-click event and its release.
class FollowUpClickFilter final : public QObject {
public:
    explicit FollowUpClickFilter(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const quint64 at = static_cast<QMouseEvent*>(event)->timestamp();
            if (event->type() == QEvent::MouseButtonDblClick || m_dropping ||
                (m_released && at - m_lastRelease < quint64(QApplication::doubleClickInterval()))) {
                m_dropping = true;
                m_button->setDown(false);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            m_released = true;
            m_lastRelease = static_cast<QMouseEvent*>(event)->timestamp();
            if (!m_dropping)
                break;
            m_dropping = false;
            m_button->setDown(false);
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_button;
    bool m_released = false;
    quint64 m_lastRelease = 0;
    bool m_dropping = false;
};

} // namespace

void ignoreQuickFollowUpClicks(QAbstractButton* button) {
    button->installEventFilter(new FollowUpClickFilter(button));
}
