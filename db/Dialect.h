#pragma once

#include "Connection.h"

#include <QString>

// Where the file's engine and the server read the same statement
// differently and the difference is a fixed part of the statement.
namespace db {

// An ORDER BY key under which Null comes first, as the file's engine sorts
// it; the server sorts Null last unless told. column is the program's own.
inline QString nullsFirst(const Connection& connection, const QString& column) {
    return connection.isServer() ? column + QStringLiteral(" NULLS FIRST") : column;
}

} // namespace db
