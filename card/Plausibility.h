#pragma once

#include "ImportRows.h"

#include <vector>

// Rates the trips of a card read as plausible (green) or not (red).
namespace card {

enum class TripRating { Plausible, Implausible, Unconvertible };

inline constexpr double kMaxSpeedKmh = 200.0;
inline constexpr qint64 kMaxDurationSeconds = 24 * 3600;

// Rates trip r against the trip shown before it (nullptr for the first trip).
// Unconvertible: a time is missing or the speed has no duration to divide by.
TripRating RateTrip(const ImportTrip& trip, const ImportTrip* previous, const TextPool& texts);

// Sets the reject mark of every trip with an end time that is implausible;
// leaves the others as they are. Returns the 1-based row numbers whose values
// could not be converted, in order.
std::vector<int> RateTrips(ImportData& data);

// Place text for comparing stops: every "- Zwischenstopp" removed, trimmed.
QString PlaceForComparison(const QString& place);

} // namespace card
