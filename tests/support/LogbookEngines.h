#pragma once

#include "db/Connection.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/WorkDir.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

// Where a test's logbook lives: the encrypted file or a database on the test
// server. Store-level tests run against both through one fixture.
enum class Engine { File, Server };

std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// A fresh logbook (the delivered database, or an empty server database set
// up with the schema and fixed rows) opened on `connection`. Without a test
// server the server cases skip with a note, or fail under CI.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool onServer() const { return GetParam() == Engine::Server; }
    // Another clerk's own connection to the same server logbook.
    std::unique_ptr<db::Connection> secondClerk();
    // The first column of the first row.
    QVariant scalar(const QString& sql, const db::Params& params = {});

    std::optional<ServerTestDatabase> server;
    QTemporaryDir dir;
    db::Connection connection;
};

// Whether a session of the watcher's server database waits for a lock that
// another session holds (a row, a unique name, the journal's head).
bool sessionWaits(db::Connection& watcher);

// A working-directory fixture (WorkDirTest or one derived from it) whose
// logbook (gConnection) is the delivered file or a fresh server logbook, by
// the test's parameter: the store and window tests of the program run on
// both engines with TRAVIO_ON_BOTH_ENGINES.
template <class WorkDirFixture>
class OnEngine : public WorkDirFixture, public ::testing::WithParamInterface<Engine> {
protected:
    bool logbookOnServer() const override {
        return onServer() || WorkDirFixture::logbookOnServer();
    }
    bool onServer() const { return this->GetParam() == Engine::Server; }
};

class WorkDirEngineTest : public OnEngine<WorkDirTest> {
protected:
    // Another clerk's own session on the same server logbook.
    std::shared_ptr<db::Connection> secondClerk();
};

} // namespace testsupport

#define TRAVIO_ON_BOTH_ENGINES(fixture)                                                            \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, fixture,                                                                          \
        ::testing::Values(::testsupport::Engine::File, ::testsupport::Engine::Server),             \
        ::testsupport::engineName)

// For what only a shared logbook has: two clerks at once, holds, rights.
#define TRAVIO_ON_SERVER_ONLY(fixture)                                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, fixture, ::testing::Values(::testsupport::Engine::Server),   \
                             ::testsupport::engineName)
