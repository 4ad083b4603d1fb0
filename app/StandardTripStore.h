#pragma once

#include "db/Connection.h"

// Standard trips (T_STAMMFAHRTEN): recurring trips offered for quick entry,
// written by the trip entry and by the evaluation.
// A standard trip has no key of its own; two rows equal in all six columns
// are duplicates, which every writer avoids with StammfahrtVorhanden.
struct StandardTrip {
    int von = 0;       // T_Orte.ID of the start place
    int nach = 0;      // T_Orte.ID of the destination
    int km = 0;        // distance driven
    int zweck = 0;     // T_Zweck.ID
    int kategorie = 0; // T_Kategorie.ID
    int art = 0;       // T_ART.ID 1 to 4
};

// True if T_STAMMFAHRTEN holds a row equal to trip in all six columns.
bool StammfahrtVorhanden(db::Connection& connection, const StandardTrip& trip);

// Inserts the row as it stands (no duplicate test).
void insertStandardTrip(db::Connection& connection, const StandardTrip& trip);
