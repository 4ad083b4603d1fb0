// Checks db::Connection against the delivered encrypted database in a work folder. It covers the
// fixed rows, lookups by column name, parameter binding, nested and outliving transactions, error
// messages, date validation, exclusive use of the file, reopening through OpenDatabase, open
// failures and where the password comes from. SQLITE_HAS_CODEC is defined before sqlite3.h so that
// the keyed-open API used by the foreign open is declared. Many tests replace gConnection and call
// db::Connection::dropSharedHandle first, so the file is released before they open or change it.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "app/global.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/WorkDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::WorkDirTest;

namespace {

class ConnectionTest : public WorkDirTest {};

// Opens the file through the engine directly, as a second program would.
int foreignOpenAndRead(const QString& file, const QString& password) {
    // A null handle is reported as SQLITE_CANTOPEN. Otherwise the result is that of the first
    // statement, which is SQLITE_BUSY while another connection holds the file.
    sqlite3* db = openKeyedFile(file, SQLITE_OPEN_READWRITE, password);
    if (!db)
        return SQLITE_CANTOPEN;
    const int rc = sqlite3_exec(db, "SELECT count(*) FROM T_KFZ", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

} // namespace

TEST_F(ConnectionTest, DeliveredDatabaseHoldsTheFixedRows) {
    EXPECT_EQ(scalar("SELECT KZuFzg FROM T_KFZ WHERE ID=1").toString(), "P-TR 000, Musterfahrzeug");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Optionen").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_FILTER WHERE ID=1").toInt(), 1);
    // The inner SELECT orders IDs 1 to 4, so group_concat joins their abbreviations in ID order.
    EXPECT_EQ(scalar("SELECT group_concat(Abkuerzung, '') FROM (SELECT Abkuerzung FROM T_ART "
                     "WHERE ID<5 ORDER BY ID)")
                  .toString(),
              "UPAG");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_ART WHERE ID=99").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Zweck WHERE ID=1").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_vemo WHERE KFZ=1 AND Art=99 AND Zweck=1").toInt(), 1);
    const int tFahrt = scalar("SELECT tFahrt FROM T_Optionen").toInt();
    const int v = scalar("SELECT V FROM T_Optionen").toInt();
    EXPECT_TRUE(tFahrt >= 1 && tFahrt <= 24);
    // The speed option must be between 50 and 150 and a multiple of 10.
    EXPECT_TRUE(v >= 50 && v <= 150 && v % 10 == 0);
}

TEST_F(ConnectionTest, ColumnsAreFoundWithoutRegardToCase) {
    // The table and column names in the SQL and in the lookups differ only in case.
    db::Recordset set = gConnection->query("SELECT AnfKM, InspDat FROM t_kfz WHERE id=?", {1});
    ASSERT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set["anfkm"].asInt(), set["ANFKM"].asInt());
    EXPECT_EQ(set["InspDAT"].asString(), "01.01.2002");
    EXPECT_THROW(set["NoSuchColumn"], db::DbError);
    set.moveNext();
    EXPECT_TRUE(set.eof());
    // Reading a column after moveNext has reached eof throws, just as an unknown column does.
    EXPECT_THROW(set["AnfKM"], db::DbError);
}

TEST_F(ConnectionTest, AwkwardTextsAreStoredAndFoundUnchanged) {
    // Quotes, % and _, backslashes and non-ASCII text are bound as parameters. The = comparison
    // must find each one exactly once.
    for (const QString& text : {QStringLiteral("O'Neil \"Ente\""), QStringLiteral("100% _x_"),
                                QStringLiteral("C:\\Pfad\\"), QStringLiteral("Ärger ß €")}) {
        gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {text});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung=?", {text}).toInt(), 1)
            << text.toStdString();
    }
    // A "%" in a bound value is no wildcard for "=".
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung=?", {"100%"}).toInt(), 0);
}

TEST_F(ConnectionTest, NamedParametersMayRepeat) {
    const auto count = [this](QVariant id) {
        return scalar("SELECT COUNT(*) FROM T_ART WHERE (:id IS NULL OR ID = :id)",
                      db::Params::named({{"id", id}}))
            .toInt();
    };
    // A null id makes the condition true for every row. That is 5 rows: IDs 1 to 4 plus 99.
    EXPECT_EQ(count(QVariant()), 5);
    EXPECT_EQ(count(2), 1);
}

TEST_F(ConnectionTest, TransactionRollsBackUnlessCommitted) {
    {
        db::Transaction t(*gConnection);
        // The transaction is destroyed without commit, so this row is rolled back.
        gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('weg')");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung='weg'").toInt(), 0);
    {
        db::Transaction outer(*gConnection);
        gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('bleibt')");
        {
            // The inner transaction ends uncommitted. After the outer commit, only one of the two
            // rows remains.
            db::Transaction inner(*gConnection);
            gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('innen')");
        }
        outer.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung IN ('bleibt','innen')").toInt(),
              1);
}

TEST_F(ConnectionTest, TransactionOutlivesTheConnectionItBeganOn) {
    // The main window's reload replaces gConnection while a caller's
    // transaction may still be open.
    {
        db::Transaction t(*gConnection);
        gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('neu geladen')");
        // OpenDatabase replaces gConnection while the transaction is open. The commit must still
        // reach the handle the transaction began on.
        OpenDatabase();
        t.commit();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung='neu geladen'").toInt(), 1);

    // A connection that failed to reopen meanwhile: the transaction still
    // rolls back on its handle, and its end throws nothing.
    {
        db::Connection connection;
        connection.open(path(kDatabaseFileName), "Lemk");
        db::Transaction t(connection);
        connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES ('zurück')");
        // The failed reopen leaves the connection closed. When the scope ends, the transaction
        // rolls back on its original handle without throwing.
        EXPECT_THROW(connection.open(path("fehlt.mdb"), "Lemk"), db::DbError);
        EXPECT_FALSE(connection.isOpen());
    }
    // The global connection reopens the file to check that 'zurück' was not stored.
    OpenDatabase();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung='zurück'").toInt(), 0);
}

TEST_F(ConnectionTest, EngineErrorsCarryTheEngineMessage) {
    try {
        gConnection->query("SELECT * FROM T_Gibtsnicht");
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("no such table")) << e.what();
    }
    // Inserting the vehicle name of the delivered row again is refused with a DbError.
    EXPECT_THROW(
        gConnection->exec("INSERT INTO T_KFZ (KZuFzg) VALUES (?)", {"P-TR 000, Musterfahrzeug"}),
        db::DbError);
}

TEST_F(ConnectionTest, InvalidDateTimesAreRefusedNotStoredEmpty) {
    const QString insert = "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_an) VALUES (1, ?, ?, 5)";
    // The values are an invalid QDateTime, an invalid QDate, February 30 and a valid time on an
    // invalid date. Each insert must throw, and none may store a row.
    const QVariant invalid[] = {QDateTime(), QDate(), QDateTime(QDate(2024, 2, 30), QTime(9, 0)),
                                QDateTime(QDate(), QTime(9, 0))};
    for (const QVariant& value : invalid) {
        EXPECT_THROW(gConnection->exec(
                         insert, {value, db::datetext::wallClock(QDate(2024, 3, 31), QTime(3, 0))}),
                     db::DbError)
            << value.toString().toStdString();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_vemo WHERE km_an=5").toInt(), 0);

    const QDateTime gap = db::datetext::wallClock(QDate(2024, 3, 31), QTime(2, 30));
    // The wall-clock time is stored with its clock reading as given. A plain QDate is stored with
    // the time 00:00:00.
    gConnection->exec(insert, {gap, QDate(2024, 10, 27)});
    EXPECT_EQ(scalar("SELECT AbDat || '|' || AnDat FROM T_vemo WHERE km_an=5").toString(),
              "2024-03-31 02:30:00|2024-10-27 00:00:00");
}

TEST_F(ConnectionTest, DatabaseIsHeldExclusivelyWhileOpen) {
    // While gConnection holds the file, a second opener gets SQLITE_BUSY. The file is free only
    // after gConnection is replaced and the shared handle is dropped.
    EXPECT_EQ(foreignOpenAndRead(path(kDatabaseFileName), "Lemk"), SQLITE_BUSY);
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    EXPECT_EQ(foreignOpenAndRead(path(kDatabaseFileName), "Lemk"), SQLITE_OK);
}

TEST_F(ConnectionTest, ReopeningReusesTheOpenFileAndKeepsOneConnection) {
    std::weak_ptr<db::Connection> first = gConnection;
    OpenDatabase();
    OpenDatabase();
    // After two reopens the first connection object is released, and one open connection remains.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(gConnection->isOpen());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KFZ").toInt(), 1);
}

TEST_F(ConnectionTest, OpenFailuresReportTheEngineAndLeaveAnUnopenedConnection) {
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();

    QFile garbage(path("garbage.mdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes made by arithmetic give a file that is not a database.
    for (int i = 0; i < 4096; ++i)
        garbage.putChar(char((i * 7919) % 251));
    garbage.close();
    QFile damaged(path("damaged.mdb"));
    ASSERT_TRUE(QFile::copy(path(kDatabaseFileName), path("damaged.mdb")));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.seek(100); // inside the first page, past the salt
    damaged.write(QByteArray(200, 'X'));
    damaged.close();

    struct Case {
        QString file;
        QString password;
    };
    const Case cases[] = {{path(kDatabaseFileName), "falsch"},
                          {path("garbage.mdb"), "Lemk"},
                          {path("damaged.mdb"), "Lemk"},
                          {path("fehlt.mdb"), "Lemk"}};
    for (const Case& c : cases) {
        db::Connection connection;
        try {
            connection.open(c.file, c.password);
            FAIL() << "opened " << c.file.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            // No error message may contain the password it was tried with.
            EXPECT_FALSE(e.message().contains(c.password)) << "the password must not be shown";
        }
        EXPECT_FALSE(connection.isOpen());
        // A connection whose open failed refuses queries.
        EXPECT_THROW(connection.query("SELECT 1"), db::DbError);
    }
}

TEST_F(ConnectionTest, PasswordComesFromTheSetting) {
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    // The default password is used until travio.ini sets another. With the changed password the
    // open fails and gConnection stays unopened.
    EXPECT_EQ(DatabasePassword(gWorkDir), "Lemk");
    QFile ini(path("travio.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Datenbank]\nPasswort=anders\n");
    ini.close();
    EXPECT_EQ(DatabasePassword(gWorkDir), "anders");
    EXPECT_THROW(OpenDatabase(), db::DbError);
    EXPECT_FALSE(gConnection->isOpen());
}

TEST_F(ConnectionTest, ReadOnlyDirectoryReportsTheEngineMessageOnWrite) {
    // Root ignores permissions, so the attempt runs as an unprivileged user.
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    const QString dir = testDir.path();
    // The file and its folder lose write permission, so the UPDATE cannot be written.
    QFile::setPermissions(path(kDatabaseFileName),
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The child process exits with 0 when the write fails with a non-empty message. It exits with
    // 2 for an empty message, 1 when no error is raised, and 3 when running as root and dropping
    // to an unprivileged user fails.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            db::Connection connection;
            try {
                connection.open(path(kDatabaseFileName), "Lemk");
                connection.exec("UPDATE T_Optionen SET KFZ=1");
            } catch (const db::DbError& e) {
                _exit(e.message().isEmpty() ? 2 : 0);
            }
            _exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    // Write permission is restored so that the temporary folder can be removed.
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A long report read shrinks the engine's cache and sends its sort to a
// file; afterwards the connection works with its usual cache again, also
// when the read ends through an error.
TEST_F(ConnectionTest, SequentialReadKeepsTheCacheSmallOnlyWhileItLasts) {
    const int usual = scalar("PRAGMA cache_size").toInt();
    // A negative cache_size is in KiB: -32768 is 32 MiB, and -2048 during the read is 2 MiB. A
    // temp_store of 1 sends sorts to a file, and 0 is the engine default.
    EXPECT_EQ(usual, -32768);
    try {
        db::SequentialRead read(*gConnection);
        EXPECT_EQ(scalar("PRAGMA cache_size").toInt(), -2048);
        EXPECT_EQ(scalar("PRAGMA temp_store").toInt(), 1);
        throw db::DbError(QStringLiteral("Abbruch"));
    } catch (const db::DbError&) {
    }
    // The SequentialRead destructor restores both settings, here after the exception has left its
    // scope.
    EXPECT_EQ(scalar("PRAGMA cache_size").toInt(), usual);
    EXPECT_EQ(scalar("PRAGMA temp_store").toInt(), 0);
}
