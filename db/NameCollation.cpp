#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "NameCollation.h"

#include "Connection.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <vector>

namespace db {

namespace {

constexpr char16_t kTableEnd = 0x0250; // Latin letters with their accents lie below

char16_t folded(char16_t c) {
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

// The plain letter of a folded letter: its canonical decomposition stripped
// of accents ("ä" -> "a", "ǖ" -> "u").
char16_t plainLetter(char16_t c) {
    QChar letter(c);
    while (letter.decompositionTag() == QChar::Canonical) {
        const QString parts = letter.decomposition();
        if (parts.isEmpty() || parts.at(0) == letter)
            break;
        letter = parts.at(0);
    }
    return letter.unicode();
}

// Folded and plain forms of the Latin range, computed once.
struct Tables {
    std::array<char16_t, kTableEnd> fold{};
    std::array<char16_t, kTableEnd> plain{};
    Tables() {
        for (char16_t c = 0; c < kTableEnd; ++c) {
            fold[c] = folded(c);
            plain[c] = plainLetter(fold[c]);
        }
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

char16_t foldedUnit(char16_t c) {
    return c < kTableEnd ? tables().fold[c] : folded(c);
}

// Reads a name as its sequence of plain letters ("Straße" -> "strasse").
class PlainReader {
public:
    explicit PlainReader(QStringView text) : m_text(text) {}
    // The next plain letter; -1 at the end.
    int next() {
        if (m_pending) {
            const char16_t c = m_pending;
            m_pending = 0;
            return c;
        }
        if (m_pos >= m_text.size())
            return -1;
        const char16_t c = m_text[m_pos++].unicode();
        if (c == u'ß' || c == u'ẞ') {
            m_pending = u's';
            return u's';
        }
        return c < kTableEnd ? tables().plain[c] : plainLetter(folded(c));
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    char16_t m_pending = 0;
};

int sign(int value) {
    return (value > 0) - (value < 0);
}

int collate(void*, int bytesA, const void* a, int bytesB, const void* b) {
    return compareNames(
        QStringView(static_cast<const char16_t*>(a), bytesA / qsizetype(sizeof(char16_t))),
        QStringView(static_cast<const char16_t*>(b), bytesB / qsizetype(sizeof(char16_t))));
}

} // namespace

int compareNames(QStringView a, QStringView b) {
    // First the plain letters decide, then the accents; case never does.
    PlainReader plainA(a), plainB(b);
    for (;;) {
        const int x = plainA.next();
        const int y = plainB.next();
        if (x != y)
            return sign(x - y);
        if (x < 0)
            break;
    }
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldedUnit(a[i].unicode());
        const char16_t y = foldedUnit(b[i].unicode());
        if (x != y)
            return sign(int(x) - int(y));
    }
    return sign(int(a.size() - b.size()));
}

void sortNames(QStringList& names) {
    // compareNames as two keys: the plain letters, then the folded units of
    // the whole name (both compared unit by unit, the shorter first when one
    // begins the other). The engine's own order (UTF-8 bytes) settles ties.
    struct Keyed {
        QString plain;
        QString folded;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (QString& name : names) {
        Keyed k;
        PlainReader reader(name);
        for (int c = reader.next(); c >= 0; c = reader.next())
            k.plain.append(QChar(char16_t(c)));
        k.folded.resize(name.size());
        for (qsizetype i = 0; i < name.size(); ++i)
            k.folded[i] = QChar(foldedUnit(name[i].unicode()));
        k.name = std::move(name);
        keyed.push_back(std::move(k));
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int plain = QStringView(a.plain).compare(b.plain); plain != 0)
            return plain < 0;
        if (const int folded = QStringView(a.folded).compare(b.folded); folded != 0)
            return folded < 0;
        return a.name != b.name && a.name.toUtf8() < b.name.toUtf8();
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[std::size_t(i)].name);
}

void registerNameCollation(sqlite3* db) {
    if (sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF16_ALIGNED, nullptr, &collate,
                                    nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

std::optional<qint64> findIdByName(Connection& connection, const QString& table,
                                   const QString& nameColumn, const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(table).hasMatch() || !identifier.match(nameColumn).hasMatch())
        throw DbError(
            QStringLiteral("'%1.%2' ist kein Name einer Tabellenspalte.").arg(table, nameColumn));
    const Recordset found = connection.query(
        QStringLiteral("SELECT ID FROM %1 WHERE %2 = ? COLLATE %3 ORDER BY ID LIMIT 1")
            .arg(table, nameColumn, QString::fromLatin1(kNameCollation)),
        {name});
    if (found.isEmpty())
        return std::nullopt;
    return found.field(0).asInt64();
}

qint64 findOrInsertName(Connection& connection, const QString& table, const QString& nameColumn,
                        const QString& name, bool* inserted) {
    if (inserted)
        *inserted = false;
    // findIdByName has checked both identifiers before they reach the insert.
    if (const std::optional<qint64> id = findIdByName(connection, table, nameColumn, name))
        return *id;
    // Another clerk may add the same name in between: on a server the unique
    // index under the collation then leaves this insert undone (without
    // spoiling the caller's transaction), and that clerk's row is the one.
    if (const std::optional<qint64> added = connection.insertUnlessTaken(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, nameColumn), {name})) {
        if (inserted)
            *inserted = true;
        return *added;
    }
    if (const std::optional<qint64> id = findIdByName(connection, table, nameColumn, name))
        return *id;
    throw DbError(QStringLiteral("Der Name \"%1\" konnte nicht gespeichert werden. Bitte "
                                 "versuchen Sie es erneut.")
                      .arg(name));
}

} // namespace db
