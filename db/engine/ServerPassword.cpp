/*
 * Computes a password's SCRAM-SHA-256 verifier with libpq on the open server connection, so the
 * verifier can be stored instead of the password. It throws when the connection has no server
 * session.
 */
#include "ServerPassword.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/engine/ServerSession.h"

#include <libpq-fe.h>

namespace db::engine {

QByteArray serverPasswordVerifier(Connection& connection, const QString& password) {
    ServerSession* session = connection.serverSession();
    if (!session)
        throw DbError(QStringLiteral("Kennwörter von Benutzern gibt es nur bei einem "
                                     "Fahrtenbuch auf einem Server."));
    // SCRAM does not salt with the user name; libpq only wants it for md5.
    char* verifier =
        PQencryptPasswordConn(session->conn(), password.toUtf8().constData(), "", "scram-sha-256");
    if (!verifier)
        throw DbError(QStringLiteral("Das Kennwort konnte nicht verschlüsselt werden: %1")
                          .arg(QString::fromUtf8(PQerrorMessage(session->conn())).trimmed()));
    // Copied into a QByteArray so that the libpq buffer can be released with PQfreemem.
    QByteArray result(verifier);
    PQfreemem(verifier);
    return result;
}

} // namespace db::engine
