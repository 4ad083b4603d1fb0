#pragma once

#include "app/MaskedNumber.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

// The checks a trip must pass before it is written to the logbook, as plain
// functions of the field texts: no widgets, no database. The trip entry
// window (through TripSaver) reads its fields into TripFields, the limits come
// from T_Optionen, and the result carries the codes, the departure and arrival
// values and the one message (with the field to focus) that a refusal shows.
namespace entry {

// RGFahrtart index; the logbook stores index + 1 (T_ART 1 to 4).
enum class TripKind { Unzugeordnet = 0, Privat = 1, Arbeitsweg = 2, Geschaeftlich = 3 };

inline const QString kNoInformation = QStringLiteral("keine Angabe");
inline const QString kDefaultCategory = QStringLiteral("Standard");

// objectNames of the fields a refused save focuses.
namespace field {
inline const QString EAbfahrt = QStringLiteral("EAbfahrt");
inline const QString EAnkunft = QStringLiteral("EAnkunft");
inline const QString cbVon = QStringLiteral("cbVon");
inline const QString Cbnach = QStringLiteral("Cbnach");
inline const QString EkmStand = QStringLiteral("EkmStand");
inline const QString Ekm = QStringLiteral("Ekm");
inline const QString Cbzweck = QStringLiteral("Cbzweck");
} // namespace field

using ::allDigits;

// --- time texts of the masked fields ("99:99") ---
// Accepted forms: "hh:mm" as shown, with blanks or '_' in unfilled digit
// positions ("  :  ", "7 :  ", "__:__"), and the form QLineEdit::text()
// returns with the blanks stripped (":", "7:", "12:3"). Empty means no digit.
bool isTimeEmpty(const QString& text);
// The hours and minutes digit groups of a time text, blanks and '_' removed
// ("7 :3 " -> "7", "3"). A text without ':' has its hours in the first two
// characters.
struct TimeParts {
    QString hours;
    QString minutes;
};
TimeParts splitTimeText(const QString& text);
// Hours 0..23 and minutes 0..59, both parts present and numeric; nullopt
// otherwise (letters, a missing part, 24:00, an empty field).
std::optional<QTime> parseTime(const QString& text);

// The odometer texts of the masked fields are read as every window reads them.
using ::isNumberEmpty;
using ::parseNumber;

// The field values one save tests, read from TF_Eingabe.
struct TripFields {
    QString departureTime;          // EAbfahrt text
    QDate date;                     // Kalender date
    QString arrivalTime;            // EAnkunft text
    bool arrivalTimeEnabled = true; // EAnkunft enabled (disabled: card's arrival time)
    QString start;                  // cbVon text
    QString destination;            // Cbnach text
    QString arrivalKm;              // EkmStand text (arrival reading)
    QString distance;               // Ekm text (distance driven)
    QString purpose;                // Cbzweck text
    TripKind kind = TripKind::Geschaeftlich;
    bool cardMode = false; // gCardMode
    int departureKm = 0;   // km_ab: the reading the trip starts at (departureReading)
};

// The longest distance one trip may cover: what the 4-digit distance field holds.
inline constexpr int kMaxTripDistance = 9999;

// The reading a trip starts at, and the base of every distance the window
// shows: in card mode the raw trip's own start reading (stored as km_ab),
// otherwise (or without a raw trip) the last entry's arrival reading.
int departureReading(bool cardMode, int referenceKm, std::optional<int> rawDepartureKm);

// T_Optionen.tFahrt (hours) and T_Optionen.V (km/h).
struct TripLimits {
    int maxHours = 12;
    int maxSpeed = 120;
};

// The long-trip question ("Die Fahrtzeit beträgt hh:mm h. Sind Sie sicher?");
// returns true for Yes. Receives the whole question text.
using LongTripQuestion = std::function<bool(const QString& questionText)>;

struct TripCheckResult {
    int departureCode = 0;        // 0 valid, 1 no valid time, 2 before last arrival, 3 missing
    QDateTime departure;          // calendar date + departure time, when code 0
    int arrivalCode = 0;          // 0 valid, 1 no valid time, 2 longer than tFahrt, 3 missing,
                                  // 4 missing on a private trip with departure, 5 user said No
    QDateTime arrival;            // with the overnight rule applied; invalid when not built
    bool kmPresent = false;       // EkmStand holds a number
    int departureKm = 0;          // km_ab
    int arrivalKm = 0;            // the number in EkmStand, when kmPresent
    qint64 distance = 0;          // arrivalKm - departureKm, when kmPresent
    bool distancePossible = true; // 0 <= distance <= kMaxTripDistance
    bool speedWithinLimit = true;
    int averageSpeed = 0; // Durchschnitt, when the speed check ran
    bool startPresent = true;
    bool destinationPresent = true;
    bool purposePresent = true;

    bool accepted() const {
        return departureCode == 0 && arrivalCode == 0 && kmPresent && distancePossible &&
               speedWithinLimit && startPresent && destinationPresent && purposePresent;
    }
};

// ZeitPruefen: card mode always true; manual mode: departure not earlier than
// the last arrival (equal passes). An invalid lastArrival passes.
bool ZeitPruefen(bool cardMode, const QDateTime& departure, const QDateTime& lastArrival);

// gefZeitOK: arrival code 0, 2 or 5 for the trip duration between two times of
// day (an earlier arrival time ends on the next day). Asks the long-trip
// question above 0.34 days when the duration is within maxHours.
int gefZeitOK(const QTime& departure, const QTime& arrival, int maxHours,
              const LongTripQuestion& ask);

// Durchschnitt: km / (h + m/60) over the unsigned difference of the two times
// of day, rounded half to even. 0 when the times are equal. The save passes
// the distance of the readings (arrival minus departure reading), not the
// distance field, which the user may have emptied.
int Durchschnitt(const QTime& departure, const QTime& arrival, int km);

// Checks the fields in the save's fixed order: departure, arrival (with the
// long-trip question), the overnight rule, the arrival reading and the
// distance it gives from fields.departureKm, the average speed, and which
// names must be given. lastArrival is gLastArrival (AnDat of
// the vehicle's last entry). ask is only called for the long-trip question.
TripCheckResult checkTrip(const TripFields& fields, const QDateTime& lastArrival,
                          const TripLimits& limits, const LongTripQuestion& ask);

// What a refused save shows: the message (empty for arrival code 5: the user
// already answered No) and the objectName of the field that gets the focus.
struct Refusal {
    QString message;
    QString focusField;
};

// The first applicable row of the refusal table; nullopt when accepted().
std::optional<Refusal> refusalFor(const TripCheckResult& result);

// The refusals of an arrival reading whose distance from the departure
// reading is negative or longer than a trip can be; also shown when the
// reading is typed.
QString arrivalBelowDepartureText(qint64 arrivalKm, qint64 departureKm);
QString tripTooLongText(qint64 arrivalKm, qint64 departureKm);

} // namespace entry
