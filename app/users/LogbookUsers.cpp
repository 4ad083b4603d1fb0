/*
 * Manages who may open a server logbook by querying PostgreSQL's role catalogs and calling server
 * functions named travio_…. Users are the members of the role that travio_gruppe() returns, and a
 * member may manage when its role is superuser or may create roles. add and revoke first run the
 * same refusal checks the window shows, so they refuse even when a caller skipped those checks;
 * every refusal is thrown as db::DbError. The constructor rejects any connection that is not to a
 * server.
 */
#include "LogbookUsers.h"

#include "NewUserCheck.h"
#include "db/Connection.h"
#include "db/engine/ServerPassword.h"

#include <QStringList>

namespace users {

namespace {

QString quoted(const QString& name) {
    return QStringLiteral("„%1“").arg(name);
}

} // namespace

LogbookUsers::LogbookUsers(db::Connection& connection) : m_connection(connection) {
    if (!m_connection.isServer())
        throw db::DbError(QStringLiteral(
            "Benutzer werden nur bei Fahrtenbüchern auf einem Datenbankserver verwaltet."));
}

QList<LogbookUser> LogbookUsers::list() {
    // Sorts German case-insensitively, then by the raw name, so names that differ only in case
    // keep a fixed order. The CASE yields -1 or 0, read back with asBool.
    db::Recordset rows = m_connection.query(
        // May manage: whoever the server lets create roles and grant the group.
        QStringLiteral("SELECT r.rolname::text AS name, CASE WHEN r.rolsuper OR r.rolcreaterole "
                       "THEN -1 ELSE 0 END AS verwalten FROM pg_auth_members m "
                       "JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles r ON r.oid = m.member "
                       "WHERE g.rolname = travio_gruppe() "
                       "ORDER BY r.rolname::text COLLATE german_nocase, r.rolname::text"));
    QList<LogbookUser> result;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        result.append({rows.field(QStringLiteral("name")).asString(),
                       rows.field(QStringLiteral("verwalten")).asBool()});
    return result;
}

QString LogbookUsers::currentUser() {
    // session_user is the login the connection was opened with, unaffected by SET ROLE.
    return m_connection.query(QStringLiteral("SELECT session_user::text AS name"))
        .field(QStringLiteral("name"))
        .asString();
}

bool LogbookUsers::currentUserMayManage() {
    const db::Recordset row = m_connection.query(
        QStringLiteral("SELECT CASE WHEN r.rolsuper OR r.rolcreaterole THEN -1 ELSE 0 END AS "
                       "verwalten FROM pg_roles r WHERE r.rolname = session_user"));
    // A session user missing from pg_roles yields no row and counts as not managing.
    return !row.isEmpty() && row.field(QStringLiteral("verwalten")).asBool();
}

QString LogbookUsers::managerRefusal() {
    if (currentUserMayManage())
        return {};
    QStringList managers;
    for (const LogbookUser& user : list())
        if (user.mayManage)
            managers.append(quoted(user.name));
    // With managers „chef“ and „verwaltung“ the text asks the user to turn to „chef“,
    // „verwaltung“; with no manager listed it points to the database administrator.
    const QString whom = managers.isEmpty() ? QStringLiteral("Ihren Datenbankverwalter")
                                            : managers.join(QStringLiteral(", "));
    return QStringLiteral("Sie dürfen keine Benutzer verwalten. Bitte wenden Sie sich an %1.")
        .arg(whom);
}

QString LogbookUsers::revokeRefusal(const QString& name) {
    // Checked before the right to manage, so even a manager cannot revoke their own name.
    if (name == currentUser())
        return QStringLiteral("Ihr eigenes Recht können Sie nicht entziehen. Das kann nur ein "
                              "anderer Benutzer, der Benutzer verwalten darf.");
    return managerRefusal();
}

LogbookUsers::Added LogbookUsers::add(const QString& name, const QString& password,
                                      const QString& repeated) {
    // The typed input is checked first, without a server query; only then is the right to manage
    // queried.
    const QString problem = newUserProblem(name, password, repeated);
    if (!problem.isEmpty())
        throw db::DbError(problem);
    if (const QString refusal = managerRefusal(); !refusal.isEmpty())
        throw db::DbError(refusal);
    // A name may not stand beside one that differs only in case: a clerk
    // could not tell the two logins apart.
    db::Recordset same = m_connection.query(
        QStringLiteral(
            "SELECT r.rolname::text AS name, CASE WHEN r.rolcanlogin THEN -1 ELSE 0 "
            "END AS login, CASE WHEN EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g "
            "ON g.oid = m.roleid WHERE m.member = r.oid AND g.rolname = "
            "travio_gruppe()) THEN -1 ELSE 0 END AS mitglied FROM pg_roles r "
            "WHERE r.rolname::text COLLATE german_nocase = :name "
            "ORDER BY r.rolname::text = :name DESC"),
        db::Params::named({{QStringLiteral("name"), name}}));
    if (!same.isEmpty()) {
        const QString existing = same.field(QStringLiteral("name")).asString();
        if (existing != name)
            throw db::DbError(QStringLiteral("Auf dem Server gibt es schon den Benutzer %1. "
                                             "Bitte wählen Sie einen anderen Namen.")
                                  .arg(quoted(existing)));
        if (same.field(QStringLiteral("mitglied")).asBool())
            throw db::DbError(
                QStringLiteral("%1 ist schon Benutzer dieses Fahrtenbuchs.").arg(quoted(name)));
        // A role that exists but cannot log in, such as a group role, blocks the name.
        if (!same.field(QStringLiteral("login")).asBool())
            throw db::DbError(QStringLiteral("Der Name %1 ist auf dem Server schon vergeben. "
                                             "Bitte wählen Sie einen anderen Namen.")
                                  .arg(quoted(name)));
        m_connection.exec(QStringLiteral("SELECT travio_benutzer_aufnehmen(:name)"),
                          db::Params::named({{QStringLiteral("name"), name}}));
        return Added::Admitted;
    }
    // The statement carries the verifier derived from the password, as Latin-1 text, not the
    // password itself.
    m_connection.exec(
        QStringLiteral("SELECT travio_benutzer_anlegen(:name, :verifier)"),
        db::Params::named(
            {{QStringLiteral("name"), name},
             {QStringLiteral("verifier"),
              QString::fromLatin1(db::engine::serverPasswordVerifier(m_connection, password))}}));
    return Added::Created;
}

void LogbookUsers::revoke(const QString& name) {
    if (const QString refusal = revokeRefusal(name); !refusal.isEmpty())
        throw db::DbError(refusal);
    m_connection.exec(QStringLiteral("SELECT travio_benutzer_entziehen(:name)"),
                      db::Params::named({{QStringLiteral("name"), name}}));
}

} // namespace users
