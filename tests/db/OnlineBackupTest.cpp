/*
 * Tests db::copyDatabaseTo and db::quickCheckCopy. copyDatabaseTo copies the database open in a
 * connection into a new file and returns the page size it wrote. quickCheckCopy checks such a copy
 * with a password and a page size, and gives an empty optional when the copy passes. Every test
 * writes its copy to the same ".part" path in the WorkDirTest directory. The lock on the work
 * database is observed from outside through secondprocess::isLockedForOthers.
 */
#include "db/OnlineBackup.h"
#include "SecondProcess.h"
#include "app/global.h"
#include "db/Connection.h"
#include "db/FileCheck.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/WorkDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("Lemk");

class OnlineBackupTest : public testsupport::WorkDirTest {
protected:
    QString copy() const { return path("kopie.sav.part"); }
};

TEST_F(OnlineBackupTest, CopiesTheOpenDatabaseThroughItsConnectionAndKeepsTheLock) {
    gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Gänsemarkt"});
    const QString database = DatabasePath();
    // This is the precondition that makes the check after the copy meaningful: the test's own open
    // connection already holds the lock another process would see.
    ASSERT_TRUE(secondprocess::isLockedForOthers(database));

    std::vector<std::pair<qint64, qint64>> steps;
    // The callback records every (done, total) progress pair so the final pair can be compared
    // with the written file.
    const int pageSize =
        db::copyDatabaseTo(*gConnection, copy(), kPassword,
                           [&](qint64 done, qint64 total) { steps.emplace_back(done, total); });
    // A byte copy by path would have let the second process in here.
    EXPECT_TRUE(secondprocess::isLockedForOthers(database));
    EXPECT_EQ(pageSize, gConnection->pageSize());

    EXPECT_EQ(countIn(copy(), "SELECT count(*) FROM T_Orte WHERE Bezeichnung = 'Gänsemarkt'"), 1);
    EXPECT_EQ(countIn(copy(), "SELECT count(*) FROM T_vemo"), rowCount("T_vemo"));
    // Read with a password other than kPassword, the copy yields no count, so the copy is
    // encrypted with the password it was given.
    EXPECT_EQ(countIn(copy(), "SELECT count(*) FROM T_Orte", "anders"), std::nullopt);
    EXPECT_EQ(db::quickCheckCopy(copy(), kPassword, pageSize), std::nullopt);

    ASSERT_FALSE(steps.empty());
    // The last progress report equals the copy's size on disk and its own total, so progress ends
    // complete.
    EXPECT_EQ(steps.back().first, QFile(copy()).size());
    EXPECT_EQ(steps.back().first, steps.back().second);

    // The probe itself sees a free file: the lock it reported was this process's.
    gConnection = std::make_shared<db::Connection>();
    // Only after the global connection is replaced and the shared handle dropped is this process's
    // lock gone; the probe then reports the file free.
    db::Connection::dropSharedHandle();
    EXPECT_FALSE(secondprocess::isLockedForOthers(database));
}

TEST_F(OnlineBackupTest, FileWithOneKilobytePagesIsCopiedWithItsPageSize) {
    const QString small = path("klein.mdb");
    // Builds a file with 1024-byte cipher pages and 5000 rows of 100-digit text, so the copy spans
    // many pages.
    ASSERT_TRUE(execIn(small, "PRAGMA cipher_page_size = 1024; CREATE TABLE t (a);"
                              "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                              "WHERE x<5000) INSERT INTO t SELECT printf('%0100d', x) FROM c;"));
    db::Connection connection;
    connection.open(small, kPassword);
    EXPECT_EQ(db::copyDatabaseTo(connection, copy(), kPassword), 1024);
    EXPECT_EQ(db::quickCheckCopy(copy(), kPassword, 1024), std::nullopt);
    EXPECT_EQ(countIn(copy(), "SELECT count(*) FROM t"), 5000);
    // The same copy checked as 4096-byte pages fails, so the check depends on the page size passed
    // in.
    EXPECT_NE(db::quickCheckCopy(copy(), kPassword, 4096), std::nullopt);
    db::Connection::dropSharedHandle();
}

TEST_F(OnlineBackupTest, RefusesAnOpenWriteAndAnExistingTarget) {
    {
        db::Transaction write(*gConnection);
        gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"halb"});
        // An open transaction with an uncommitted insert makes the copy throw instead of copying
        // half-written data.
        EXPECT_THROW(db::copyDatabaseTo(*gConnection, copy(), kPassword), db::DbError);
    }
    QFile existing(copy());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("fremd");
    existing.close();
    EXPECT_THROW(db::copyDatabaseTo(*gConnection, copy(), kPassword), db::DbError);
    // A target that already exists is refused and left as it was: its five bytes are still there.
    EXPECT_EQ(QFile(copy()).size(), 5);
}

TEST_F(OnlineBackupTest, QuickCheckFindsADamagedPage) {
    const int pageSize = db::copyDatabaseTo(*gConnection, copy(), kPassword);
    QFile file(copy());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() / 2));
    // Overwrites 64 bytes in the middle of the copy, inside one page, so that page no longer
    // authenticates under the key.
    ASSERT_EQ(file.write(QByteArray(64, '\x5a')), 64);
    file.close();
    const auto fault = db::quickCheckCopy(copy(), kPassword, pageSize);
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->startsWith("Die Datei ist beschädigt.")) << fault->toStdString();
}

} // namespace
