#pragma once

#include <QByteArray>
#include <QString>

namespace db {
class Connection;
}

namespace db::engine {

// The SCRAM-SHA-256 verifier of a password, computed here, so that a new
// user's password never leaves the program, not even inside a statement or
// the server's log. Throws DbError when the connection is not to a server.
QByteArray serverPasswordVerifier(Connection& connection, const QString& password);

} // namespace db::engine
