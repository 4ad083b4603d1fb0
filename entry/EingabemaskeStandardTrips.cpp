// The trip entry window's shortcuts: the return trip and the standard trips.
#include "Eingabemaske.h"

#include "entry/EingabemaskeShared.h"
#include "entry/FieldRules.h"
#include "entry/TripCheck.h"

#include "app/global.h"
#include "db/DateTimeText.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

using namespace eingabemaske;
using entry::kDefaultCategory;
using entry::kNoInformation;

namespace {

// A name box never gets an empty name by code: saving it would add an
// unnamed row to its list.
QString orDefault(const QString& name, const QString& defaultName) {
    // Falls back only when the name is empty; a name made of blanks is kept as it stands.
    return name.isEmpty() ? defaultName : name;
}

} // namespace

// Fills the form with the way back from the last logbook entry. It does nothing without an entry,
// or when the last entry is the opening entry, since that records no trip to drive back.
void TF_Eingabe::BtRueckfahrtClick() {
    const auto& last = FLastEntries.last;
    if (!last || last->isOpeningEntry())
        return;
    // The destination comes from cell 1 of the last trip's grid line, and the purpose from cell 3.
    Cbnach->setEditText(orDefault(lastTripCell(1), kNoInformation));
    // The return trip is assumed as long as the last one: its length is the last arrival reading
    // minus the one before. For example, readings 1000 and then 1040 give 40 km and an arrival
    // reading of 1080. With only one entry the distance is 0 and the reading stays at 1040.
    const int distance =
        FLastEntries.previous ? last->arrivalKm - FLastEntries.previous->arrivalKm : 0;
    setFieldText(EkmStand, entry::formatKmStand(last->arrivalKm + distance));
    setFieldText(Ekm, entry::formatKm(distance));
    Cbzweck->setEditText(orDefault(lastTripCell(3), kNoInformation));
    CbKategorie->setEditText(orDefault(last->categoryName, kDefaultCategory));
    CbFahrer->setEditText(orDefault(last->driverName, kNoInformation));
    // The logbook stores the kind as RGFahrtart index + 1.
    setKindIndex(last->kind - 1);
    const QDate arrival = last->arrival.date();
    // An entry without a date gets today. An older date is raised to kEarliestDate, because the
    // calendar cannot select anything before it.
    Kalender->setSelectedDate(arrival == db::datetext::noDate() ? FClock.today()
                                                                : std::max(arrival, kEarliestDate));
    EAbfahrt->setFocus(Qt::OtherFocusReason);
}

// --- standard trips ---

void TF_Eingabe::StammfahrtenLesen(int) {
    // The grid and FStandardTrips are emptied first, so an unknown start place or an empty result
    // leaves no stale lines behind.
    sgStammfahrten->setRowCount(0);
    FStandardTrips.clear();
    std::optional<int> from;
    // The kNoInformation entry means no filter: every standard trip is listed.
    if (cbVon->currentText() != kNoInformation) {
        // The lookup needs the exact place name. A typed name that matches no place beeps and
        // leaves the grid empty.
        from = entry::placeIdOfName(*gConnection, cbVon->currentText());
        if (!from) {
            FDialogs.beep();
            return;
        }
    }
    FStandardTrips = entry::readStandardTrips(*gConnection, from);
    sgStammfahrten->setRowCount(int(FStandardTrips.size()));
    for (int r = 0; r < int(FStandardTrips.size()); ++r) {
        const entry::StandardTripRow& trip = FStandardTrips[size_t(r)];
        const QString cells[] = {trip.startName, trip.destinationName, trip.purposeName,
                                 trip.kindAbbreviation};
        // The four columns are start, destination, purpose and kind abbreviation. Distance and
        // category are not shown, but the row's own record still holds them.
        for (int c = 0; c < 4; ++c)
            sgStammfahrten->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The beep is the only sign that nothing was found; no message is shown.
    if (FStandardTrips.empty())
        FDialogs.beep();
}

void TF_Eingabe::StammfahrtUebernehmen() {
    // Grid lines and FStandardTrips share their index, because StammfahrtenLesen fills both in the
    // same order.
    const int row = sgStammfahrten->currentRow();
    if (row < 0 || row >= int(FStandardTrips.size()))
        return;
    // The grid line stands for one row of the table, so two standard trips
    // that show alike are still told apart by distance and category.
    const entry::StandardTripRow trip = FStandardTrips[size_t(row)];
    // In card mode the start place and the readings come from the raw trip, so the standard trip
    // leaves them alone. In manual mode the arrival reading is the reference reading plus the
    // trip's distance, for example 52310 + 18 = 52328.
    if (!FCardMode) {
        cbVon->setEditText(trip.startName);
        setFieldText(Ekm, entry::formatKm(trip.distance));
        setFieldText(EkmStand, entry::formatKmStand(referenceKm() + trip.distance));
    }
    Cbnach->setEditText(orDefault(trip.destinationName, kNoInformation));
    Cbzweck->setEditText(orDefault(trip.purposeName, kNoInformation));
    CbKategorie->setEditText(orDefault(trip.categoryName, kDefaultCategory));
    // A kind outside 1..4 (0 for a Null Art) leaves the kind buttons as they are.
    if (trip.kind >= 1 && trip.kind <= 4)
        setKindIndex(trip.kind - 1);
    // Moves the focus to the arrival time, or to the destination when the arrival field is locked.
    markChanged();
    (EAnkunft->isEnabled() ? static_cast<QWidget*>(EAnkunft) : Cbnach)
        ->setFocus(Qt::OtherFocusReason);
}
