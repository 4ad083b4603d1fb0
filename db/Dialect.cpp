#include "Dialect.h"

#include "Connection.h"

namespace db::dialect {

namespace {

// The server's transaction-scoped advisory lock that card imports share; a
// fixed key of their own, apart from any other lock of the program.
constexpr qint64 kCardImportLock = 0x7472766943617264; // "trvICard"

} // namespace

void serializeCardImports(Connection& connection) {
    if (!connection.isServer())
        return;
    connection.query(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kCardImportLock});
}

} // namespace db::dialect
