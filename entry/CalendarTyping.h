#pragma once

#include "app/TypedDate.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QCalendarWidget;

namespace entry {

// Typing a date on a calendar: digits and dots collect, shown beside the
// calendar, until Return or leaving the calendar takes the date (or beeps
// when it is none, or outside the calendar's range) and Escape drops it. Takes the place of the
// calendar's own date popup, which turns a German date with a four-digit year into the earliest
// date of the calendar.
class CalendarTyping final : public QObject {
public:
    CalendarTyping(QCalendarWidget* calendar, std::function<void()> beep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void take();

    QCalendarWidget* m_calendar;
    std::function<void()> m_beep;
    QString m_typed;
};

} // namespace entry
