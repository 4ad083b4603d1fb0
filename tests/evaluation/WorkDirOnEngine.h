#pragma once

#include "app/global.h"
#include "schema/ServerLogbookSetup.h"
#include "tests/support/LogbookEngines.h"
#include "tests/support/WorkDir.h"

#include <gtest/gtest.h>
#include <memory>

namespace evaltest {

// A test's working directory whose logbook (gConnection) lives on the engine
// the test is instantiated for: the delivered file, or a fresh logbook on the
// test server. Without a test server the server cases skip with a note, or
// fail under CI.
class WorkDirOnEngine : public testsupport::WorkDirTest,
                        public ::testing::WithParamInterface<testsupport::Engine> {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        if (HasFatalFailure() || IsSkipped() || GetParam() != testsupport::Engine::Server ||
            gConnection->isServer())
            return;
        const std::optional<db::ServerLogbook> logbook = testsupport::testServer();
        if (!logbook) {
            if (testsupport::missingTestServerFails())
                GTEST_FAIL() << testsupport::missingTestServerNote().toStdString();
            GTEST_SKIP() << testsupport::missingTestServerNote().toStdString();
        }
        server.emplace(*logbook);
        auto connection = std::make_shared<db::Connection>();
        connection->open(server->logbook());
        schema::setUpServerLogbook(*connection);
        gWaitingCountKept = true;
        gConnection = std::move(connection);
    }
};

} // namespace evaltest
