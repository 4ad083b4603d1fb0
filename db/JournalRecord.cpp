#include "JournalRecord.h"

namespace db::journal {

namespace {

void addField(QCryptographicHash& hash, QByteArrayView bytes) {
    hash.addData(QByteArray::number(bytes.size()));
    hash.addData(":");
    hash.addData(bytes);
    hash.addData("\n");
}

} // namespace

QByteArray recordHash(qint64 id, QByteArrayView time, QByteArrayView action, QByteArrayView table,
                      qint64 row, QByteArrayView content, QByteArrayView previous) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addField(hash, QByteArray::number(id));
    addField(hash, time);
    addField(hash, action);
    addField(hash, table);
    addField(hash, QByteArray::number(row));
    addField(hash, content);
    addField(hash, previous);
    return hash.result().toHex();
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
        if (i == n)
            return values;
        if (text[i] != ',')
            return std::nullopt;
        ++i;
    }
}

void RowsDigest::endRow() {
    m_hash.addData(m_row.text());
    m_hash.addData("\n");
    m_row.clear();
    ++m_rows;
}

} // namespace db::journal
