#pragma once

#include "entry/TripCheck.h"

#include "db/Connection.h"
#include "platform/UserDialogs.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The save of the trip entry window (btSchliessenSpeichernClick while its
// caption reads "Speichern"): checks the fields, turns the names into list
// IDs (new names are added even when the save is then refused), writes the
// logbook entry, marks the raw trip processed and stores the optional
// standard trip, all three in one transaction. Messages, the long-trip
// question and the beeps go through UserDialogs. Reloading the window after a
// save (Reload, StammfahrtenLesen, SGfuellen) is left to the window.
namespace entry {

// The raw trip of the current StringGrid1 row (card mode).
struct RawTripRef {
    qint64 id = 0;       // T_basis.ID
    int startKm = 0;     // Startkm (column 1, "Start-km")
    QDateTime startTime; // Startzeit (column 0)
};

// Everything the save reads from TF_Eingabe.
struct TripSnapshot {
    TripFields fields;                 // EAbfahrt, Kalender, EAnkunft(+enabled), cbVon, Cbnach,
                                       // EkmStand, Ekm, Cbzweck, RGFahrtart, gCardMode
    QString category;                  // CbKategorie text
    QString driver;                    // CbFahrer text
    QString remark;                    // MBemerkungen text (may hold many lines)
    bool standardTrip = false;         // cbxStammfahrt checked
    std::optional<RawTripRef> rawTrip; // card mode: the current raw trip; none when the
                                       // grid holds no raw trip
    QDateTime lastArrival;             // gLastArrival as a date-time
    int referenceKm = 0;               // sgLFahrt cell 4
    int vehicleId = 0;                 // gCurrentVehicleID
};

// Card mode without a raw trip in the grid: nothing to save.
inline const QString kNoRawTripSelected =
    QStringLiteral("Es ist keine Fahrt von der Speicherkarte ausgewählt. "
                   "Bitte wählen Sie eine Fahrt aus der Liste der unbearbeiteten Fahrten.");
// The raw trip was completed meanwhile (by another clerk of a shared
// logbook, or by a save before this one); the form keeps what was typed.
inline const QString kRawTripProcessedMeanwhile =
    QStringLiteral("Diese Fahrt wurde inzwischen bearbeitet.");

struct SaveOutcome {
    bool saved = false;
    // Refused: objectName of the field to focus (EAbfahrt, EAnkunft, cbVon,
    // Cbnach, EkmStand, Cbzweck), or empty to leave the focus where it is.
    QString focusField;
    qint64 entryId = 0; // T_vemo.ID of the saved entry
};

// Reads tFahrt and V from T_Optionen, checks, adds missing names, and on
// success writes in one transaction. A refused save has beeped and shown its
// message (none for a declined long trip) and written nothing but new names.
// DbError propagates (nothing of the transaction stays then).
SaveOutcome saveTrip(db::Connection& connection, platform::UserDialogs& dialogs,
                     const TripSnapshot& snapshot);

} // namespace entry
