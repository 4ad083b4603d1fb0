/*
 * toServerSql rewrites a statement in one left-to-right pass over its UTF-8 bytes, appending each
 * piece to out.text. The skip helpers return the index just past a quoted text, comment or
 * dollar-quoted body, and the pass copies that whole span, so a '?' or ':' inside it is never read
 * as a placeholder. nullTestFollows and valueComparisonAfterIs only look ahead and consume
 * nothing. Every placeholder goes through one lambda, which owns the numbering of out.slots.
 */
#include "ServerSql.h"

namespace db::engine {

namespace {

// ASCII only: bytes of multi-byte UTF-8 characters are never name characters.
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// The end of a quoted part that starts at i with quote q; a doubled quote is
// part of the text.
qsizetype skipQuoted(const QByteArray& s, qsizetype i, char q) {
    // Starts after the opening quote; an unterminated quote runs to the end of the text, so the
    // rest is copied unchanged.
    for (++i; i < s.size(); ++i) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q)
                ++i;
            else
                return i + 1;
        }
    }
    return s.size();
}

// A dollar-quoted body ($$ … $$ or $tag$ … $tag$) starting at i; i itself
// when none starts there.
qsizetype skipDollarQuoted(const QByteArray& s, qsizetype i) {
    qsizetype j = i + 1;
    // A digit right after the '$' ends the tag, so "$1" is no opener: j stops at the '1', which is
    // not '$', and i is returned.
    while (j < s.size() && isNameChar(s[j]) && !(s[j] >= '0' && s[j] <= '9' && j == i + 1))
        ++j;
    if (j >= s.size() || s[j] != '$')
        return i;
    // The tag keeps both dollars, e.g. "$fn$" or "$$", and the closing tag must match it byte for
    // byte.
    const QByteArray tag = s.mid(i, j - i + 1);
    const qsizetype end = s.indexOf(tag, j + 1);
    return end < 0 ? s.size() : end + tag.size();
}

// Whether "IS NULL" or "IS NOT NULL" follows at i.
bool nullTestFollows(const QByteArray& s, qsizetype i) {
    // The lambda moves the captured i past whitespace and the word; a word glued to a name
    // character, as in "ISNULL", does not match.
    auto word = [&](const char* w) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        const qsizetype n = qsizetype(qstrlen(w));
        if (s.mid(i, n).compare(w, Qt::CaseInsensitive) != 0 ||
            (i + n < s.size() && isNameChar(s[i + n])))
            return false;
        i += n;
        return true;
    };
    if (!word("IS"))
        return false;
    const qsizetype afterIs = i;
    if (word("NULL"))
        return true;
    i = afterIs;
    return word("NOT") && word("NULL");
}

// "IS ?" and "IS NOT ?" starting at i (the word IS): the file engine's
// comparison that treats two Nulls as equal. Returns where the placeholder
// starts and whether NOT was there; -1 when no placeholder follows.
qsizetype valueComparisonAfterIs(const QByteArray& s, qsizetype i, bool& negated) {
    auto skipSpace = [&](qsizetype at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\t' || s[at] == '\r'))
            ++at;
        return at;
    };
    // Precondition: i is at the two-letter word IS, so i + 2 is just past it.
    qsizetype at = skipSpace(i + 2);
    negated = false;
    // The boundary check keeps a word such as "NOTHING" from counting as NOT.
    if (s.mid(at, 3).compare("NOT", Qt::CaseInsensitive) == 0 &&
        (at + 3 >= s.size() || !isNameChar(s[at + 3]))) {
        negated = true;
        at = skipSpace(at + 3);
    }
    if (at < s.size() &&
        (s[at] == '?' || (s[at] == ':' && at + 1 < s.size() && isNameStart(s[at + 1]))))
        return at;
    return -1;
}

} // namespace

ServerSql toServerSql(const QString& sql) {
    const QByteArray s = sql.toUtf8();
    ServerSql out;
    out.text.reserve(s.size() + 16);
    int positional = 0;
    // A named slot that is not a null test reuses the first earlier slot with the same name: "a=:x
    // OR b=:x" gives $1 twice, while ":x IS NULL" always gets a new number.
    auto placeholder = [&](ParamSlot slot) {
        if (!slot.name.isEmpty() && !slot.nullTest) {
            for (size_t n = 0; n < out.slots.size(); ++n) {
                if (out.slots[n].name == slot.name && !out.slots[n].nullTest) {
                    out.text += '$' + QByteArray::number(qsizetype(n + 1));
                    return;
                }
            }
        }
        out.slots.push_back(std::move(slot));
        out.text += '$' + QByteArray::number(qsizetype(out.slots.size()));
    };
    qsizetype i = 0;
    while (i < s.size()) {
        const char c = s[i];
        qsizetype next = i + 1;
        if (c == '\'' || c == '"') {
            next = skipQuoted(s, i, c);
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            // The newline itself is not consumed here; it is copied on the next iteration.
            next = s.indexOf('\n', i);
            next = next < 0 ? s.size() : next;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            next = s.indexOf("*/", i + 2);
            next = next < 0 ? s.size() : next + 2;
        } else if (c == '$' && (i == 0 || !isNameChar(s[i - 1]))) {
            next = std::max(skipDollarQuoted(s, i), i + 1);
        } else if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            // Both colons are consumed together, so in "x::text" the second ':' is not taken for a
            // named placeholder.
            next = i + 2;
        } else if (isNameStart(c) && (i == 0 || !isNameChar(s[i - 1]))) {
            next = i + 1;
            while (next < s.size() && isNameChar(s[next]))
                ++next;
            bool negated = false;
            // Only a whole two-letter word IS is tested; a longer word is copied whole.
            const qsizetype value =
                next - i == 2 && s.mid(i, 2).compare("IS", Qt::CaseInsensitive) == 0
                    ? valueComparisonAfterIs(s, i, negated)
                    : -1;
            if (value >= 0) {
                // Replaces "IS", "NOT" and the spaces up to the placeholder, which the next
                // iteration numbers: "a IS NOT ?" becomes "a IS DISTINCT FROM $1".
                out.text += negated ? "IS DISTINCT FROM " : "IS NOT DISTINCT FROM ";
                i = value;
                continue;
            }
        } else if (c == '?') {
            // Every '?' takes the next positional index, null test or not, so positional counts
            // the '?' marks of the original statement.
            placeholder(ParamSlot{positional++, {}, nullTestFollows(s, i + 1)});
            ++i;
            continue;
        } else if (c == ':' && i + 1 < s.size() && isNameStart(s[i + 1])) {
            qsizetype end = i + 1;
            while (end < s.size() && isNameChar(s[end]))
                ++end;
            placeholder(ParamSlot{-1, QString::fromUtf8(s.mid(i + 1, end - i - 1)),
                                  nullTestFollows(s, end)});
            i = end;
            continue;
        }
        // Ordinary bytes and skipped spans alike are copied unchanged from i up to next.
        out.text += s.mid(i, next - i);
        i = next;
    }
    return out;
}

} // namespace db::engine
