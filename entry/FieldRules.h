#pragma once

#include <QString>
#include <optional>

// What the trip entry window does when the user leaves a time or odometer
// field, as pure functions of the field texts. The window reads its fields,
// calls one of these and writes the returned texts back (or beeps, shows the
// error and puts the focus back).
namespace entry {

inline const QString kInputError = QStringLiteral("Fehler bei der Eingabe");

// EAbfahrtExit / EAnkunftExit: "7" -> "07:00", "7:3" -> "07:03", "  :15" ->
// "00:15"; an empty field gives the empty text (clear the field). A text
// whose hours or minutes hold anything but digits is returned unchanged, so
// the save reports it as an invalid time.
QString normaliseTimeText(const QString& text);

// kmFormat's number forms: left-justified, blank padded ("%-7d", "%-4d").
QString formatKmStand(int value); // EkmStand, 7 wide
QString formatKm(int value);      // Ekm, 4 wide

// The two odometer fields as the window holds them.
struct KmFields {
    QString arrivalKm; // EkmStand text (arrival reading)
    QString distance;  // Ekm text (distance driven)
    bool arrivalKmEnabled = true;
    bool distanceEnabled = true;
    int referenceKm = 0;               // sgLFahrt cell 4, the last entry's arrival reading
    bool cardMode = false;             // gCardMode
    std::optional<int> rawDepartureKm; // card mode: Start-km of the current raw trip, if any
};

// The outcome of an exit handler: the texts to write back into both fields
// (already rewritten as kmFormat would, where the handler ends with it), or
// an error: beep, message kInputError with error icon, focus back to
// errorField (objectName "EkmStand" or "Ekm"); the texts are then unchanged.
struct KmExitResult {
    QString arrivalKm;
    QString distance;
    bool error = false;
    QString errorField;
    QString errorText; // what the error message says; kInputError when empty
};

// Both handlers count every distance from one base: the last entry's reading
// in manual mode, the raw trip's start reading in card mode (the departure
// reading the entry stores, see departureReading).

// EkmStandExit. Also refuses (as an input error) an arrival reading whose
// distance would not fit the 4-digit distance field (negative or above 9999).
KmExitResult EkmStandExit(const KmFields& fields);

// EkmExit; the window calls it only while Ekm is enabled (it returns the texts
// unchanged when distanceEnabled is false).
KmExitResult EkmExit(const KmFields& fields);

} // namespace entry
