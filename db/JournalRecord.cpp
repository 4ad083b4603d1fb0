/*
 * Builds the byte texts that the journal hashes and compares. RecordHasher feeds a record's seven
 * fields, each length-prefixed, into one reused SHA-256 engine and writes the digest as hex into
 * its own buffer. CanonicalRow writes values as NULL, integers or quoted text joined by commas.
 * parseCanonical reads such text back, and RowsDigest hashes many canonical rows in turn.
 */
#include "JournalRecord.h"

#include <charconv>

namespace db::journal {

namespace {

// Decimal digits of a number, without a heap allocation.
struct Decimal {
    // 24 chars hold any qint64 (at most 20 with the sign), so to_chars always has room and ptr
    // marks the end of the digits.
    explicit Decimal(qint64 value) {
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        size = end - digits;
    }
    QByteArrayView view() const { return QByteArrayView(digits, size); }
    char digits[24];
    qsizetype size = 0;
};

} // namespace

// Example: "abc" goes in as "3:abc\n", an empty field as "0:\n".
void RecordHasher::addField(QByteArrayView bytes) {
    // The length first, so that no field can borrow bytes from the next.
    const Decimal length(bytes.size());
    m_hash.addData(length.view());
    m_hash.addData(QByteArrayView(":", 1));
    m_hash.addData(bytes);
    m_hash.addData(QByteArrayView("\n", 1));
}

void RecordHasher::addNumberField(qint64 value) {
    addField(Decimal(value).view());
}

QByteArrayView RecordHasher::hash(qint64 id, QByteArrayView time, QByteArrayView action,
                                  QByteArrayView table, qint64 row, QByteArrayView content,
                                  QByteArrayView previous) {
    // Reset first so the engine reused across records starts clean each time; the field order
    // below is part of every stored hash and must not change.
    m_hash.reset();
    addNumberField(id);
    addField(time);
    addField(action);
    addField(table);
    addNumberField(row);
    addField(content);
    addField(previous);
    // Each digest byte becomes two hex digits, high nibble first: 0x3f gives "3f".
    static constexpr char kDigits[] = "0123456789abcdef";
    const QByteArrayView digest = m_hash.resultView();
    for (qsizetype i = 0; i < digest.size(); ++i) {
        const auto byte = static_cast<unsigned char>(digest[i]);
        m_hex[2 * i] = kDigits[byte >> 4];
        m_hex[2 * i + 1] = kDigits[byte & 0xf];
    }
    // The view points into m_hex and is valid only until the next hash() call or the hasher's end.
    return QByteArrayView(m_hex, 2 * digest.size());
}

QByteArray recordHash(qint64 id, QByteArrayView time, QByteArrayView action, QByteArrayView table,
                      qint64 row, QByteArrayView content, QByteArrayView previous) {
    RecordHasher hasher;
    return hasher.hash(id, time, action, table, row, content, previous).toByteArray();
}

void CanonicalRow::separate() {
    if (!m_text.isEmpty())
        m_text.append(',');
}

void CanonicalRow::addNull() {
    separate();
    m_text.append("NULL");
}

void CanonicalRow::addInt(qint64 value) {
    separate();
    m_text.append(QByteArray::number(value));
}

void CanonicalRow::addText(QByteArrayView utf8) {
    separate();
    m_text.append('\'');
    // Text without a quote is appended in one piece; otherwise each quote is doubled, so O'Neil
    // becomes 'O''Neil'.
    if (!utf8.contains('\'')) {
        m_text.append(utf8);
    } else {
        for (const char c : utf8) {
            m_text.append(c);
            if (c == '\'')
                m_text.append('\'');
        }
    }
    m_text.append('\'');
}

std::optional<std::vector<QVariant>> parseCanonical(QByteArrayView text) {
    std::vector<QVariant> values;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n == 0)
        return values;
    while (true) {
        if (i < n && text[i] == '\'') {
            QByteArray value;
            ++i;
            while (true) {
                if (i >= n)
                    return std::nullopt;
                if (text[i] == '\'') {
                    if (i + 1 < n && text[i + 1] == '\'') {
                        value.append('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value.append(text[i++]);
            }
            values.emplace_back(QString::fromUtf8(value));
        } else {
            // An unquoted token runs to the next comma and must be NULL or a decimal integer;
            // anything else, such as 1.5 or an empty token, rejects the whole text.
            qsizetype end = i;
            while (end < n && text[end] != ',')
                ++end;
            const QByteArrayView token = text.sliced(i, end - i);
            if (token == "NULL") {
                values.emplace_back();
            } else {
                bool ok = false;
                const qint64 number = token.toLongLong(&ok);
                if (!ok)
                    return std::nullopt;
                values.emplace_back(number);
            }
            i = end;
        }
        // After a value comes the end or a comma; a trailing comma, as in "1,", leaves an empty
        // token on the next pass and fails there.
        if (i == n)
            return values;
        if (text[i] != ',')
            return std::nullopt;
        ++i;
    }
}

// A line feed after each row fixes the row boundaries in the digest; the row is then cleared for
// the next one and counted.
void RowsDigest::endRow() {
    m_hash.addData(m_row.text());
    m_hash.addData("\n");
    m_row.clear();
    ++m_rows;
}

} // namespace db::journal
