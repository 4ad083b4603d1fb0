#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

struct sqlite3;

namespace db {

class Connection;

// How names compare: places, purposes, categories, drivers and vehicles.
// Two names are the same without regard to case, umlauts included ("berlin"
// is "Berlin", "ÄRGER" is "ärger"), but "ärger" is not "arger". They sort in
// German dictionary order: Ä with A, Ö with O, Ü with U, ß with ss, each
// right after its plain letter.
//
// The collation is registered on every connection under kNameCollation; the
// queries name it, the table definitions do not (so that the sqlcipher shell
// still reads the file):
//   SELECT ID FROM T_Orte WHERE Bezeichnung = ? COLLATE GERMAN_NOCASE
//   SELECT Bezeichnung FROM T_Orte ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung
// (the second key keeps names that differ only in case in a fixed order).
inline constexpr char kNameCollation[] = "GERMAN_NOCASE";

// Below, equal to or above zero as a sorts before, with or after b.
int compareNames(QStringView a, QStringView b);
inline bool sameName(QStringView a, QStringView b) {
    return compareNames(a, b) == 0;
}

// Sorts names in the order of ORDER BY name COLLATE GERMAN_NOCASE, name.
// Each name's sort key is worked out once, not on every comparison, which
// makes long lists many times faster to sort than through the engine.
void sortNames(QStringList& names);

// Registers the collation on an engine handle; Connection::open does it.
void registerNameCollation(sqlite3* db);

// The ID of the row (the lowest ID of several) of table whose nameColumn
// holds name under the collation; nullopt when there is none. table and
// nameColumn are the program's own identifiers (letters, digits, '_');
// anything else throws DbError. The name is bound as a parameter.
std::optional<qint64> findIdByName(Connection& connection, const QString& table,
                                   const QString& nameColumn, const QString& name);

// The ID that findIdByName finds; when there is none, a new row with only
// nameColumn set to name is inserted and its ID returned (and *inserted set).
// The name lists of places, purposes, categories and drivers grow this way;
// two clerks adding the same name at once get the one row.
qint64 findOrInsertName(Connection& connection, const QString& table, const QString& nameColumn,
                        const QString& name, bool* inserted = nullptr);

} // namespace db
