#pragma once

#include "db/Connection.h"
#include "tests/support/ServerTestDatabase.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace testsupport {

// An office's server logbook as the README sets one up: a login role that
// may create roles owns an empty database and sets the logbook up in it.
// Every role a test makes is named after the test's database and dropped at
// the end, so that tests running at once never share a role.
class OfficeServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A role name of this test's own.
    QString roleName(const QString& suffix) const;
    // A new connection to the logbook as that user.
    std::shared_ptr<db::Connection> loginAs(const QString& user, const QString& password) const;
    // The DbError message of logging in as that user; empty when it works.
    QString loginError(const QString& user, const QString& password) const;

    static inline const QString kAdminPassword = QStringLiteral("Verwalter-Kennwort 1");
    QString adminName;
    std::shared_ptr<db::Connection> admin;
    db::Connection superuser; // of the test server, outside the logbook

private:
    std::optional<ServerTestDatabase> m_office;
    QString m_database;
};

} // namespace testsupport
