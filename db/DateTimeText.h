#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The one place for the date and time texts that the program shows and stores.
//
// Date-times are wall-clock values without a time zone, as the card writes
// them and the user types them: 02:30 on the night the clocks go forward is
// an ordinary time. Every value made here carries Qt::UTC only so that no
// time zone or daylight-saving rule shifts or invalidates it; compare them
// with each other and use date() and time(), never convert them.
namespace db::datetext {

// The wall-clock date-time of a date and a time of day.
QDateTime wallClock(const QDate& date, const QTime& time);
// The wall-clock reading of a date-time of another kind (the system clock's
// local time, for instance): the same date and time of day.
QDateTime wallClock(const QDateTime& value);

// Storage form in the database: ISO "yyyy-MM-dd HH:mm:ss"; the empty text
// for an invalid value (the database layer refuses those before this).
QString toStorage(const QDateTime& value);
QString toStorage(const QDate& value);
std::optional<QDateTime> fromStorage(const QString& text);

// Display form: "dd.MM.yyyy" at 00:00, otherwise the date, a blank and the
// long time format ("hh:mm:ss", or "hh:mm" once the trip entry switched it).
QString toDisplay(const QDateTime& value);
QString dateText(const QDate& value); // "dd.MM.yyyy"
QString timeText(const QTime& value); // long time format

// Day-first texts as the user and the windows write them: "d.m.yyyy",
// "dd.mm.yyyy hh:mm" or "dd.mm.yyyy hh:mm:ss". nullopt when not a valid date.
std::optional<QDateTime> parseDisplay(const QString& text);

// Process-wide long time format; the trip entry window switches it to "hh:mm".
void setLongTimeFormat(const QString& format);
QString longTimeFormat();

// Date and time as SQL date-time literal text "mm/dd/yyyy hh:mm:ss" (month first).
QString monthFirstText(const QDateTime& value);

// The date that stands for "no date" where a date column needs a value: a
// vehicle without an inspection date, the arrival of an entry saved without
// times, a trip filter without a start day (01.01.2002).
QDate noDate();
// Its date text "dd.MM.yyyy", as the inspection date is stored and shown.
QString noDateText();

} // namespace db::datetext
