#pragma once

#include "ImportRows.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}
namespace platform {
class Clock;
}

// Database writes of the card import.
namespace card {

// Called now and then during long writes with the rows done so far.
using ImportProgress = std::function<void(int done, int total)>;

// Storage text "yyyy-MM-dd HH:mm:ss" of a card time, as the database keeps
// Date/Time values; nullopt for no time.
std::optional<QString> CardTimeStorage(quint32 raw);

struct StoreResult {
    int stored = 0;
    int alreadyStored = 0; // accepted trips that T_basis held already
};

// Inserts every accepted trip into T_basis in one transaction. A trip that
// T_basis already holds for this card (same vehicle key, start time and start
// reading) is not inserted again, so an import whose card could not be erased
// can be repeated. Throws db::DbError; nothing is stored then. Imports into a
// shared logbook run one after another, so that two clerks importing the same
// card at once store its trips once.
StoreResult StoreTrips(const ImportData& data, const QString& cardId, platform::Clock& clock,
                       const ImportProgress& progress = {});

// What "Daten übernehmen" writes before the card is erased: the accepted
// trips (as StoreTrips) and the marked points (as StoreMarksAndDriver), in one
// transaction, since erasing the card erases its marked points too.
StoreResult StoreImport(ImportData& data, const QString& cardId, platform::Clock& clock,
                        const ImportProgress& progress = {});

// Fills the remarks of marked points that an earlier import of this card has
// stored already, and remembers their rows.
void LoadStoredMarks(ImportData& data, const QString& cardId);

// Writes the marked points and, when driverName is given, the card's driver in
// one transaction: points stored before are only updated when their remark
// changed; a driver name that T_Fahrer lacks is added; the card gets a T_CF
// row unless it has one. Throws db::DbError; nothing is written then.
void StoreMarksAndDriver(ImportData& data, const QString& cardId,
                         const std::optional<QString>& driverName);

// Gives the card its driver unless T_CF assigns it one already; a driver name
// that T_Fahrer lacks is added. True when the assignment was written. Throws
// db::DbError; nothing is written then.
bool AssignCardDriver(const QString& cardId, const QString& driverName);

// The same on a connection of the caller's own (another clerk's session on a
// shared logbook) instead of the program's.
StoreResult StoreTrips(db::Connection& connection, const ImportData& data, const QString& cardId,
                       platform::Clock& clock, const ImportProgress& progress = {});
StoreResult StoreImport(db::Connection& connection, ImportData& data, const QString& cardId,
                        platform::Clock& clock, const ImportProgress& progress = {});
void LoadStoredMarks(db::Connection& connection, ImportData& data, const QString& cardId);
void StoreMarksAndDriver(db::Connection& connection, ImportData& data, const QString& cardId,
                         const std::optional<QString>& driverName);
bool AssignCardDriver(db::Connection& connection, const QString& cardId, const QString& driverName);

} // namespace card
