/*
 * Rates the trips of a card read. impossibleFindings collects findings that rule a record out.
 * RateTrip adds the duration, speed and repeated-stop checks when both times are present, and
 * turns the findings into a rating. RateTrips runs through the trips in list order, comparing each
 * with the one before it, and stores the findings; it sets reject marks and collects the
 * unconvertible rows. FindingsText turns the bits back into German lines.
 */
#include "Plausibility.h"

#include <QStringList>
#include <cstdlib>

namespace card {

namespace {

// Findings that make a record impossible, whatever its times give.
quint16 impossibleFindings(const ImportTrip& trip, const QDateTime& readTime) {
    // Findings are OR-ed together, so one record can carry several.
    quint16 found = 0;
    if (trip.noVehicle)
        found |= finding::NoVehicle;
    if (!IsPossibleReading(trip.startKm) || !IsPossibleReading(trip.endKm))
        found |= finding::ImpossibleReading;
    // An arrival reading of 0 means the device recorded none (cable pulled).
    if (trip.endKm != 0 && trip.endKm < trip.startKm)
        found |= finding::NegativeDistance;
    // A raw time of 0 means no time, so the order is only compared when both are present.
    if (trip.startRaw != 0 && trip.endRaw != 0 && trip.endRaw < trip.startRaw)
        found |= finding::EndsBeforeStart;
    if (LiesAfterRead(trip.startRaw, readTime) || LiesAfterRead(trip.endRaw, readTime))
        found |= finding::AfterReading;
    return found;
}

} // namespace

bool IsPossibleReading(qint64 km) {
    return km >= 0 && km <= kMaxReading;
}

bool LiesAfterRead(quint32 raw, const QDateTime& readTime) {
    // Compares card seconds with the card seconds of readTime plus one day. Example: if readTime
    // gives 1000, then raw 87401 is after the read and raw 87400 is not.
    return raw != 0 && qint64(raw) > CardSecondsAt(readTime) + kMaxDurationSeconds;
}

QString PlaceForComparison(const QString& place) {
    QString text = place;
    // Every occurrence is removed before trimming, so "Bahnhof - Zwischenstopp" compares equal to
    // "Bahnhof".
    text.remove(QStringLiteral("- Zwischenstopp"));
    return text.trimmed();
}

Rating RateTrip(const ImportTrip& trip, const ImportTrip* previous, const TextPool& texts,
                const QDateTime& readTime) {
    Rating r;
    r.findings = impossibleFindings(trip, readTime);
    bool unconvertible = false;
    // Without an arrival time, only the impossible findings apply.
    if (trip.endRaw != 0) {
        if (trip.startRaw == 0) {
            // An arrival without a start cannot give a duration.
            unconvertible = true;
        } else {
            const qint64 duration = qint64(trip.endRaw) - qint64(trip.startRaw);
            const qint64 distance = qint64(trip.endKm) - qint64(trip.startKm);

            // The speed divides by the hours and minutes of the duration's
            // time of day, as a clock would show the duration.
            const qint64 timeOfDay = std::llabs(duration) % kMaxDurationSeconds;
            const qint64 hours = timeOfDay / 3600;
            const qint64 minutes = timeOfDay % 3600 / 60;
            // Example: 45 s and 2 km give 0 h 0 min, so the trip is unconvertible. The same holds
            // for exactly 86400 s with any distance.
            if (distance != 0 && hours == 0 && minutes == 0) {
                unconvertible = true; // no speed: the usual checks do not run
            } else {
                // With no distance the speed is 0, even when the duration is zero.
                const double speed =
                    distance == 0 ? 0.0
                                  : double(distance) / (double(minutes) / 60.0 + double(hours));
                if (duration > kMaxDurationSeconds)
                    r.findings |= finding::LongerThanADay;
                if (speed > kMaxSpeedKmh)
                    r.findings |= finding::TooFast;
                // The trip before is the previous row in list order, whatever its own rating.
                if (distance == 0 && previous && KindText(trip) == KindText(*previous) &&
                    PlaceForComparison(PlaceText(trip, texts)) ==
                        PlaceForComparison(PlaceText(*previous, texts)))
                    r.findings |= finding::RepeatedStop;
            }
        }
    }
    // Findings take precedence: a trip that is both impossible and unconvertible is rated
    // Implausible.
    if (r.findings != 0)
        r.rating = TripRating::Implausible;
    else if (unconvertible)
        r.rating = TripRating::Unconvertible;
    return r;
}

std::vector<int> RateTrips(ImportData& data, const QDateTime& readTime) {
    std::vector<int> unconvertible;
    for (std::size_t r = 0; r < data.trips.size(); ++r) {
        ImportTrip& trip = data.trips[r];
        const ImportTrip* previous = r > 0 ? &data.trips[r - 1] : nullptr;
        const Rating rating = RateTrip(trip, previous, data.texts, readTime);
        // Earlier findings are overwritten on every rating.
        trip.findings = rating.findings;
        switch (rating.rating) {
        case TripRating::Implausible:
            // The mark is only ever set here, never cleared, so marks the user toggled on other
            // rows remain.
            trip.rejected = true;
            break;
        case TripRating::Unconvertible:
            // Row numbers are 1-based for display.
            unconvertible.push_back(int(r) + 1);
            break;
        case TripRating::Plausible:
            break;
        }
    }
    return unconvertible;
}

QString FindingsText(quint16 findings) {
    static const std::pair<quint16, const char*> texts[] = {
        {finding::NoVehicle, "Der Datensatz nennt kein Fahrzeug."},
        {finding::ImpossibleReading, "Ein Kilometerstand liegt außerhalb von 0 bis 9999999 km."},
        {finding::NegativeDistance, "Der Ziel-km-Stand liegt unter dem Start-km-Stand."},
        {finding::EndsBeforeStart, "Die Fahrt endet vor ihrem Beginn."},
        {finding::AfterReading, "Die Fahrt liegt mehr als einen Tag nach dem Einlesen."},
        {finding::LongerThanADay, "Die Fahrt dauert länger als einen Tag."},
        {finding::TooFast, "Die Durchschnittsgeschwindigkeit liegt über 200 km/h."},
        {finding::RepeatedStop,
         "Ohne gefahrene Kilometer mit gleicher Art und gleichem Ort wie die Fahrt davor."},
    };
    QStringList lines;
    for (const auto& [bit, text] : texts)
        if (findings & bit)
            lines << QString::fromUtf8(text);
    // Zero findings give an empty string.
    return lines.join(QLatin1Char('\n'));
}

} // namespace card
