/*
 * Converts wall-clock date-times between QDateTime, the ISO text the database stores and the
 * day-first text the user sees. Every value built or parsed here passes through wallClock, which
 * tags it Qt::UTC so that no zone rule shifts it. The display time format is one process-wide
 * string: setLongTimeFormat replaces it, and timeText and toDisplay read it on each call.
 */
#include "DateTimeText.h"

#include <QRegularExpression>

namespace db::datetext {

namespace {
// Not const: setLongTimeFormat overwrites it, and every later timeText call, and toDisplay for any
// time other than midnight, uses the new format.
QString g_longTimeFormat = QStringLiteral("hh:mm:ss");
const QString kStorageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

QDateTime wallClock(const QDate& date, const QTime& time) {
    return QDateTime(date, time, Qt::UTC);
}

QDateTime wallClock(const QDateTime& value) {
    return value.isValid() ? wallClock(value.date(), value.time()) : QDateTime();
}

QString toStorage(const QDateTime& value) {
    return value.toString(kStorageFormat);
}

QString toStorage(const QDate& value) {
    return toStorage(wallClock(value, QTime(0, 0)));
}

namespace {

// Reads exactly n decimal digits at pos; -1 when there are none.
int digits(QStringView text, qsizetype pos, int n) {
    // Indexes pos + i without a bounds check; fromStorage calls it only at offsets that its length
    // check has already covered.
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[pos + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

// Hand-written: record sets hold many Date/Time values, and QDateTime's
// format parser costs tens of microseconds per value.
std::optional<QDateTime> fromStorage(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    // Accepts a bare date of exactly 10 characters or a date-time of at least 19; anything after
    // position 18, such as fractional seconds, is ignored, so "2024-03-31 02:30:00.5" reads as
    // 02:30:00.
    if (t.size() != 10 && t.size() < 19)
        return std::nullopt;
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2);
    if (year < 0 || month < 0 || day < 0 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-'))
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (t.size() >= 19) {
        if ((t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')) || t[13] != QLatin1Char(':') ||
            t[16] != QLatin1Char(':'))
            return std::nullopt;
        hour = digits(t, 11, 2);
        minute = digits(t, 14, 2);
        second = digits(t, 17, 2);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid() || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    return wallClock(date, time);
}

QString dateText(const QDate& value) {
    return value.toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeText(const QTime& value) {
    return value.toString(g_longTimeFormat);
}

QString toDisplay(const QDateTime& value) {
    // A value at exactly 00:00:00 shows as the date alone, so a time of midnight looks the same as
    // a date without a time.
    if (value.time() == QTime(0, 0))
        return dateText(value.date());
    return dateText(value.date()) + QLatin1Char(' ') + timeText(value.time());
}

std::optional<QDateTime> parseDisplay(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(),
                     match.captured(1).toInt());
    QTime time(0, 0);
    // Without hour and minute the value stays at midnight; when only hh:mm is given, the seconds
    // default to 0.
    if (match.hasCaptured(4) && !match.captured(4).isEmpty())
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return wallClock(date, time);
}

void setLongTimeFormat(const QString& format) {
    g_longTimeFormat = format;
}

QString longTimeFormat() {
    return g_longTimeFormat;
}

QString monthFirstText(const QDateTime& value) {
    return value.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

QDate noDate() {
    return QDate(2002, 1, 1);
}

QString noDateText() {
    return dateText(noDate());
}

} // namespace db::datetext
