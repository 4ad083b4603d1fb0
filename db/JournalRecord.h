#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>
#include <QVariant>
#include <cstring>
#include <optional>
#include <vector>

namespace db::journal {

// Puts bytes into target, reusing its buffer: the long runs of records keep
// a text of the same length from record to record without an allocation.
inline void assignBytes(QByteArray& target, QByteArrayView bytes) {
    target.resize(bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(target.data(), bytes.data(), std::size_t(bytes.size()));
}

// The hash before the first record.
inline const QByteArray kFirstPrevious(64, '0');

// SHA-256 of one record of the journal in lower-case hex. Every field
// takes part, the record number too, so that no record can be moved, left
// out or altered without breaking the chain from there on. The texts are
// UTF-8; time is UTC "yyyy-MM-dd HH:mm:ss"; previous is the hex hash of the
// record before.
QByteArray recordHash(qint64 id, QByteArrayView time, QByteArrayView action, QByteArrayView table,
                      qint64 row, QByteArrayView content, QByteArrayView previous);

// The same hash for a long run of records (the first open of a large
// logbook, its verification): one engine reused, and the hex text kept in
// the hasher until the next record, so that no record allocates.
class RecordHasher {
public:
    RecordHasher() : m_hash(QCryptographicHash::Sha256) {}
    QByteArrayView hash(qint64 id, QByteArrayView time, QByteArrayView action, QByteArrayView table,
                        qint64 row, QByteArrayView content, QByteArrayView previous);

private:
    void addField(QByteArrayView bytes);
    void addNumberField(qint64 value);

    QCryptographicHash m_hash;
    char m_hex[64];
};

// The canonical text of a row: its values in a fixed column order, each as
// the engine's quote() writes it (NULL, a decimal integer, or the text in
// single quotes with inner quotes doubled), separated by commas. The
// database computes the same text from the stored row, so what was written
// and what is stored compare byte for byte.
class CanonicalRow {
public:
    void addNull();
    void addInt(qint64 value);
    void addText(QByteArrayView utf8);
    const QByteArray& text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    void separate();
    QByteArray m_text;
};

// The values of a canonical text: Null, an integer, or a text; nullopt for
// a text that is not canonical.
std::optional<std::vector<QVariant>> parseCanonical(QByteArrayView text);

// One digest over many rows, for a card's raw trips, which are recorded as
// one record: each row's canonical text and a line feed, hashed as the
// values are bound instead of collected.
class RowsDigest {
public:
    RowsDigest() : m_hash(QCryptographicHash::Sha256) {}
    CanonicalRow& row() { return m_row; }
    void endRow();
    qint64 rows() const { return m_rows; }
    QByteArray hex() const { return m_hash.result().toHex(); }

private:
    QCryptographicHash m_hash;
    CanonicalRow m_row;
    qint64 m_rows = 0;
};

} // namespace db::journal
