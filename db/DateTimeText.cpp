#include "DateTimeText.h"

#include <QRegularExpression>

namespace db::datetext {

namespace {
QString g_longTimeFormat = QStringLiteral("hh:mm:ss");
const QString kStorageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

QString toStorage(const QDateTime& value) {
    return value.toString(kStorageFormat);
}

QString toStorage(const QDate& value) {
    return toStorage(QDateTime(value, QTime(0, 0)));
}

std::optional<QDateTime> fromStorage(const QString& text) {
    QString t = text.trimmed();
    if (t.size() == 10)
        t += QStringLiteral(" 00:00:00");
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    QDateTime value = QDateTime::fromString(t.left(19), kStorageFormat);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

QString dateText(const QDate& value) {
    return value.toString(QStringLiteral("dd.MM.yyyy"));
}

QString timeText(const QTime& value) {
    return value.toString(g_longTimeFormat);
}

QString toDisplay(const QDateTime& value) {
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
    if (match.hasCaptured(4) && !match.captured(4).isEmpty())
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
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

QDate noInspectionDate() {
    return QDate(2002, 1, 1);
}

} // namespace db::datetext
