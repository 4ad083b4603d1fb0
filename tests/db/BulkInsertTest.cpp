// Many rows written at once: on the file row by row, on a server as one
// COPY. Both store every value unchanged and number the rows without a gap.
#include "db/BulkInsert.h"
#include "db/DateTimeText.h"
#include "tests/support/LogbookEngines.h"

#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

using testsupport::EngineTest;

namespace {

class BulkInsertEngine : public EngineTest {};
TRAVIO_ON_BOTH_ENGINES(BulkInsertEngine);

class BulkInsertServer : public EngineTest {};
TRAVIO_ON_SERVER_ONLY(BulkInsertServer);

// More rows than the server is sent at once, so that the rows travel in
// several pieces.
constexpr int kFillerRows = 5000;

// Values are added in the column order given to BulkInsert, and endRow closes the row.
void addPlace(db::BulkInsert& insert, qint64 id, const QString& name) {
    insert.addInt(id);
    insert.addUtf8(name.toUtf8());
    insert.endRow();
}

} // namespace

TEST_P(BulkInsertEngine, EveryValueReadsBackUnchangedAndTheKeysFollowOneAnother) {
    const struct {
        // Tabs, line breaks, backslashes, the literal text \N, quotes, non-ASCII letters and the
        // empty string must all come back exactly as written. The empty string must not come back
        // as null.
        const char* place; // Ort: the texts COPY has to escape
        const char* start; // Startzeit; null for Null
        qint64 km;
    } cases[] = {
        {"Tab\there", "2026-03-29 02:30:00", 2147483647},
        {"Zeile\nzwei\r\n", nullptr, -5},
        {"Back\\slash \\N \\t", "2024-12-31 23:59:59", 0},
        {"Müller's \"Straße\" ÄÖÜ ß", "2003-01-01 00:00:00", 12},
        {"", "2003-01-01 00:00:01", 1},
    };
    // COALESCE yields 0 when T_basis is empty, so keys.first is still greater than before.
    const qint64 before = scalar("SELECT COALESCE(MAX(ID), 0) FROM T_basis").toLongLong();
    db::InsertedKeys keys;
    {
        db::Transaction transaction(connection);
        db::BulkInsert insert(connection, "T_basis", {"Ort", "Startzeit", "Startkm", "KFZid"});
        for (const auto& row : cases) {
            insert.addUtf8(row.place);
            if (row.start)
                insert.addUtf8(row.start);
            else
                insert.addNull();
            insert.addInt(row.km);
            insert.addUtf8("1 - A");
            insert.endRow();
        }
        // Startkm of a filler row is its index, so the last key must read back kFillerRows - 1.
        for (int i = 0; i < kFillerRows; ++i) {
            insert.addUtf8(
                QStringLiteral("Ort Nummer %1 mit einem längeren Namen").arg(i).toUtf8());
            insert.addNull();
            insert.addInt(i);
            insert.addUtf8("2 - B");
            insert.endRow();
        }
        // finish returns the first and last key of the rows written, and is called before the
        // transaction commits.
        keys = insert.finish();
        transaction.commit();
    }
    const qint64 rows = qint64(std::size(cases)) + kFillerRows;
    EXPECT_GT(keys.first, before);
    // With 5 cases and 5000 filler rows, rows is 5005, so keys.last must be keys.first + 5004. The
    // COUNT over that range proves there is no gap.
    EXPECT_EQ(keys.last, keys.first + rows - 1);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM T_basis WHERE ID BETWEEN ? AND ?", {keys.first, keys.last})
            .toLongLong(),
        rows);
    for (qint64 i = 0; i < qint64(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].place);
        db::Recordset set = connection.query(
            "SELECT Ort, Startzeit, Startkm, KFZid FROM T_basis WHERE ID = ?", {keys.first + i});
        ASSERT_EQ(set.rowCount(), 1);
        EXPECT_EQ(set["Ort"].asString(), QString::fromUtf8(cases[i].place));
        // The empty Ort must be an empty text, not a null.
        EXPECT_FALSE(set["Ort"].isNull());
        if (cases[i].start)
            EXPECT_EQ(set["Startzeit"].asDateTime(),
                      db::datetext::fromStorage(QString::fromLatin1(cases[i].start)));
        else
            EXPECT_TRUE(set["Startzeit"].isNull());
        EXPECT_EQ(set["Startkm"].asInt64(), cases[i].km);
    }
    EXPECT_EQ(scalar("SELECT Startkm FROM T_basis WHERE ID = ?", {keys.last}).toLongLong(),
              kFillerRows - 1);
}

TEST_P(BulkInsertEngine, ARefusedRowStoresNoneAndTheNextInsertWorks) {
    const qint64 before = scalar("SELECT COUNT(*) FROM T_Orte").toLongLong();
    const qint64 next = scalar("SELECT MAX(ID) FROM T_Orte").toLongLong() + 1;
    // When i equals duplicateAt, the row reuses the ID of row 0 and the insert is refused. A
    // duplicateAt of -1 writes no duplicate.
    auto storePlaces = [&](int count, int duplicateAt) {
        db::Transaction transaction(connection);
        db::BulkInsert insert(connection, "T_Orte", {"ID", "Bezeichnung"});
        for (int i = 0; i < count; ++i)
            addPlace(insert, next + (i == duplicateAt ? 0 : i), QStringLiteral("Ort %1").arg(i));
        insert.finish();
        transaction.commit();
    };
    // The duplicate is row 4990. The count afterwards shows that none of the 4990 rows before it
    // were kept.
    EXPECT_THROW(storePlaces(kFillerRows, kFillerRows - 10), db::DbError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte").toLongLong(), before);
    // The same IDs are accepted again, so the refused attempt left nothing behind.
    storePlaces(kFillerRows, -1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte").toLongLong(), before + kFillerRows);
}

TEST_P(BulkInsertEngine, RowsNotFinishedAreNotStored) {
    const qint64 before = scalar("SELECT COUNT(*) FROM T_Orte").toLongLong();
    try {
        db::Transaction transaction(connection);
        db::BulkInsert insert(connection, "T_Orte", {"Bezeichnung"});
        insert.addUtf8("Halb");
        insert.endRow();
        // The exception leaves the scope before finish or commit. The destructors of insert and
        // transaction must discard the finished row.
        throw std::runtime_error("the caller fails midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte").toLongLong(), before);
    // A plain statement works on the connection afterwards.
    connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Danach"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte").toLongLong(), before + 1);
}

// A window that still takes input during a long import may ask the
// connection for something; it is told to wait, and the import goes on.
TEST_P(BulkInsertServer, AStatementDuringACopyIsRefusedAndTheCopyGoesOn) {
    const qint64 before = scalar("SELECT COUNT(*) FROM T_Orte").toLongLong();
    db::Transaction transaction(connection);
    db::BulkInsert insert(connection, "T_Orte", {"Bezeichnung"});
    insert.addUtf8("Erster");
    insert.endRow();
    try {
        // While the COPY is open, any other statement on the connection must throw this DbError
        // instead of running.
        connection.query("SELECT COUNT(*) FROM T_Orte");
        ADD_FAILURE() << "a statement ran while the copy was open";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().contains("Bitte versuchen Sie es danach erneut"))
            << error.message().toStdString();
    }
    insert.addUtf8("Zweiter");
    insert.endRow();
    const db::InsertedKeys keys = insert.finish();
    transaction.commit();
    // The two rows get consecutive keys, and the later one holds "Zweiter".
    EXPECT_EQ(keys.last - keys.first, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte").toLongLong(), before + 2);
    EXPECT_EQ(scalar("SELECT Bezeichnung FROM T_Orte WHERE ID = ?", {keys.last}).toString(),
              "Zweiter");
}
