#pragma once

#include "db/Connection.h"

// Standard trips (T_STAMMFAHRTEN): recurring trips offered for quick entry,
// written by the trip entry and by the evaluation.
// A standard trip has no key of its own; two rows equal in all six columns
// are duplicates, which every writer avoids with StammfahrtVorhanden.
struct StandardTrip {
    int start = 0;       // T_Orte.ID of the start place
    int destination = 0; // T_Orte.ID of the destination
    int distance = 0;    // distance driven
    int purpose = 0;     // T_Zweck.ID
    int category = 0;    // T_Kategorie.ID
    int kind = 0;        // T_ART.ID 1 to 4
};

// True if T_STAMMFAHRTEN holds a row equal to trip in all six columns.
bool StammfahrtVorhanden(db::Connection& connection, const StandardTrip& trip);

// Inserts the row as it stands (no duplicate test).
void insertStandardTrip(db::Connection& connection, const StandardTrip& trip);
