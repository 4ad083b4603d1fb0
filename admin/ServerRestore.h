#pragma once

#include "BackupCopy.h"

namespace db {
class Connection;
}

namespace backup {

// Replaces every row of the logbook on server with the rows of the backup
// source, after the checks a restore makes of a backup (it opens with the
// password, is sound and a logbook, and its journal's chain verifies): all
// in one transaction that holds every table of the logbook, so that other
// clerks wait and either all rows are replaced or none. The identities
// continue above the restored IDs, and the journal records the restore.
// Only the owner of the logbook's tables may do it. Throws BackupError; the
// server logbook is then as it was.
void restoreServerLogbook(const QString& source, db::Connection& server, const QString& password,
                          const Progress& progress = {});

} // namespace backup
