#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QCalendarWidget;

namespace entry {

// A date as a German user types it: "29.3.2026", "29.03.26", "290326" or
// "29032026". Two-digit years are years of this century. Nothing for a text
// that is no date of the calendar.
std::optional<QDate> parseTypedDate(const QString& text);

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
