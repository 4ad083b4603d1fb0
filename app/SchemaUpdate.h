#pragma once

#include "db/Connection.h"

#include <QString>

// A database written by an earlier version of the program gets what it lacks
// of the current schema when it is opened (OpenDatabase).

// Raw trips waiting to be entered: not processed and no marked point. This is
// the condition of the partial index IX_basis_waiting; a statement that states
// it in exactly this form (same constants, no bound values) lets the engine
// answer from that small index instead of reading every raw trip.
inline const QString kWaitingRawTripCondition =
    QStringLiteral("bearbeitet = 0 AND (Art IS NULL OR Art <> 'M')");

// The table that holds the number of waiting raw trips per vehicle key,
// kept by triggers on T_basis.
inline const QString kWaitingCountTable = QStringLiteral("T_basis_wartend");
// Its trigger on new raw trips, which a bulk insert sets aside (WaitingCountPause).
inline const QString kWaitingCountInsertTrigger = QStringLiteral("TR_basis_wartend_insert");

// Creates what databases of earlier versions lack: the index of the waiting
// raw trips, and the table of their counts with its triggers, filled from
// the raw trips stored so far. What cannot be created (a read-only file) is
// left out: the program then works as before, only slower, and the next open
// tries again. True when the counts are kept, so that they can be read.
bool UpdateSchema(db::Connection& connection);
