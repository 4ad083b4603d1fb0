/*
 * Turns a typed date into a QDate, checked against the calendar.
 */
#include "TypedDate.h"

#include <QStringList>

std::optional<QDate> parseTypedDate(const QString& text) {
    QStringList parts = text.split(QLatin1Char('.'));
    // A text without dots is split by position: "290326" gives "29", "03", "26", and "29032026"
    // gives "29", "03", "2026".
    if (parts.size() == 1 && (text.size() == 6 || text.size() == 8))
        parts = {text.left(2), text.mid(2, 2), text.mid(4)};
    if (parts.size() != 3 || parts[0].isEmpty() || parts[0].size() > 2 || parts[1].isEmpty() ||
        parts[1].size() > 2 || (parts[2].size() != 2 && parts[2].size() != 4))
        return std::nullopt;
    bool dayOk = false, monthOk = false, yearOk = false;
    const int day = parts[0].toInt(&dayOk);
    const int month = parts[1].toInt(&monthOk);
    int year = parts[2].toInt(&yearOk);
    if (!dayOk || !monthOk || !yearOk)
        return std::nullopt;
    // A two-digit year is offset by 2000, so "26" becomes 2026.
    if (parts[2].size() == 2)
        year += 2000;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
