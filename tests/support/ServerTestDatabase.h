#pragma once

#include "db/Connection.h"
#include "db/ServerLogbook.h"

#include <QString>
#include <optional>

namespace testsupport {

// The test server that scripts/test-server.sh starts, as its environment
// variables name it (TRAVIO_TEST_PG_HOST, _PORT, _USER, _PASSWORD);
// nullopt when they are not set.
std::optional<db::ServerLogbook> testServer();

// Why a test that needs the server cannot run: empty when it can. Under CI
// (the variable CI is set) or with every logbook on the server
// (TRAVIO_TEST_ENGINE=server) a missing server is a failure, else a skip.
QString missingTestServerNote();
bool missingTestServerFails();

// In a fixture's SetUp: ends it when there is no test server, with a
// failure or a skip as above.
#define TRAVIO_REQUIRE_TEST_SERVER()                                                               \
    do {                                                                                           \
        if (!::testsupport::testServer()) {                                                        \
            if (::testsupport::missingTestServerFails())                                           \
                GTEST_FAIL() << ::testsupport::missingTestServerNote().toStdString();              \
            GTEST_SKIP() << ::testsupport::missingTestServerNote().toStdString();                  \
        }                                                                                          \
    } while (false)

// A database of its own on the test server for one test, dropped at the end
// (connections still on it included).
class ServerTestDatabase {
public:
    explicit ServerTestDatabase(const db::ServerLogbook& server);
    ~ServerTestDatabase();
    ServerTestDatabase(const ServerTestDatabase&) = delete;
    ServerTestDatabase& operator=(const ServerTestDatabase&) = delete;

    // The logbook in that database, as the test server's superuser.
    const db::ServerLogbook& logbook() const { return m_logbook; }
    // Makes a new login role the owner of the database, as an office's
    // administrator is; with mayAddUsers it may create the clerks' roles.
    // The caller drops the role once the database is gone.
    void handOverTo(const QString& role, const QString& password, bool mayAddUsers);

private:
    db::Connection m_admin;
    db::ServerLogbook m_logbook;
};

} // namespace testsupport
