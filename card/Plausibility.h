#pragma once

#include "ImportRows.h"

#include <QDateTime>
#include <vector>

// Rates the trips of a card read as plausible (green) or not (red).
namespace card {

enum class TripRating { Plausible, Implausible, Unconvertible };

inline constexpr double kMaxSpeedKmh = 200.0;
inline constexpr qint64 kMaxDurationSeconds = 24 * 3600;
// The odometer fields hold 7 digits.
inline constexpr qint64 kMaxReading = 9999999;

// What the rating found against a trip (bits of ImportTrip::findings); a
// trip with any finding is rated red. The first five are records that cannot
// be real trips; the last three are the usual checks.
namespace finding {
inline constexpr quint16 NoVehicle = 1 << 0;         // negative vehicle number
inline constexpr quint16 ImpossibleReading = 1 << 1; // a reading outside 0 to kMaxReading
inline constexpr quint16 NegativeDistance = 1 << 2;  // arrival reading below the start
inline constexpr quint16 EndsBeforeStart = 1 << 3;
inline constexpr quint16 AfterReading = 1 << 4; // start or end more than a day after the read
inline constexpr quint16 LongerThanADay = 1 << 5;
inline constexpr quint16 TooFast = 1 << 6;
inline constexpr quint16 RepeatedStop = 1 << 7;
} // namespace finding

struct Rating {
    TripRating rating = TripRating::Plausible;
    quint16 findings = 0;
};

// Rates a trip against the trip shown before it (nullptr for the first
// trip); readTime is the wall-clock time of the read. Unconvertible: a time
// is missing or the speed has no duration to divide by, and nothing else
// makes the trip red. The usual checks need an arrival time; a trip without
// one is only checked for being impossible.
Rating RateTrip(const ImportTrip& trip, const ImportTrip* previous, const TextPool& texts,
                const QDateTime& readTime);

// Rates every trip: a red one gets its reject mark set and its findings; the
// others keep their marks. Returns the 1-based row numbers whose values could
// not be converted, in order.
std::vector<int> RateTrips(ImportData& data, const QDateTime& readTime);

// The findings as German text, one line each (the row's tooltip).
QString FindingsText(quint16 findings);

// A reading the odometer can show.
bool IsPossibleReading(qint64 km);
// Card seconds that lie more than a day after readTime (a wall-clock time).
bool LiesAfterRead(quint32 raw, const QDateTime& readTime);

// Place text for comparing stops: every "- Zwischenstopp" removed, trimmed.
QString PlaceForComparison(const QString& place);

} // namespace card
