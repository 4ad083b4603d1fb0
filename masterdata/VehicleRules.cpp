/*
 * Holds the widget-free input rules of the vehicle forms: trimming the end of a vehicle name and
 * parsing a device vehicle number. The number is parsed by hand into a 64-bit value, so the 32-bit
 * range can be checked digit by digit. Errors are reported by position rather than by message.
 */
#include "VehicleRules.h"

#include <limits>

namespace masterdata {

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

QString trimNameEnd(const QString& name) {
    qsizetype end = name.size();
    // Any letter outside ASCII also counts as cut-off material: "Köln Ü" loses its "Ü" and then
    // the blank, leaving "Köln".
    while (end > 0 && !isAsciiLetterOrDigit(name[end - 1]))
        --end;
    return name.left(end);
}

NumberResult parseDeviceNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // The negative limit is one larger: "-2147483648" is accepted and "2147483648" is not.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    qint64 value = 0;
    const qsizetype firstDigit = i;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return {std::nullopt, int(i + 1)};
        value = value * 10 + (text[i].unicode() - u'0');
        // The 64-bit sum cannot overflow before this check, since it never exceeds ten times the
        // limit plus 9. For "2147483648" the check fails at the tenth digit, giving position 10.
        if (value > limit)
            return {std::nullopt, int(i + 1)};
    }
    // For "" the position is 1 and for "  " it is 3: one past the end.
    if (i == firstDigit)
        return {std::nullopt, int(i + 1)};
    return {int(negative ? -value : value), 0};
}

} // namespace masterdata
