/*
 * Watches a calendar and its grid of days for keys and focus loss, collecting typed characters in
 * m_typed and showing them as a tooltip below the calendar. take parses the text, always clears
 * it, and then either selects the date or calls the beep callback.
 */
#include "CalendarTyping.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QTableView>
#include <QToolTip>

namespace entry {

CalendarTyping::CalendarTyping(QCalendarWidget* calendar, std::function<void()> beep)
    : QObject(calendar), m_calendar(calendar), m_beep(std::move(beep)) {
    calendar->setDateEditEnabled(false);
    // The keys reach the grid of days, which has the focus.
    if (auto* days = calendar->findChild<QTableView*>())
        days->installEventFilter(this);
    // A FocusOut from either watched object takes a pending text.
    calendar->installEventFilter(this);
}

bool CalendarTyping::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the calendar (Tab, a click on "Speichern") takes what was typed,
    // as Return does; the save reads the date after the focus has moved.
    if (event->type() == QEvent::FocusOut) {
        if (!m_typed.isEmpty())
            take();
        // Returning false lets the focus change go on as usual.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('.')) &&
        m_typed.size() < 10) {
        m_typed += text;
        show();
        return true;
    }
    // With nothing typed, arrows and other keys behave as the calendar's own.
    if (m_typed.isEmpty())
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        take();
        return true;
    case Qt::Key_Backspace:
        m_typed.chop(1);
        show();
        return true;
    case Qt::Key_Escape:
        m_typed.clear();
        show();
        return true;
    default:
        return false;
    }
}

void CalendarTyping::show() {
    if (m_typed.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(m_calendar->mapToGlobal(QPoint(0, m_calendar->height())), m_typed,
                           m_calendar);
}

void CalendarTyping::take() {
    const std::optional<QDate> date = parseTypedDate(m_typed);
    // The text is dropped before the checks, so a rejected date has to be typed again.
    m_typed.clear();
    show();
    if (!date || *date < m_calendar->minimumDate() || *date > m_calendar->maximumDate()) {
        m_beep();
        return;
    }
    m_calendar->setSelectedDate(*date);
}

} // namespace entry
