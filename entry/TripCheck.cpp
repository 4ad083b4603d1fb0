/*
 * Checks the trip entry form before saving and turns the first problem found into a refusal
 * message. checkTrip parses the time fields, works out the departure and arrival date-times and
 * the distance from the readings, and records each finding in a TripCheckResult, using codes for
 * the two times and flags for the rest. refusalFor then picks one message and the field to focus,
 * in a fixed order of precedence. The helpers split and parse masked time text, check the trip's
 * duration (asking the user about long trips) and round the average speed.
 */
#include "TripCheck.h"

#include "db/DateTimeText.h"

#include <cstdlib>

namespace entry {

namespace {

// Removes mask blanks from the text, keeping every other character.
QString withoutBlanks(const QString& text) {
    QString out;
    for (QChar c : text)
        if (!isMaskBlank(c))
            out += c;
    return out;
}

const QString kTimeRange =
    QStringLiteral("Fehler bei Eingabe. Gültige Werte sind 00:00 bis 23:59.");

} // namespace

TimeParts splitTimeText(const QString& text) {
    const int colon = int(text.indexOf(QLatin1Char(':')));
    // Without a colon, the first two characters are taken as hours and the rest as minutes, so
    // "0730" splits into "07" and "30".
    if (colon < 0)
        return {withoutBlanks(text.left(2)), withoutBlanks(text.mid(2))};
    return {withoutBlanks(text.left(colon)), withoutBlanks(text.mid(colon + 1))};
}

// A field holding only mask blanks and the colon, as an empty input mask shows it, counts as
// empty.
bool isTimeEmpty(const QString& text) {
    for (QChar c : text)
        if (!isMaskBlank(c) && c != QLatin1Char(':'))
            return false;
    return true;
}

std::optional<QTime> parseTime(const QString& text) {
    const TimeParts parts = splitTimeText(text);
    // Each part must be one or two digits, so "7:3" parses as 07:03 while "7:" or "123:00" is
    // refused.
    if (parts.hours.isEmpty() || parts.minutes.isEmpty() || parts.hours.size() > 2 ||
        parts.minutes.size() > 2 || !allDigits(parts.hours) || !allDigits(parts.minutes))
        return std::nullopt;
    const int hours = parts.hours.toInt();
    const int minutes = parts.minutes.toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QTime(hours, minutes);
}

int departureReading(bool cardMode, int referenceKm, std::optional<int> rawDepartureKm) {
    // The raw trip's start reading is used only in card mode and when there is one; otherwise the
    // last entry's reading is the base.
    return cardMode && rawDepartureKm ? *rawDepartureKm : referenceKm;
}

bool ZeitPruefen(bool cardMode, const QDateTime& departure, const QDateTime& lastArrival) {
    // Card mode, or no earlier arrival to compare with, never blocks the departure.
    if (cardMode || !lastArrival.isValid())
        return true;
    return departure >= lastArrival;
}

int gefZeitOK(const QTime& departure, const QTime& arrival, int maxHours,
              const LongTripQuestion& ask) {
    // A negative difference is taken as an overnight trip. For example, 22:00 to 06:00 gives -960
    // + 1440 = 480 minutes.
    int minutes = departure.secsTo(arrival) / 60;
    if (minutes < 0)
        minutes += 24 * 60; // ends on the next day
    // Returns 2 when the trip is longer than the options allow. This is tested before the
    // question, so the user is never asked about a trip that would be refused anyway.
    if (minutes > maxHours * 60)
        return 2;
    // 0.34 days = 489.6 minutes
    if (minutes * 10 > 4896) {
        const QString duration = QStringLiteral("%1:%2")
                                     .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                     .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        const QString question = QStringLiteral("Die Fahrtzeit beträgt ") + duration +
                                 QStringLiteral(" h. Sind Sie sicher?");
        return ask(question) ? 0 : 5;
    }
    return 0;
}

int Durchschnitt(const QTime& departure, const QTime& arrival, int km) {
    // The length of the trip in minutes, without the overnight correction used by gefZeitOK. Zero
    // minutes give a speed of 0 instead of a division by zero.
    const int minutes = std::abs(departure.secsTo(arrival)) / 60;
    if (minutes == 0)
        return 0;
    const qint64 scaled = qint64(km) * 60;
    qint64 quotient = scaled / minutes;
    const qint64 twiceRest = 2 * (scaled % minutes);
    // Rounds km*60/minutes to the nearest integer, with exact halves going to the even value. For
    // example, 10 km in 7 minutes: 600/7 = 85 rest 5, 10 > 7 gives 86. 15 km in 8 minutes: 112
    // rest 4, 8 == 8 and 112 is even, so it stays 112.
    if (twiceRest > minutes || (twiceRest == minutes && quotient % 2 == 1))
        ++quotient;
    return int(quotient);
}

TripCheckResult checkTrip(const TripFields& f, const QDateTime& lastArrival,
                          const TripLimits& limits, const LongTripQuestion& ask) {
    TripCheckResult r;
    const bool departureFilled = !isTimeEmpty(f.departureTime);
    const bool arrivalFilled = !isTimeEmpty(f.arrivalTime);
    const std::optional<QTime> departureTime = parseTime(f.departureTime);
    const std::optional<QTime> arrivalTime = parseTime(f.arrivalTime);
    const bool privat = f.kind == TripKind::Privat;

    // 1. Departure.
    if (!departureFilled) {
        // Departure code 3: empty. Code 1: not a valid time. Code 2: before the last arrival. Code
        // 0: accepted, with r.departure set.
        r.departureCode = 3;
    } else if (!departureTime) {
        r.departureCode = 1;
    } else {
        const QDateTime departure = db::datetext::wallClock(f.date, *departureTime);
        if (!ZeitPruefen(f.cardMode, departure, lastArrival)) {
            r.departureCode = 2;
        } else {
            r.departureCode = 0;
            r.departure = departure;
        }
    }

    // 2. Arrival.
    if (r.departureCode == 0) {
        // The arrival is judged only after a valid departure. An editable arrival goes through the
        // duration check, whose code 0, 2 or 5 becomes the arrival code.
        if (arrivalFilled && f.arrivalTimeEnabled) {
            if (!arrivalTime) {
                r.arrivalCode = 1;
            } else {
                r.arrivalCode = gefZeitOK(*departureTime, *arrivalTime, limits.maxHours, ask);
                if (r.arrivalCode == 0)
                    r.arrival = db::datetext::wallClock(f.date, *arrivalTime);
            }
        } else if (arrivalFilled) {
            // A locked arrival field holds the card's arrival time; it is
            // taken as it stands, in either mode, and must still be a time.
            if (arrivalTime)
                r.arrival = db::datetext::wallClock(f.date, *arrivalTime);
            else
                r.arrivalCode = 1;
        }
    }

    // 3. An arrival is required.
    if (!arrivalFilled) {
        // An empty arrival gives code 4 on a private trip with a departure, and code 3 on any
        // other kind. A private trip without either time passes, so it can be logged with no
        // times.
        if (departureFilled && privat)
            r.arrivalCode = 4;
        else if (!privat)
            r.arrivalCode = 3;
    }

    // 4. Overnight.
    if (r.departureCode == 0 && r.arrivalCode == 0 && departureTime && arrivalTime &&
        *arrivalTime < *departureTime)
        r.arrival = r.arrival.addDays(1);

    // 5. Arrival reading, and the distance of the two readings: the distance
    // field may have been emptied or left stale, the readings are stored.
    const std::optional<int> arrivalKm = parseNumber(f.arrivalKm);
    r.kmPresent = arrivalKm.has_value();
    r.departureKm = f.departureKm;
    if (arrivalKm) {
        r.arrivalKm = *arrivalKm;
        // The distance comes from the two readings, not from the distance field. It is counted in
        // qint64, so extreme readings cannot overflow before the range test.
        r.distance = qint64(*arrivalKm) - f.departureKm;
        r.distancePossible = r.distance >= 0 && r.distance <= kMaxTripDistance;
    }

    // 6. Speed, manual mode only.
    if (r.departureCode == 0 && r.arrivalCode == 0 && r.kmPresent && r.distancePossible &&
        departureTime && arrivalTime && *departureTime != *arrivalTime && !f.cardMode) {
        r.averageSpeed = Durchschnitt(*departureTime, *arrivalTime, int(r.distance));
        if (limits.maxSpeed < r.averageSpeed)
            r.speedWithinLimit = false;
    }

    // 7. Names that must be given.
    r.startPresent = !(!privat && f.start == kNoInformation && !f.cardMode);
    r.destinationPresent = !(!privat && f.destination == kNoInformation);
    r.purposePresent = !(f.kind == TripKind::Geschaeftlich && f.purpose == kNoInformation);
    return r;
}

// Refusals are checked in a fixed order: departure, arrival, start, destination, reading,
// distance, speed, purpose. Only the first failure is reported.
std::optional<Refusal> refusalFor(const TripCheckResult& r) {
    switch (r.departureCode) {
    case 1:
        return Refusal{kTimeRange, field::EAbfahrt};
    case 2:
        return Refusal{QStringLiteral("Die Abfahrtszeit liegt vor der letzten Fahrt."),
                       field::EAbfahrt};
    case 3:
        return Refusal{QStringLiteral("Sie müssen die Abfahrtszeit ausfüllen."), field::EAbfahrt};
    default:
        break;
    }
    switch (r.arrivalCode) {
    case 1:
        return Refusal{kTimeRange, field::EAnkunft};
    case 2:
        return Refusal{
            QStringLiteral("Die Fahrtzeit überschreitet die in den Optionen angegeben Zeit"),
            field::EAnkunft};
    case 3:
        return Refusal{QStringLiteral("Sie müssen die Ankunftszeit ausfüllen."), field::EAnkunft};
    case 4:
        return Refusal{QStringLiteral("Sie müssen entweder die Ankunftszeit ausfüllen oder keine "
                                      "Zeiten eintragen."),
                       field::EAnkunft};
    case 5:
        // Code 5 means the user answered no to the long-trip question. The refusal therefore
        // carries no text, and only the focus goes back to the arrival.
        return Refusal{QString(), field::EAnkunft};
    default:
        break;
    }
    if (!r.startPresent)
        return Refusal{QStringLiteral("Sie müssen das Feld \"Von\" ausfüllen."), field::cbVon};
    if (!r.destinationPresent)
        return Refusal{QStringLiteral("Sie müssen das Feld \"Nach\" ausfüllen."), field::Cbnach};
    if (!r.kmPresent)
        return Refusal{QStringLiteral("Sie müssen die Kilometer ausfüllen."), field::EkmStand};
    if (r.distance < 0)
        return Refusal{arrivalBelowDepartureText(r.arrivalKm, r.departureKm), field::EkmStand};
    if (!r.distancePossible)
        return Refusal{tripTooLongText(r.arrivalKm, r.departureKm), field::EkmStand};
    if (!r.speedWithinLimit)
        return Refusal{QStringLiteral("Die Durchschnittsgeschwindigkeit von ") +
                           QString::number(r.averageSpeed) +
                           QStringLiteral(" km/h überschreitet die in den Optionen eingestellte "
                                          "Geschwindigkeit."),
                       field::EAnkunft};
    if (!r.purposePresent)
        return Refusal{QStringLiteral("Sie müssen das Feld \"Zweck\" ausfüllen."), field::Cbzweck};
    return std::nullopt;
}

// Shared with the EkmStand exit handler, so typing and saving report a reading below the departure
// in the same words.
QString arrivalBelowDepartureText(qint64 arrivalKm, qint64 departureKm) {
    return QStringLiteral("Die KM-Ankunft %1 liegt unter dem KM-Stand %2 bei der Abfahrt.")
        .arg(arrivalKm)
        .arg(departureKm);
}

// The stated distance is arrival minus departure. For example, 20000 from 10000 reads "Strecke von
// 10000 km" followed by the kMaxTripDistance limit.
QString tripTooLongText(qint64 arrivalKm, qint64 departureKm) {
    return QStringLiteral("Die KM-Ankunft %1 ergibt ab dem KM-Stand %2 bei der Abfahrt eine "
                          "Strecke von %3 km. Eine Fahrt kann höchstens %4 km lang sein.")
        .arg(arrivalKm)
        .arg(departureKm)
        .arg(arrivalKm - departureKm)
        .arg(kMaxTripDistance);
}

} // namespace entry
