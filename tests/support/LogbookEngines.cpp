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
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        connection.open(file, QStringLiteral("Lemk"));
        return;
    }
    TRAVIO_REQUIRE_TEST_SERVER();
    server.emplace(*testServer());
    connection.open(server->logbook());
    schema::setUpServerLogbook(connection);
}

void EngineTest::TearDown() {
    db::Connection::dropSharedHandle();
}

bool sessionWaits(db::Connection& watcher) {
    return watcher
               .query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE "
                                     "datname = current_database() AND wait_event_type = 'Lock'"))
               .field(0)
               .asInt() > 0;
}

std::shared_ptr<db::Connection> WorkDirEngineTest::secondClerk() {
    db::Connection::dropSharedHandle(); // a session of its own, not the first clerk's
    auto clerk = std::make_shared<db::Connection>();
    clerk->open(server->logbook());
    db::Connection::dropSharedHandle();
    return clerk;
}

std::unique_ptr<db::Connection> EngineTest::secondClerk() {
    db::Connection::dropSharedHandle(); // a session of its own, not the first clerk's
    auto clerk = std::make_unique<db::Connection>();
    clerk->open(server->logbook());
    db::Connection::dropSharedHandle();
    return clerk;
}

QVariant EngineTest::scalar(const QString& sql, const db::Params& params) {
    db::Recordset set = connection.query(sql, params);
    return set.isEmpty() ? QVariant() : set.field(0).value();
}

} // namespace testsupport
