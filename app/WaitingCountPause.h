#pragma once

#include "db/Connection.h"

#include <QSet>
#include <QString>
#include <optional>

// Storing a whole card row by row through the insert trigger of the waiting
// counts costs two count updates and a statement journal per row, which on
// the encrypted file makes a full card many times slower. Inside its own
// transaction a bulk insert therefore sets that trigger aside, names the
// vehicle keys it wrote, and finish() counts their waiting trips once and
// puts the trigger back in its stored form. A rollback at any point undoes
// the whole, trigger included, since schema changes are transactional.
// On a logbook on a server, whose imports take turns, it sets the counting
// aside for its transaction alone and adds the waiting trips of the rows
// written meanwhile at finish(); other clerks' saves keep counting.
class WaitingCountPause {
public:
    // Must be called inside a transaction of the connection.
    explicit WaitingCountPause(db::Connection& connection);
    WaitingCountPause(const WaitingCountPause&) = delete;
    WaitingCountPause& operator=(const WaitingCountPause&) = delete;

    void wrote(const QString& vehicleKey);
    // Counts again and restores the trigger; call before the commit.
    void finish();

private:
    db::Connection& m_connection;
    QString m_trigger; // its stored definition; empty if there is none to set aside
    QSet<QString> m_keys;
    std::optional<qint64> m_serverRowsAbove; // the highest raw trip key before, on a server
};
