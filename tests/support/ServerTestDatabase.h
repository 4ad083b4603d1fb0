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
// (the variable CI is set) a missing server is a failure, locally a skip.
QString missingTestServerNote();
bool missingTestServerFails();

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

private:
    db::Connection m_admin;
    db::ServerLogbook m_logbook;
};

} // namespace testsupport
