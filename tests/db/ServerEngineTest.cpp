// What only a logbook on a server has: a login, several clerks at once, and
// a transaction the server gives up after a failed statement.
#include "db/Connection.h"
#include "schema/ServerLogbookSetup.h"
#include "tests/support/LogbookEngines.h"

#include <QTest>
#include <gtest/gtest.h>
#include <thread>

using testsupport::EngineTest;

namespace {

// An empty subclass gives these TEST_P tests their own suite name on the EngineTest fixture.
class ServerLogbook : public EngineTest {};
TRAVIO_ON_SERVER_ONLY(ServerLogbook);

// The message of the DbError that opening throws; empty when it opens.
QString openError(const db::ServerLogbook& logbook) {
    // The open happens on a local connection, so the shared one is untouched. A successful open
    // returns an empty string, on which every contains check in the tests fails.
    db::Connection connection;
    try {
        connection.open(logbook);
    } catch (const db::DbError& error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST_P(ServerLogbook, ARefusedLoginSaysWhatToDoAndNeverShowsThePassword) {
    db::ServerLogbook wrong = server->logbook();
    // A conspicuous password is used so a leak in the message would be found; the message is
    // checked against both this one and the real one.
    wrong.password = QStringLiteral("Falsch-Geheim-4711");
    QString message = openError(wrong);
    EXPECT_TRUE(message.contains("Benutzername oder Passwort stimmen nicht"))
        << message.toStdString();
    EXPECT_FALSE(message.contains(wrong.password));
    EXPECT_FALSE(message.contains(server->logbook().password));

    db::ServerLogbook unreachable = server->logbook();
    // A port where the server does not listen must give the unreachable message, again without the
    // password.
    unreachable.port = 1;
    message = openError(unreachable);
    EXPECT_TRUE(message.contains("nicht erreichbar")) << message.toStdString();
    EXPECT_FALSE(message.contains(unreachable.password));

    db::ServerLogbook missing = server->logbook();
    // A database name that does not exist on the server.
    missing.database = QStringLiteral("kein_fahrtenbuch");
    message = openError(missing);
    EXPECT_TRUE(message.contains("Diese Datenbank gibt es auf dem Server nicht"))
        << message.toStdString();
}

TEST_P(ServerLogbook, AConnectionOptionInTheDatabaseNameIsJustAName) {
    db::ServerLogbook logbook = server->logbook();
    // Read as connection settings, this would open the test's database.
    logbook.database = QStringLiteral("dbname=") + server->logbook().database;
    EXPECT_TRUE(openError(logbook).contains("gibt es auf dem Server nicht"));
}

TEST_P(ServerLogbook, NamesAreUniqueWithoutRegardToCase) {
    // "WÜRZBURG" collides with "Würzburg", but "Wurzburg" does not: case is folded while umlauts
    // stay distinct letters. A vehicle name differing from the sample vehicle only in case is
    // refused too.
    connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Würzburg"});
    EXPECT_THROW(connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"WÜRZBURG"}),
                 db::DbError);
    connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Wurzburg"});
    EXPECT_THROW(
        connection.exec("INSERT INTO T_KFZ (KZuFzg) VALUES (?)", {"p-tr 000, MUSTERFAHRZEUG"}),
        db::DbError);
}

TEST_P(ServerLogbook, ACommitAfterAFailedStatementIsNoSuccess) {
    db::Transaction transaction(connection);
    connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Bonn"});
    // "keine angabe" collides with an existing place name regardless of case; after this failure
    // the server gives up the open transaction.
    EXPECT_THROW(connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"keine angabe"}),
                 db::DbError);
    // The commit throws rather than reporting success, and the earlier "Bonn" is not stored.
    EXPECT_THROW(transaction.commit(), db::DbError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung = ?", {"Bonn"}).toInt(), 0);
    // The connection goes on working.
    connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Bonn"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung = ?", {"Bonn"}).toInt(), 1);
}

TEST_P(ServerLogbook, ALogbookIsSetUpOnlyInAnEmptyDatabase) {
    connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"bleibt"});
    // Setup refuses a database that already holds data, and it changes nothing: the place and the
    // single vehicle remain.
    EXPECT_THROW(schema::setUpServerLogbook(connection), db::DbError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung = ?", {"bleibt"}).toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KFZ").toInt(), 1);
}

TEST_P(ServerLogbook, TwoClerksEnteringTheSameNameAtOnceStoreItOnce) {
    std::unique_ptr<db::Connection> other = secondClerk();
    const QString pid = "SELECT pg_backend_pid()";
    // Different backend ids prove two separate sessions; in one session the second insert could
    // not wait on the first.
    ASSERT_NE(other->query(pid).field(0).asInt64(), scalar(pid).toLongLong()); // two sessions
    // The first clerk's insert stays uncommitted, so the second clerk's insert of the same name in
    // other case blocks on the unique index until the commit, then fails with "duplicate key".
    db::Transaction first(connection);
    connection.exec("INSERT INTO T_Kategorie (Bezeichnung) VALUES (?)", {"Baustelle Süd"});
    QString secondError;
    std::thread second([&] {
        try {
            other->exec("INSERT INTO T_Kategorie (Bezeichnung) VALUES (?)", {"BAUSTELLE SÜD"});
        } catch (const db::DbError& error) {
            secondError = error.message();
        }
    });
    // The second clerk waits on the first one's uncommitted name.
    const bool waiting = QTest::qWaitFor(
        [&] {
            return scalar(
                       "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                       "AND wait_event_type = ?",
                       {"Lock"})
                       .toInt() == 1;
        },
        10000);
    first.commit();
    second.join();
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(secondError.contains("duplicate key")) << secondError.toStdString();
    // Under GERMAN_NOCASE both spellings count as one row: only the first clerk's name was stored.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Kategorie WHERE Bezeichnung = ? COLLATE GERMAN_NOCASE",
                     {"baustelle süd"})
                  .toInt(),
              1);
    // The second clerk reads the first clerk's spelling.
    EXPECT_EQ(other->query("SELECT Bezeichnung FROM T_Kategorie WHERE Bezeichnung LIKE ?", {"Bau%"})
                  .field(0)
                  .asString(),
              "Baustelle Süd");
}

TEST_P(ServerLogbook, TheDatabaseOwnerSetsUpALogbookWithoutBeingSuperuser) {
    // As an office does: a login role owns an empty database and sets it up.
    auto office = std::make_unique<testsupport::ServerTestDatabase>(*testsupport::testServer());
    // The owner role is named after the test database. The password holds a quote, a semicolon and
    // an umlaut to show it reaches the server intact rather than as SQL.
    const QString role = office->logbook().database + QStringLiteral("_owner");
    const QString password = QStringLiteral("Büro'Passwort; 42");
    office->handOverTo(role, password, false);
    {
        db::ServerLogbook asOwner = office->logbook();
        asOwner.user = role;
        asOwner.password = password;
        db::Connection owner;
        owner.open(asOwner);
        schema::setUpServerLogbook(owner);
        owner.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Büro"});
        EXPECT_GT(owner.lastInsertId(), 1);
        db::Connection::dropSharedHandle();
    }
    office.reset(); // the role owns nothing more
    connection.query("SELECT set_config('travio.role', ?, false)", {role});
    connection.exec(
        "DO $$ BEGIN EXECUTE format('DROP ROLE %I', current_setting('travio.role')); END $$");
}

// A long run of inserts is sent without awaiting each answer; a row the
// server refuses midway still fails the whole transaction, with the
// server's words, and the session serves the next one.
TEST_P(ServerLogbook, ARefusedRowAmongRowsSentAheadFailsTheWholeTransaction) {
    const qint64 before = scalar("SELECT COUNT(*) FROM T_Orte").toLongLong();
    // storePlaces inserts count places in one transaction through one prepared statement. At index
    // duplicateAt it repeats "Ort 0", and -1 means no repeat.
    auto storePlaces = [&](int count, int duplicateAt) {
        db::Transaction transaction(connection);
        db::Statement insert(connection, "INSERT INTO T_Orte (Bezeichnung) VALUES (?)");
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("Ort %1").arg(i == duplicateAt ? 0 : i);
            insert.bindUtf8(1, name.toUtf8());
            insert.run();
        }
        transaction.commit();
    };
    try {
        // The duplicate comes at row 2500 of 3000, long after many rows were sent ahead
        // unanswered; the error still names the refused value.
        storePlaces(3000, 2500);
        ADD_FAILURE() << "the duplicate place was stored";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().contains("Ort 0")) << error.message().toStdString();
    }
    // None of the 2500 rows before the duplicate remain.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte").toLongLong(), before);
    // The same 3000 names now go in; they would collide had any earlier row survived, and they
    // show that the session recovered.
    storePlaces(3000, -1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte").toLongLong(), before + 3000);
}
