#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The driver time tables computed from logbook entries, without the database
// and without widgets. Times are wall-clock seconds (day number * 86400 +
// seconds of the day), so every day has 24 hours and a duration is a plain
// difference.
namespace evaluation {

// One logbook entry as the driver tables need it.
struct TimedTrip {
    qint64 departure = 0; // seconds, wall clock
    qint64 arrival = 0;
    qint64 departureKm = 0;
    qint64 arrivalKm = 0;
};

constexpr qint64 kSecondsPerDay = 86400;

// The three forms of a duration (signed seconds; a negative one, from an
// entry that arrives before it departs, shows with a leading minus):
// clock "hh:mm" drops whole days, day-clock "1 Tag(e) 12:00", d-h-min "1d 12h 00min".
QString clockText(qint64 seconds);
QString dayClockText(qint64 seconds);
QString dhmText(qint64 seconds);
// What a driver without entries shows: one-digit hours and minutes.
inline const QString kNoTimeText = QStringLiteral("0d 0h 0min");

// The totals of one driver over entries in departure order. Standing time
// counts only gaps that begin and end on the same calendar day.
struct DriverTotals {
    int count = 0;
    qint64 driving = 0;
    qint64 standing = 0;
    qint64 km = 0;
    qint64 travelling() const { return driving + standing; }
};
DriverTotals totalsOf(const std::vector<TimedTrip>& tripsByDeparture);

// One driver's day: the entries that arrive on it.
struct DayTotals {
    qint64 day = 0;            // day number of the arrival
    qint64 firstDeparture = 0; // may lie on the day before (a trip across midnight)
    qint64 lastArrival = 0;
    qint64 driving = 0;
    qint64 km = 0;
    qint64 underway() const { return lastArrival - firstDeparture; }
    qint64 standing() const { return underway() - driving; }
};

// Rows of the one-day table: trips, with a standing row wherever a trip does
// not begin in the minute the previous one arrived.
struct DayTableTrip {
    qint64 departure = 0;
    qint64 arrival = 0;
    qint64 departureKm = 0;
    qint64 arrivalKm = 0;
    QString vehicle, from, to, purpose, kind, remark;
};

// Text rows of the three tables, headings excluded. The day of a row is
// shown through dayText, which the caller gives the program's date format.
QStringList allDriversRow(const QString& driver, const DriverTotals& totals);
QStringList dayRow(const QString& dayText, const DayTotals& day);
QStringList daySumRow(const std::vector<DayTotals>& days);
// Appends trip rows, standing rows and the sum row.
std::vector<QStringList> oneDayRows(const std::vector<DayTableTrip>& tripsByDeparture);

// Headings and design widths of the three grids.
const QStringList& allDriversHeadings();
const std::vector<int>& allDriversWidths();
const QStringList& driverDaysHeadings();
const std::vector<int>& driverDaysWidths();
const QStringList& oneDayHeadings();
const std::vector<int>& oneDayWidths();

} // namespace evaluation
