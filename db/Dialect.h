#pragma once

#include "Connection.h"

#include <QString>

namespace db {

// Where the two engines read the same statement differently and the
// difference is a fixed part of it, it lives here, so that callers stay
// engine-blind.

// An ORDER BY key under which Null comes first, as the file's engine sorts
// it; the server sorts Null last unless told. column is the program's own.
inline QString nullsFirst(const Connection& connection, const QString& column) {
    return connection.isServer() ? column + QStringLiteral(" NULLS FIRST") : column;
}

} // namespace db
