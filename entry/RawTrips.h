#pragma once

#include "db/Connection.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The raw trips of a memory-card vehicle that wait to become logbook entries.
namespace entry {

// One unprocessed T_basis row, as the raw-trip grid shows it. The times stay
// in their stored form until a row is shown or loaded: a long list is read
// without converting thousands of date-times nobody looks at.
struct RawTrip {
    qint64 id = 0;          // T_basis.ID
    QString startText;      // Startzeit as stored; empty when the card recorded no time
    bool startNull = false; // Startzeit is Null: listed before every trip with a time
    int startKm = 0;
    QString arrivalText;       // Zielzeit as stored; empty when the device recorded no arrival
    int arrivalKm = 0;         // Zielkm; 0 when the device recorded no arrival
    bool cardInserted = false; // CF 0: recorded with the driver's card in the device
    QString driver;            // name of the card's driver, or "unbekannt"
    QString kind;              // one-letter kind from the card
    QString place;             // Ort
    QString reason;            // Grund
    QString category;          // Kat

    // none when there is no time or it cannot be read as one
    std::optional<QDateTime> start() const;
    std::optional<QDateTime> arrival() const;
};

inline const QString kUnknownDriver = QStringLiteral("unbekannt");

// Up to limit of the vehicle's raw trips with bearbeitet=0 and a kind other
// than "M", oldest first (by Startzeit, then ID), starting after the trip
// `after` of an earlier page or, without it, at the oldest. The driver is the
// one assigned to the card (first T_CF row of its card identifier), looked up
// only for trips recorded with the card inserted.
std::vector<RawTrip> loadRawTripPage(db::Connection& connection, const QString& vehicleKey,
                                     const RawTrip* after, int limit);

// The statement of such a page: parameters vehicle key, the position after
// which it starts (ID alone after a trip without Startzeit, else Startzeit
// and ID; none for the first page), limit.
// startKey: the start time as the ORDER BY key with Null first.
QString rawTripPageSql(const RawTrip* after,
                       const QString& startKey = QStringLiteral("b.Startzeit"));

// RGFahrtart index for the card's kind letter: "P" privat, "A" Arbeitsweg,
// "D" geschäftlich, anything else unzugeordnet.
int kindIndexOfLetter(const QString& kind);

// Texts of the grid's ten columns.
inline constexpr int kRawTripColumns = 10;
QString rawTripHeader(int column);
QString rawTripCell(const RawTrip& trip, int column);

} // namespace entry
