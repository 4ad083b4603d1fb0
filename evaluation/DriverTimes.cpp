/*
 * Turns the driver tables' second counts into text and rows. The formatters split the absolute
 * value of a duration into days, hours and minutes and prefix a minus for negative values, while
 * dayOf and secondOfDay split a wall-clock time into day number and time of day. totalsOf and
 * oneDayRows expect trips in departure order, as the query builders deliver them, and derive
 * standing time from the gaps between consecutive trips. Headings and widths are function-local
 * statics built on first use and shared by the grids.
 */
#include "DriverTimes.h"

#include <cstdlib>

namespace evaluation {

namespace {

QString twoDigits(qint64 value) {
    // Pads to at least two digits: 5 gives "05", while 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString sign(qint64 seconds) {
    return seconds < 0 ? QStringLiteral("-") : QString();
}

// Whole days, hours and minutes of a duration's absolute value; seconds are dropped.
struct Parts {
    qint64 days;
    qint64 hours;
    qint64 minutes;
};
Parts partsOf(qint64 seconds) {
    // Example: 93784 s is 1563 minutes, giving 1 day, 2 hours and 3 minutes; the remaining 4
    // seconds are dropped.
    const qint64 total = std::llabs(seconds) / 60;
    return {total / (24 * 60), total / 60 % 24, total % 60};
}

qint64 dayOf(qint64 seconds) {
    // Floor division: the day number of a wall-clock time.
    return seconds >= 0 ? seconds / kSecondsPerDay
                        : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

qint64 secondOfDay(qint64 seconds) {
    // Always from 0 to 86399: -1 gives 86399.
    return seconds - dayOf(seconds) * kSecondsPerDay;
}

QString minuteOfDayText(qint64 seconds) {
    return clockText(secondOfDay(seconds));
}

} // namespace

QString clockText(qint64 seconds) {
    const Parts p = partsOf(seconds);
    // Days are not shown, so 25 hours read "01:00"; -90 s reads "-00:01".
    return sign(seconds) + twoDigits(p.hours) + QLatin1Char(':') + twoDigits(p.minutes);
}

QString dayClockText(qint64 seconds) {
    const Parts p = partsOf(seconds);
    // Keeps the days, for sums that can pass 24 hours: 90000 s gives "1 Tag(e) 01:00".
    return sign(seconds) + QString::number(p.days) + QStringLiteral(" Tag(e) ") +
           twoDigits(p.hours) + QLatin1Char(':') + twoDigits(p.minutes);
}

QString dhmText(qint64 seconds) {
    const Parts p = partsOf(seconds);
    return sign(seconds) + QString::number(p.days) + QStringLiteral("d ") + twoDigits(p.hours) +
           QStringLiteral("h ") + twoDigits(p.minutes) + QStringLiteral("min");
}

DriverTotals totalsOf(const std::vector<TimedTrip>& tripsByDeparture) {
    DriverTotals totals;
    const TimedTrip* previous = nullptr;
    for (const TimedTrip& trip : tripsByDeparture) {
        ++totals.count;
        totals.driving += trip.arrival - trip.departure;
        totals.km += trip.arrivalKm - trip.departureKm;
        // Only a gap within one day counts as standing: arriving at 10:00 and leaving at 11:30 the
        // same day adds 5400 s, while an overnight gap adds nothing.
        if (previous && dayOf(previous->arrival) == dayOf(trip.departure))
            totals.standing += trip.departure - previous->arrival;
        previous = &trip;
    }
    return totals;
}

QStringList allDriversRow(const QString& driver, const DriverTotals& totals) {
    // Without entries the time columns show kNoTimeText instead of zero durations.
    if (totals.count == 0)
        return {driver,      QStringLiteral("0"),    kNoTimeText,
                kNoTimeText, QStringLiteral("0 km"), kNoTimeText};
    return {driver,
            QString::number(totals.count),
            dhmText(totals.travelling()),
            dhmText(totals.driving),
            QString::number(totals.km) + QStringLiteral(" km"),
            dhmText(totals.standing)};
}

QStringList dayRow(const QString& dayText, const DayTotals& day) {
    return {dayText,
            minuteOfDayText(day.firstDeparture),
            minuteOfDayText(day.lastArrival),
            clockText(day.underway()),
            clockText(day.driving),
            QString::number(day.km),
            clockText(day.standing())};
}

QStringList daySumRow(const std::vector<DayTotals>& days) {
    qint64 underway = 0, driving = 0, km = 0, standing = 0;
    for (const DayTotals& day : days) {
        underway += day.underway();
        driving += day.driving;
        km += day.km;
        standing += day.standing();
    }
    return {QStringLiteral("Summe:"),
            QString(),
            QString(),
            dayClockText(underway),
            dayClockText(driving),
            QString::number(km),
            dayClockText(standing)};
}

std::vector<QStringList> oneDayRows(const std::vector<DayTableTrip>& tripsByDeparture) {
    std::vector<QStringList> rows;
    qint64 km = 0;
    qint64 driving = 0;
    // Read only once a row exists, so its starting value never shows.
    qint64 previousArrival = 0; // seconds of the day, to the minute
    for (const DayTableTrip& trip : tripsByDeparture) {
        // Departure and previous arrival are both cut to the minute, so a standing row appears
        // exactly when the shown times differ, with their difference as its length: arrival
        // 10:00:45 and departure 10:20:10 give 00:20; overlapping trips give a negative length.
        const qint64 departure = secondOfDay(trip.departure) / 60 * 60;
        if (!rows.empty() && departure != previousArrival) {
            // The standing time is the difference of the two times shown.
            rows.push_back({clockText(previousArrival), clockText(departure), QString(), QString(),
                            QString(), QString(), QString(), QString(),
                            clockText(departure - previousArrival), QStringLiteral("Standzeit"),
                            QString(), QString()});
        }
        // Duration and distance use the full values, unlike the minute-cut times shown.
        const qint64 duration = trip.arrival - trip.departure;
        const qint64 distance = trip.arrivalKm - trip.departureKm;
        rows.push_back({clockText(departure), clockText(secondOfDay(trip.arrival)), trip.vehicle,
                        trip.from, trip.to, QString::number(trip.departureKm),
                        QString::number(trip.arrivalKm), QString::number(distance),
                        clockText(duration), trip.purpose, trip.kind, trip.remark});
        km += distance;
        driving += duration;
        previousArrival = secondOfDay(trip.arrival) / 60 * 60;
    }
    // Added even with no trips; the driving sum goes through clockText, so past 24 hours only the
    // hours within the day are shown.
    rows.push_back({QStringLiteral("Summe:"), QString(), QString(), QString(), QString(), QString(),
                    QString(), QString::number(km), clockText(driving), QStringLiteral("Fahrzeit"),
                    QString(), QString()});
    return rows;
}

// Built on the first call and reused afterwards, like the widths below.
const QStringList& allDriversHeadings() {
    static const QStringList headings{QStringLiteral("Fahrer"),       QStringLiteral("Anzahl"),
                                      QStringLiteral("Unterwegs"),    QStringLiteral("Fahrzeit"),
                                      QStringLiteral("gefahrene km"), QStringLiteral("Standzeit")};
    return headings;
}

const std::vector<int>& allDriversWidths() {
    static const std::vector<int> widths{102, 107, 112, 110, 90, 99};
    return widths;
}

const QStringList& driverDaysHeadings() {
    static const QStringList headings{
        QStringLiteral("Datum"),     QStringLiteral("Startzeit"), QStringLiteral("Ankunftszeit"),
        QStringLiteral("Unterwegs"), QStringLiteral("Fahrzeit"),  QStringLiteral("gefahrene km"),
        QStringLiteral("Standzeit")};
    return headings;
}

const std::vector<int>& driverDaysWidths() {
    static const std::vector<int> widths{95, 83, 77, 76, 78, 69, 80};
    return widths;
}

const QStringList& oneDayHeadings() {
    static const QStringList headings{
        QStringLiteral("Abfahrt"), QStringLiteral("Ankunft"), QStringLiteral("Fahrzeug"),
        QStringLiteral("von"),     QStringLiteral("nach"),    QStringLiteral("KM-Abf."),
        QStringLiteral("KM-Ank."), QStringLiteral("gef. km"), QStringLiteral("Dauer"),
        QStringLiteral("Zweck"),   QStringLiteral("Art"),     QStringLiteral("Bem")};
    return headings;
}

const std::vector<int>& oneDayWidths() {
    static const std::vector<int> widths{45, 45, 150, 150, 150, 50, 50, 40, 40, 100, 20, 50};
    return widths;
}

} // namespace evaluation
