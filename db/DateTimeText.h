#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The one owner of the date and time texts that the program shows and stores.
namespace db::datetext {

// Storage form in the database: ISO "yyyy-MM-dd HH:mm:ss".
QString toStorage(const QDateTime& value);
QString toStorage(const QDate& value);
std::optional<QDateTime> fromStorage(const QString& text);

// Display form: "dd.MM.yyyy" at 00:00, otherwise the date, a blank and the
// long time format ("hh:mm:ss", or "hh:mm" once the trip entry switched it).
QString toDisplay(const QDateTime& value);
QString dateText(const QDate& value);   // "dd.MM.yyyy"
QString timeText(const QTime& value);   // long time format

// Day-first texts as the user and the windows write them: "d.m.yyyy",
// "dd.mm.yyyy hh:mm" or "dd.mm.yyyy hh:mm:ss". nullopt when not a valid date.
std::optional<QDateTime> parseDisplay(const QString& text);

// Process-wide long time format; the trip entry window switches it to "hh:mm".
void setLongTimeFormat(const QString& format);
QString longTimeFormat();

// Date and time as SQL date-time literal text "mm/dd/yyyy hh:mm:ss" (month first).
QString monthFirstText(const QDateTime& value);

// The date that marks "no inspection date".
QDate noInspectionDate();

} // namespace db::datetext
