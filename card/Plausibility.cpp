#include "Plausibility.h"

#include <cstdlib>

namespace card {

QString PlaceForComparison(const QString& place) {
    QString text = place;
    text.remove(QStringLiteral("- Zwischenstopp"));
    return text.trimmed();
}

TripRating RateTrip(const ImportTrip& trip, const ImportTrip* previous, const TextPool& texts) {
    if (trip.startRaw == 0 || trip.endRaw == 0)
        return TripRating::Unconvertible;
    const qint64 duration = qint64(trip.endRaw) - qint64(trip.startRaw);
    const qint64 distance = qint64(trip.endKm) - qint64(trip.startKm);

    // The speed divides by the hours and minutes of the duration's time of
    // day, as a clock would show the duration.
    const qint64 timeOfDay = std::llabs(duration) % kMaxDurationSeconds;
    const qint64 hours = timeOfDay / 3600;
    const qint64 minutes = timeOfDay % 3600 / 60;
    double speed = 0;
    if (distance != 0) {
        if (hours == 0 && minutes == 0)
            return TripRating::Unconvertible;
        speed = double(distance) / (double(minutes) / 60.0 + double(hours));
    }

    bool implausible = duration > kMaxDurationSeconds || speed > kMaxSpeedKmh;
    if (distance == 0 && previous) {
        implausible = implausible || (KindText(trip) == KindText(*previous) &&
                                      PlaceForComparison(PlaceText(trip, texts)) ==
                                          PlaceForComparison(PlaceText(*previous, texts)));
    }
    return implausible ? TripRating::Implausible : TripRating::Plausible;
}

std::vector<int> RateTrips(ImportData& data) {
    std::vector<int> unconvertible;
    for (std::size_t r = 0; r < data.trips.size(); ++r) {
        ImportTrip& trip = data.trips[r];
        if (trip.endRaw == 0)
            continue; // no arrival time: nothing to rate
        const ImportTrip* previous = r > 0 ? &data.trips[r - 1] : nullptr;
        switch (RateTrip(trip, previous, data.texts)) {
        case TripRating::Implausible:
            trip.rejected = true;
            break;
        case TripRating::Unconvertible:
            unconvertible.push_back(int(r) + 1);
            break;
        case TripRating::Plausible:
            break;
        }
    }
    return unconvertible;
}

} // namespace card
