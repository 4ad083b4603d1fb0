/*
 * Type-ahead completion and exit trimming for editable name boxes, working on plain strings.
 */
#include "ComboTypeAhead.h"

#include <algorithm>

namespace entry {

TypeAheadResult completeTypeAhead(const QString& text, int caret, const QStringList& items) {
    // The caret is clamped, e.g. caret 9 on "Bonn" gives prefix "Bonn".
    const int p = std::clamp(caret, 0, int(text.size()));
    const QString prefix = text.left(p);
    if (!prefix.isEmpty()) {
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].startsWith(prefix, Qt::CaseSensitive))
                return {items[i], p, i, true};
        }
    }
    // Without a match, characters after the caret are dropped and the list stays closed.
    return {prefix, p, -1, false};
}

namespace {
bool endsAName(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}
} // namespace

QString trimOnExit(const QString& text, const QString& defaultText) {
    QString result = text;
    // "Bonn, " becomes "Bonn"; "Kö" becomes "K", since 'ö' is not ASCII; "--" becomes defaultText.
    while (!result.isEmpty() && !endsAName(result.back()))
        result.chop(1);
    return result.isEmpty() ? defaultText : result;
}

} // namespace entry
