#include "SchemaUpdate.h"

void AddMissingIndexes(db::Connection& connection) {
    // Written as in schema/travio.sql, so that the stored definition is the same.
    static const QString waiting =
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_basis_waiting ON T_basis (KFZid, "
                       "bearbeitet, Startzeit, ID, Art)\n  WHERE ") +
        kWaitingRawTripCondition;
    try {
        connection.exec(waiting);
    } catch (const db::DbError&) {
    }
}
