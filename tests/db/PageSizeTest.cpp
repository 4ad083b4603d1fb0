// Tests that files with 1024-byte cipher pages, as were written before 4096-byte pages, still open
// and are saved, backed up, restored, refused on a wrong password and recovered from a crash
// journal. Compacting rewrites such a file with 4096-byte pages. The bare SQLCipher engine, whose
// key calls SQLITE_HAS_CODEC exposes in sqlite3.h, creates these files and measures their page
// size independently of db::Connection. SetUp releases the global connection first, so every test
// starts with no handle of this process on the work database.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "admin/BackupCopy.h"
#include "app/DBAccess.h"
#include "app/ErrorAdvice.h"
#include "app/global.h"
#include "db/Connection.h"
#include "db/FileCheck.h"
#include "kompaktor/Compactor.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const char* const kEarlier = "PRAGMA x.cipher_page_size = 1024";

// The size of the encrypted pages of a file, as the bare engine finds it:
// the one of 4096 and 1024 whose pages authenticate; 0 for neither.
int pageSizeOf(const QString& file, const QByteArray& key = "Lemk") {
    // 4096 is tried first; each size gets a fresh read-only handle, so nothing from a failed
    // attempt carries into the next.
    for (const auto& [size, pragma] : {std::pair{4096, "PRAGMA cipher_page_size = 4096"},
                                       std::pair{1024, "PRAGMA cipher_page_size = 1024"}}) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(db, key.constData(), int(key.size()));
        sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        // quick_check reads every page, so it returns SQLITE_OK only when all pages decrypt with
        // this size and key; with a wrong key both sizes fail and the function returns 0.
        const int rc = sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
        // The handle is closed before the result is looked at, so no attempt leaves the file open.
        sqlite3_close_v2(db);
        if (rc == SQLITE_OK)
            return size;
    }
    return 0;
}

// Writes target as a copy of source with other pages, through the bare
// engine, as files were written before 4 KB pages.
bool copyWithPageSize(const QString& source, const QString& target, const char* pageSizePragma) {
    // Any earlier target is removed and an empty file created in its place; the ATTACH with KEY
    // then encrypts it.
    QFile::remove(target);
    QFile(target).open(QIODevice::WriteOnly);
    sqlite3* db = openKeyedFile(source, SQLITE_OPEN_READWRITE, "Lemk");
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS x KEY ?", -1, &attach, nullptr);
    const QByteArray file = QFile::encodeName(target);
    sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, "Lemk", 4, SQLITE_STATIC);
    bool ok = sqlite3_step(attach) == SQLITE_DONE;
    sqlite3_finalize(attach);
    ok = ok && sqlite3_exec(db, pageSizePragma, nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "SELECT sqlcipher_export('x')", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "DETACH DATABASE x", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The source handle is closed whether or not the steps succeeded.
    sqlite3_close_v2(db);
    return ok;
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    // An unreadable file gives an empty array, which the crash test's comparison then treats as
    // different from the committed bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PageSizeTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        release();
    }
    static void release() {
        // Both a fresh, unopened Connection and the dropped shared handle are needed before the
        // file is free, as the online backup test's lock probe shows.
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }
    QString database() const { return path(kDatabaseFileName); }
    // The work directory's database rewritten with 1 KB pages by the bare
    // engine, as every file was written before 4 KB pages.
    void makeEarlierDatabase() {
        // The original is moved aside as neu.mdb, then rewritten under its own name with 1024-byte
        // pages; the final assert confirms the engine reads it that way.
        ASSERT_TRUE(QFile::rename(database(), path("neu.mdb")));
        ASSERT_TRUE(copyWithPageSize(path("neu.mdb"), database(), kEarlier));
        ASSERT_EQ(pageSizeOf(database()), 1024);
    }
};

TEST_F(PageSizeTest, DeliveredDatabaseHasFourKilobytePages) {
    EXPECT_EQ(pageSizeOf(testsupport::deliveredDatabase()), 4096);
}

TEST_F(PageSizeTest, EarlierFileIsListedSavedBackedUpRestoredAndCompacted) {
    makeEarlierDatabase();

    OpenDatabase();
    EXPECT_EQ(gConnection->pageSize(), 1024);
    {
        TDataBase data(clock);
        LoadVehicleArrays(data);
        ASSERT_EQ(gVehicleCount, 1);
        EXPECT_EQ(gVehicleNames.value(0), "P-TR 000, Musterfahrzeug");
        // A second vehicle is inserted to show that writing works on small pages; the backup below
        // must then hold 2 vehicles.
        data.InsertVehicle("B-AB 1, Altbestand", "01.02.2025", 1000, 0, "01.01.2002", 0, 0);
        data.CloseVehicleSets();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM T_KFZ WHERE KZuFzg = ?", {"B-AB 1, Altbestand"}).toInt(),
              1);
    // A reload reuses the handle and what was found for the file.
    OpenDatabase();
    EXPECT_EQ(gConnection->pageSize(), 1024);

    const QString backupFile = path("20250201_120000.sav");
    backup::makeBackup(*gConnection, "Lemk", backupFile);
    // A backup of a 1024-byte file passes the backup's schema probes like any other.
    EXPECT_EQ(db::checkDatabaseFile(backupFile, "Lemk", backup::schemaProbes()), std::nullopt);
    EXPECT_EQ(countIn(backupFile, "SELECT count(*) FROM T_KFZ"), 2);

    gConnection->exec("DELETE FROM T_KFZ WHERE KZuFzg = ?", {"B-AB 1, Altbestand"});
    // Restore gets release and OpenDatabase as callbacks to close the file before overwriting it
    // and reopen it after. The deletion just before makes the count of 2 prove the restore took
    // effect.
    backup::restoreDatabase(backupFile, database(), "Lemk", {&release, &OpenDatabase});
    EXPECT_EQ(scalar("SELECT count(*) FROM T_KFZ").toInt(), 2);
    // A restore copies the backup as it is: nothing converted unasked.
    EXPECT_EQ(gConnection->pageSize(), pageSizeOf(backupFile));

    release();
    // Compaction runs on the released file and rewrites it with 4096-byte pages while keeping both
    // rows; the reopen then reports 4096.
    ASSERT_TRUE(kompaktor::compactDatabase(database(), "Lemk"));
    EXPECT_EQ(pageSizeOf(database()), 4096);
    EXPECT_EQ(countIn(database(), "SELECT count(*) FROM T_KFZ"), 2);
    OpenDatabase();
    EXPECT_EQ(gConnection->pageSize(), 4096);
}

TEST_F(PageSizeTest, WrongPasswordIsRefusedWithItsMessageForBothPageSizes) {
    // A 1024-byte copy beside the 4096-byte work file lets the loop cover both page sizes.
    ASSERT_TRUE(copyWithPageSize(database(), path("alt.mdb"), kEarlier));
    for (const QString& file : {database(), path("alt.mdb")}) {
        SCOPED_TRACE(file.toStdString());
        db::Connection connection;
        try {
            connection.open(file, "falsch");
            ADD_FAILURE() << "opened with a wrong password";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(DatabaseErrorText(e.message()).contains("Prüfen Sie das Passwort"))
                << e.what();
        }
        // A failed open leaves the connection closed, not half open.
        EXPECT_FALSE(connection.isOpen());
        const auto fault = db::checkDatabaseFile(file, "falsch");
        ASSERT_TRUE(fault.has_value());
        EXPECT_TRUE(fault->contains("mit dem Datenbankpasswort nicht öffnen"))
            << fault->toStdString();
        EXPECT_THROW(kompaktor::compactDatabase(file, "falsch"), db::DbError);
        // A refused compaction must not rewrite the file: it still authenticates with the right
        // key in one of the two sizes.
        EXPECT_NE(pageSizeOf(file), 0) << "a refused file stays as it was";
    }
}

TEST_F(PageSizeTest, EarlierFileLeftInTheMiddleOfAWriteOpensAsItWasCommitted) {
    // A crash of the program that wrote 1 KB pages, in the middle of a
    // transaction whose pages already reached the file: the journal beside it
    // must be played back with the file's own pages, whatever is tried first.
    makeEarlierDatabase();
    // The committed bytes are taken before the unfinished write begins.
    const QByteArray committed = bytesOf(database());
    sqlite3* writer = openKeyedFile(database(), SQLITE_OPEN_READWRITE, "Lemk");
    ASSERT_NE(writer, nullptr);
    // With a 10-page cache, inserting 5000 rows of 200 characters spills changed pages into the
    // file before any commit, while the originals go to the rollback journal.
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA cache_size = 10; BEGIN; "
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                           "WHERE x < 5000) INSERT INTO T_vemo (KFZ, Bemerkung) "
                           "SELECT 1, printf('%0200d', x) FROM c",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QDir crashed(path("abgestuerzt"));
    ASSERT_TRUE(crashed.mkpath("."));
    // The database and its journal are copied while the transaction is still open, as a crash
    // would leave them. SQLite finds a hot journal only under the database name followed by
    // "-journal".
    ASSERT_TRUE(QFile::copy(database(), crashed.filePath(kDatabaseFileName)));
    ASSERT_TRUE(QFile::copy(database() + "-journal", crashed.filePath("travio.mdb-journal")));
    // Closing the writer rolls back the original file; the copies keep the crashed state.
    sqlite3_close_v2(writer);
    ASSERT_NE(bytesOf(crashed.filePath(kDatabaseFileName)), committed)
        << "the copy must hold pages of the unfinished write";

    db::Connection connection;
    connection.open(crashed.filePath(kDatabaseFileName), "Lemk");
    // Opening plays the journal back with the file's own 1024-byte pages, so the count is the
    // committed one, without the 5000 inserted rows, and integrity holds.
    EXPECT_EQ(connection.pageSize(), 1024);
    EXPECT_EQ(connection.query("SELECT count(*) FROM T_vemo").field(0).value().toInt(), 1);
    EXPECT_EQ(connection.query("PRAGMA integrity_check").field(0).value().toString(), "ok");
}

} // namespace
