/*
 * Reads masked number texts. parseNumber strips blanks and '_' only at both ends, then requires
 * pure ASCII digits before converting.
 */
#include "MaskedNumber.h"

bool isMaskBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('_');
}

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isNumberEmpty(const QString& text) {
    for (QChar c : text)
        if (!isMaskBlank(c))
            return false;
    return true;
}

std::optional<int> parseNumber(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isMaskBlank(text[first]))
        ++first;
    while (last > first && isMaskBlank(text[last - 1]))
        --last;
    const QString digits = text.mid(first, last - first);
    // Blanks inside the digits stay and fail the digit test, so "_123_" gives 123 and "12 3" gives
    // nullopt.
    if (digits.isEmpty() || !allDigits(digits))
        return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok);
    // A run of digits beyond the int range fails toInt and also yields nullopt.
    if (!ok)
        return std::nullopt;
    return value;
}
