#include "SingleClick.h"

#include <QAbstractButton>
#include <QEvent>

namespace {

// The second click of a double click reaches a widget as press, double-click
// and release; the button is let go without a click once the double-click
// event comes.
class SecondClickFilter final : public QObject {
public:
    explicit SecondClickFilter(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            m_dropRelease = true;
            m_button->setDown(false);
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_dropRelease)
                break;
            m_dropRelease = false;
            m_button->setDown(false);
            return true;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_button;
    bool m_dropRelease = false;
};

} // namespace

void ignoreSecondClickOfDoubleClick(QAbstractButton* button) {
    button->installEventFilter(new SecondClickFilter(button));
}
