/*
 * Saves one trip from the entry window's snapshot. It first sets the departure reading and refuses
 * card mode without a raw trip, then reads the limits and runs checkTrip, with the long-trip
 * question sent through UserDialogs. Names are turned into list IDs before the refusal test, so a
 * typed name is added even when the save is refused. Only an accepted trip writes the logbook row,
 * the raw trip's mark and the optional standard trip, all inside one transaction.
 */
#include "TripSaver.h"

#include "TripStore.h"
#include "app/StandardTripStore.h"

namespace entry {

namespace {

// Reads the first row of T_OPTIONEN. tFahrt becomes maxHours and V becomes maxSpeed, in the order
// of TripLimits' members.
TripLimits readLimits(db::Connection& connection) {
    db::Recordset options = connection.query(QStringLiteral("SELECT tFahrt, V FROM T_OPTIONEN"));
    return TripLimits{options["tFahrt"].asInt(), options["V"].asInt()};
}

// Every refusal beeps. An empty message, as for arrival code 5 where the user has already answered
// No, shows no box.
void refuse(platform::UserDialogs& dialogs, const QString& message) {
    dialogs.beep();
    if (!message.isEmpty())
        dialogs.message(message, platform::Icon::Error);
}

struct ListIds {
    int start = 0;
    int destination = 0;
    int purpose = 0;
    int category = 0;
    int driver = 0;
};

// Runs whatever the checks found, so that a typed name stays in its list
// even when the save is refused.
ListIds resolveNames(TripStore& store, const TripSnapshot& s, const TripCheckResult& check) {
    // Start and destination are looked up only when the check found them present, so their IDs
    // stay 0 otherwise. Purpose, category and driver are resolved whatever their text holds.
    ListIds ids;
    if (check.startPresent)
        ids.start = store.idOfName(NameList::Orte, s.fields.start);
    if (check.destinationPresent)
        ids.destination = store.idOfName(NameList::Orte, s.fields.destination);
    ids.purpose = store.idOfName(NameList::Zweck, s.fields.purpose);
    ids.category = store.idOfName(NameList::Kategorie, s.category);
    ids.driver = store.idOfName(NameList::Fahrer, s.driver);
    return ids;
}

} // namespace

SaveOutcome saveTrip(db::Connection& connection, platform::UserDialogs& dialogs,
                     const TripSnapshot& s) {
    TripFields f = s.fields;
    // Set before checkTrip, which measures the distance from it. For example, an arrival reading
    // of 12500 and a departure reading of 12380 give a distance of 120.
    f.departureKm =
        departureReading(f.cardMode, s.referenceKm,
                         s.rawTrip ? std::optional<int>(s.rawTrip->startKm) : std::nullopt);
    // Refused before the options are read or any name is added, so nothing is written and no field
    // gets the focus.
    if (f.cardMode && !s.rawTrip) {
        refuse(dialogs, kNoRawTripSelected);
        return {};
    }

    const TripLimits limits = readLimits(connection);
    const TripCheckResult check =
        checkTrip(f, s.lastArrival, limits, [&dialogs](const QString& question) {
            return dialogs.question(question, QString(), platform::Icon::Question);
        });

    TripStore store(connection);
    // Runs outside the transaction and before the refusal test, so new names stay in their lists
    // even when the save is refused.
    const ListIds ids = resolveNames(store, s, check);

    if (const std::optional<Refusal> refusal = refusalFor(check)) {
        refuse(dialogs, refusal->message);
        return SaveOutcome{false, refusal->focusField, 0};
    }

    // Turns the RGFahrtart index 0..3 into the T_ART ID 1..4; for example, Geschaeftlich (3) is
    // stored as 4.
    const int kindId = int(f.kind) + 1;
    LogbookEntry entry;
    entry.vehicleId = s.vehicleId;
    entry.departure = check.departure;
    entry.arrival = check.arrival;
    entry.departureKm = check.departureKm;
    entry.arrivalKm = check.arrivalKm;
    entry.start = ids.start;
    entry.destination = ids.destination;
    entry.kind = kindId;
    entry.purpose = ids.purpose;
    entry.category = ids.category;
    entry.driver = ids.driver;
    entry.remark = s.remark;

    bool duplicateStandardTrip = false;
    bool alreadySaved = false;
    qint64 entryId = 0;
    {
        // The entry, its raw trip's mark and the standard trip stand or fall
        // together: an entry whose raw trip stayed unprocessed would be
        // offered, and entered, a second time.
        db::Transaction transaction(connection);
        entryId = store.insertEntry(entry);
        // rawTrip is set here, because card mode without one returned above. The update only
        // touches an unprocessed row, so a raw trip that was already saved fails here, and the
        // inserted entry is discarded with the transaction.
        if (f.cardMode && !store.markRawTripProcessed(s.rawTrip->id)) {
            alreadySaved = true; // rolled back when the transaction goes out of scope
        } else {
            // A standard trip is stored only when a start name was given; the entry itself is
            // saved either way.
            if (s.standardTrip && !f.start.isEmpty()) {
                // The distance of the readings, as the entry stores it.
                const StandardTrip trip{ids.start,   ids.destination, int(check.distance),
                                        ids.purpose, ids.category,    kindId};
                duplicateStandardTrip = StammfahrtVorhanden(connection, trip);
                if (!duplicateStandardTrip)
                    insertStandardTrip(connection, trip);
            }
            transaction.commit();
        }
    }
    if (alreadySaved) {
        refuse(dialogs, kRawTripProcessedMeanwhile);
        return {};
    }
    // A standard trip that already exists only costs a beep; the entry is still saved.
    if (duplicateStandardTrip)
        dialogs.beep();
    return SaveOutcome{true, QString(), entryId};
}

} // namespace entry
