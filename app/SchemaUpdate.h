#pragma once

#include "JournalStart.h"
#include "db/Connection.h"
#include "schema/WaitingRawTrips.h"

#include <QString>

// A database written by an earlier version of the program gets what it lacks
// of the current schema when it is opened (OpenDatabase).

// Raw trips waiting to be entered, as the index of their statements states it.
inline const QString kWaitingRawTripCondition =
    QString::fromLatin1(schema::kWaitingRawTripCondition);

// The table that holds the number of waiting raw trips per vehicle key,
// kept by triggers on T_basis.
inline const QString kWaitingCountTable = QString::fromLatin1(schema::kWaitingCountTable);
// Its trigger on new raw trips, which a bulk insert sets aside (WaitingCountPause).
inline const QString kWaitingCountInsertTrigger =
    QString::fromLatin1(schema::kWaitingCountInsertTrigger);

// Creates what databases of earlier versions lack: the journal (see
// JournalStart.h), the index of the waiting
// raw trips, and the table of their counts with its triggers, filled from
// the raw trips stored so far. What cannot be created (a read-only file) is
// left out: the program then works as before, only slower, and the next open
// tries again. True when the counts are kept, so that they can be read.
// The journal's first records report their progress.
bool UpdateSchema(db::Connection& connection, const JournalStartProgress& journalProgress = {});
