/*
 * Sets up each parameterised engine test on a copy of the delivered file or on a fresh server
 * database, and provides second sessions, lock checks and single-value queries for the server
 * cases.
 */
#include "LogbookEngines.h"

#include "schema/ServerLogbookSetup.h"
#include "tests/support/WorkDir.h"

#include <QFile>

namespace testsupport {

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::File ? "File" : "Server";
}

void EngineTest::SetUp() {
    if (!onServer()) {
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("travio.mdb"));
        ASSERT_TRUE(QFile::copy(deliveredDatabase(), file));
        // Made owner-readable and owner-writable so the tests can write to the copy, whatever the
        // permissions of the delivered file are.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        connection.open(file, QStringLiteral("Lemk"));
        return;
    }
    // Ends SetUp with a skip or a failure when no server is configured, before any database is
    // created.
    TRAVIO_REQUIRE_TEST_SERVER();
    server.emplace(*testServer());
    connection.open(server->logbook());
    schema::setUpServerLogbook(connection);
}

void EngineTest::TearDown() {
    db::Connection::dropSharedHandle();
}

bool sessionWaits(db::Connection& watcher) {
    // True when at least one session of the current database is waiting for a lock.
    return watcher
               .query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE "
                                     "datname = current_database() AND wait_event_type = 'Lock'"))
               .field(0)
               .asInt() > 0;
}

namespace {

std::unique_ptr<db::Connection> sessionOfItsOwn(const db::ServerLogbook& logbook) {
    db::Connection::dropSharedHandle(); // not the first clerk's session
    auto clerk = std::make_unique<db::Connection>();
    clerk->open(logbook);
    // Dropped again so that the next connection opened does not reuse this clerk's session.
    db::Connection::dropSharedHandle();
    return clerk;
}

} // namespace

std::shared_ptr<db::Connection> WorkDirEngineTest::secondClerk() {
    return sessionOfItsOwn(server->logbook());
}

std::unique_ptr<db::Connection> EngineTest::secondClerk() {
    return sessionOfItsOwn(server->logbook());
}

QVariant EngineTest::scalar(const QString& sql, const db::Params& params) {
    db::Recordset set = connection.query(sql, params);
    // An empty result gives a null QVariant.
    return set.isEmpty() ? QVariant() : set.field(0).value();
}

} // namespace testsupport
