#pragma once

#include "tests/support/LogbookEngines.h"
#include "tests/support/WorkDir.h"

#include <QByteArray>

namespace testsupport {

// A working-directory fixture (WorkDirTest or one derived from it) whose
// logbook is the encrypted file or a fresh logbook on the test server, as
// the parameter says; instantiate with TRAVIO_ON_BOTH_ENGINES. Without a
// test server the server cases skip with a note (fail under CI).
template <class WorkDirFixture>
class OnEngine : public WorkDirFixture, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override {
        if (onServer() && !testServer()) {
            if (missingTestServerFails())
                GTEST_FAIL() << missingTestServerNote().toStdString();
            GTEST_SKIP() << missingTestServerNote().toStdString();
        }
        // The working directory opens its logbook where this variable says.
        const QByteArray before = qgetenv(kEngineVariable);
        qputenv(kEngineVariable, onServer() ? "server" : "file");
        WorkDirFixture::SetUp();
        if (before.isNull())
            qunsetenv(kEngineVariable);
        else
            qputenv(kEngineVariable, before);
        m_setUp = true;
    }
    void TearDown() override {
        if (m_setUp)
            WorkDirFixture::TearDown();
    }

    bool onServer() const { return GetParam() == Engine::Server; }

private:
    static constexpr const char* kEngineVariable = "TRAVIO_TEST_ENGINE";
    bool m_setUp = false;
};

using CardEngineTest = OnEngine<WorkDirTest>;

} // namespace testsupport
