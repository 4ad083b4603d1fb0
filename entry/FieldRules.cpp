#include "FieldRules.h"

#include "TripCheck.h"

namespace entry {

namespace {

QString twoDigits(const QString& digits) {
    return QStringLiteral("%1").arg(digits.toInt(), 2, 10, QLatin1Char('0'));
}

// kmFormat: both fields as their integer value, an empty text counting as 0.
// A text that is no number is left as it stands.
void applyKmFormat(KmExitResult& r) {
    if (isNumberEmpty(r.distance))
        r.distance = formatKm(0);
    else if (const auto km = parseNumber(r.distance))
        r.distance = formatKm(*km);
    if (isNumberEmpty(r.arrivalKm))
        r.arrivalKm = formatKmStand(0);
    else if (const auto reading = parseNumber(r.arrivalKm))
        r.arrivalKm = formatKmStand(*reading);
}

KmExitResult unchanged(const KmFields& f) {
    KmExitResult r;
    r.arrivalKm = f.arrivalKm;
    r.distance = f.distance;
    return r;
}

KmExitResult inputError(const KmFields& f, const QString& field) {
    KmExitResult r = unchanged(f);
    r.error = true;
    r.errorField = field;
    return r;
}

bool fitsDistanceField(qint64 distance) {
    return distance >= 0 && distance <= kMaxTripDistance;
}

// An arrival reading whose distance the field cannot hold: it would be cut
// off silently, so it is refused with the text of the save's check.
KmExitResult distanceError(const KmFields& f, qint64 arrivalKm, qint64 departureKm) {
    KmExitResult r = inputError(f, field::EkmStand);
    r.errorText = arrivalKm < departureKm ? arrivalBelowDepartureText(arrivalKm, departureKm)
                                          : tripTooLongText(arrivalKm, departureKm);
    return r;
}

// Every distance in card mode counts from the raw trip's start reading, the
// departure reading the entry stores; in manual mode from the last entry's.
int baseOf(const KmFields& f) {
    return departureReading(f.cardMode, f.referenceKm, f.rawDepartureKm);
}

} // namespace

QString normaliseTimeText(const QString& text) {
    if (isTimeEmpty(text))
        return QString();
    const TimeParts parts = splitTimeText(text);
    if (!allDigits(parts.hours) || !allDigits(parts.minutes))
        return text;
    const QString hours = parts.hours.isEmpty() ? QStringLiteral("00") : twoDigits(parts.hours);
    const QString minutes =
        parts.minutes.isEmpty() ? QStringLiteral("00") : twoDigits(parts.minutes);
    return hours + QLatin1Char(':') + minutes;
}

QString formatKmStand(int value) {
    return QString::asprintf("%-7d", value);
}

QString formatKm(int value) {
    return QString::asprintf("%-4d", value);
}

KmExitResult EkmStandExit(const KmFields& f) {
    KmExitResult r = unchanged(f);
    const int base = baseOf(f);
    const std::optional<int> typedDistance = parseNumber(f.distance);

    if (isNumberEmpty(f.arrivalKm)) {
        if (typedDistance)
            r.arrivalKm = formatKmStand(base + *typedDistance);
        return r;
    }
    const std::optional<int> stand = parseNumber(f.arrivalKm);
    if (!stand)
        return inputError(f, field::EkmStand);

    if (*stand >= base || f.cardMode) {
        if (f.arrivalKmEnabled) {
            const qint64 distance = qint64(*stand) - base;
            if (!fitsDistanceField(distance))
                return distanceError(f, *stand, base);
            r.distance = formatKm(int(distance));
        }
        applyKmFormat(r);
        return r;
    }

    // Manual mode, a reading below the last entry's: rebuilt from the distance.
    if (isNumberEmpty(f.distance))
        r.arrivalKm = QString();
    else if (typedDistance)
        r.arrivalKm = formatKmStand(base + *typedDistance);
    else
        return inputError(f, field::Ekm);
    return r;
}

KmExitResult EkmExit(const KmFields& f) {
    KmExitResult r = unchanged(f);
    if (!f.distanceEnabled)
        return r;
    const int base = baseOf(f);

    if (!isNumberEmpty(f.distance)) {
        const std::optional<int> distance = parseNumber(f.distance);
        if (!distance)
            return inputError(f, field::Ekm);
        r.arrivalKm = formatKmStand(base + *distance);
        applyKmFormat(r);
        return r;
    }

    if (isNumberEmpty(f.arrivalKm))
        return r;
    const std::optional<int> stand = parseNumber(f.arrivalKm);
    if (!stand)
        return inputError(f, field::EkmStand);
    if (!fitsDistanceField(qint64(*stand) - base))
        return distanceError(f, *stand, base);
    r.distance = formatKm(*stand - base);
    return r;
}

} // namespace entry
