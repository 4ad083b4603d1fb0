#pragma once

#include "db/Connection.h"

#include <functional>

// A database without a journal (the delivered one, one of an earlier
// version, a restored old backup) gets one at its first open: the journal's
// table and the recording time of the logbook entries, the schema version,
// and a starting record for every vehicle, logbook entry and raw trip it
// holds, all in one transaction. Nothing happens to a database that has it.

// Records written so far of all to write.
using JournalStartProgress = std::function<void(qint64 done, qint64 total)>;

// True when the journal was created now. Throws DbError (the file is then
// as it was).
bool StartJournal(db::Connection& connection, const JournalStartProgress& progress = {});
