/*
 * Gives each test its own server logbook and removes it afterwards. SetUp opens a superuser
 * session and emplaces the test database. It hands the database over to an administrator role
 * named after it, logs in as that role and sets the logbook up through that connection. Every role
 * name comes from roleName, so TearDown can drop all of them by prefix, together with the
 * logbook's group. loginAs drops the shared handle before each open so that every call gets a
 * session of its own, and loginError turns a failed login into its DbError message.
 */
#include "OfficeServer.h"

#include "schema/ServerLogbookSetup.h"

namespace testsupport {

void OfficeServerTest::SetUp() {
    TRAVIO_REQUIRE_TEST_SERVER();
    superuser.open(*testServer());
    // The session an earlier open left to share is dropped before the test database is made.
    db::Connection::dropSharedHandle();
    m_office.emplace(*testServer());
    // The name is kept apart from m_office because TearDown still needs it after m_office is
    // reset.
    m_database = m_office->logbook().database;
    adminName = roleName(QStringLiteral("verwalter"));
    m_office->handOverTo(adminName, kAdminPassword, true);
    admin = loginAs(adminName, kAdminPassword);
    schema::setUpServerLogbook(*admin);
}

void OfficeServerTest::TearDown() {
    // SetUp may have skipped before m_office was emplaced; then there is nothing to drop.
    if (!m_office)
        return;
    // The admin connection and the shared handle go first, so no session of the test remains when
    // m_office is reset.
    admin.reset();
    db::Connection::dropSharedHandle();
    m_office.reset();
    // The test's users and the logbook's group; the database that held
    // their rights is gone.
    superuser.query("SELECT set_config('travio.prefix', ?, false), "
                    "set_config('travio.database', ?, false)",
                    {roleName({}), m_database});
    // A DO block takes no parameters, so the query above passes the prefix and database name in as
    // settings. For database "t42" it drops "t42_verwalter", "t42_dora" and the group
    // "travio:t42".
    superuser.exec(R"(DO $$
DECLARE r text;
BEGIN
  FOR r IN SELECT rolname FROM pg_roles
           WHERE starts_with(rolname, current_setting('travio.prefix'))
              OR rolname = 'travio:' || current_setting('travio.database') LOOP
    EXECUTE format('DROP ROLE %I', r);
  END LOOP;
END $$)");
}

QString OfficeServerTest::roleName(const QString& suffix) const {
    // With m_database "t42", roleName("verwalter") is "t42_verwalter" and roleName({}) is "t42_",
    // the prefix TearDown drops by.
    return m_database + QLatin1Char('_') + suffix;
}

std::shared_ptr<db::Connection> OfficeServerTest::loginAs(const QString& user,
                                                          const QString& password) const {
    // A copy of the office's logbook settings in which only user and password are replaced.
    db::ServerLogbook logbook = m_office->logbook();
    logbook.user = user;
    logbook.password = password;
    // A login of its own, never the session an earlier open left to share.
    db::Connection::dropSharedHandle();
    auto connection = std::make_shared<db::Connection>();
    connection->open(logbook);
    return connection;
}

QString OfficeServerTest::loginError(const QString& user, const QString& password) const {
    try {
        // The connection is thrown away; all that matters is whether open throws.
        loginAs(user, password);
    } catch (const db::DbError& error) {
        return error.message();
    }
    return {};
}

} // namespace testsupport
