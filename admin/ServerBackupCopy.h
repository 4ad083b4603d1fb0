#pragma once

#include "db/Journal.h"
#include "db/OnlineBackup.h"

#include <QString>

namespace backup {

// Copies a logbook on a server into target, a new file of the same kind as
// a local logbook's backup: encrypted with password in 4 KB pages, the file
// schema (as the delivered database has it) and every row of every table,
// IDs and the journal included, read in one snapshot of the server, so that
// clerks working meanwhile never leave half a write in it. Dates are stored
// as the file stores them. Returns the journal head the copy holds. Throws
// DbError; target is then incomplete. progress counts rows.
db::journal::Head copyServerLogbookTo(db::Connection& server, const QString& target,
                                      const QString& password,
                                      const db::CopyProgress& progress = {});

} // namespace backup
