#pragma once

#include "db/Params.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ServerTestDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// Path of the delivered database built by this build.
QString deliveredDatabase();

// A test's own working directory holding a fresh copy of the delivered
// database. The process's current directory moves there for the test's
// lifetime; gWorkDir points at it and gConnection is open on it.
class WorkDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Whether the test's logbook lives on the test server rather than in the
    // file (TRAVIO_TEST_ENGINE=server, or the engine a test runs on).
    virtual bool logbookOnServer() const;

    QString path(const QString& name) const { return testDir.filePath(name); }
    // Runs a statement on gConnection and returns the first column of the first row.
    QVariant scalar(const QString& sql, const db::Params& params = {});
    // Number of rows of one of the program's tables.
    int rowCount(const QString& table);
    // ID of the row of a name list (T_Orte, T_Zweck, T_Kategorie, T_Fahrer)
    // whose Bezeichnung is name; 0 when there is none.
    int idOfName(const QString& table, const QString& name);

    QTemporaryDir testDir;
    // Set when the test's logbook lives on the test server (TRAVIO_TEST_ENGINE=server).
    std::optional<ServerTestDatabase> server;
    platform::ScriptedDialogs dialogs;
    platform::FakeClock clock;

private:
    QString m_previousDir;
};

} // namespace testsupport
