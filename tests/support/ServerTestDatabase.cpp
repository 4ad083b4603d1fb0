#include "ServerTestDatabase.h"

#include <QCoreApplication>
#include <atomic>

namespace testsupport {

std::optional<db::ServerLogbook> testServer() {
    const QByteArray host = qgetenv("TRAVIO_TEST_PG_HOST");
    const QByteArray port = qgetenv("TRAVIO_TEST_PG_PORT");
    const QByteArray user = qgetenv("TRAVIO_TEST_PG_USER");
    if (host.isEmpty() || port.isEmpty() || user.isEmpty())
        return std::nullopt;
    db::ServerLogbook server;
    server.host = QString::fromUtf8(host);
    server.port = port.toInt();
    server.database = QStringLiteral("postgres");
    server.user = QString::fromUtf8(user);
    server.password = QString::fromUtf8(qgetenv("TRAVIO_TEST_PG_PASSWORD"));
    return server;
}

QString missingTestServerNote() {
    if (testServer())
        return {};
    return QStringLiteral("no test server: source scripts/test-server.sh and run "
                          "travio_test_server_start (scripts/test.sh does it)");
}

bool missingTestServerFails() {
    return !qEnvironmentVariableIsEmpty("CI") || qgetenv("TRAVIO_TEST_ENGINE") == "server";
}

namespace {
std::atomic<int> g_databases{0};
}

ServerTestDatabase::ServerTestDatabase(const db::ServerLogbook& server) : m_logbook(server) {
    m_admin.open(server);
    // Connections opened later must not reuse the administrator's session.
    db::Connection::dropSharedHandle();
    // A name of digits and letters of our own making; the server takes no
    // bound value for the name of a database.
    m_logbook.database =
        QStringLiteral("travio_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databases);
    m_admin.exec(QStringLiteral("CREATE DATABASE %1").arg(m_logbook.database));
}

void ServerTestDatabase::handOverTo(const QString& role, const QString& password,
                                    bool mayAddUsers) {
    // Names and password go in bound and are quoted by the server.
    m_admin.query("SELECT set_config('travio.role', ?, false), "
                  "set_config('travio.password', ?, false), "
                  "set_config('travio.database', ?, false), "
                  "set_config('travio.createrole', ?, false)",
                  {role, password, m_logbook.database, mayAddUsers ? "ja" : "nein"});
    m_admin.exec(R"(DO $$ BEGIN
  EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L', current_setting('travio.role'),
                 current_setting('travio.password'));
  IF current_setting('travio.createrole') = 'ja' THEN
    EXECUTE format('ALTER ROLE %I CREATEROLE', current_setting('travio.role'));
  END IF;
  EXECUTE format('ALTER DATABASE %I OWNER TO %I', current_setting('travio.database'),
                 current_setting('travio.role'));
END $$)");
    m_admin.query("SELECT set_config('travio.password', '', false)");
}

ServerTestDatabase::~ServerTestDatabase() {
    try {
        m_admin.exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_logbook.database));
    } catch (const db::DbError&) {
        // The server removes nothing else; a leftover dies with the cluster.
    }
}

} // namespace testsupport
