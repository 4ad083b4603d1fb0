// The database layer against both engines: the encrypted file and a
// logbook on the test server give the same answers to the same statements.
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/NameCollation.h"
#include "tests/support/LogbookEngines.h"

#include <QStringList>
#include <gtest/gtest.h>

using testsupport::EngineTest;

namespace {

// This empty subclass gives the parameterized tests their own suite name, and the connection and
// the scalar helper come from EngineTest.
class LogbookEngine : public EngineTest {};
TRAVIO_ON_BOTH_ENGINES(LogbookEngine);

// Builds a wall-clock value from plain numbers, with seconds defaulting to 0.
QDateTime wallClock(int y, int mo, int d, int h, int mi, int s = 0) {
    return db::datetext::wallClock(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST_P(LogbookEngine, BoundValuesOfEveryTypeReadBackUnchanged) {
    // The quotes, the question mark, the ":x" and the "--" must all reach the column as plain
    // text, not as placeholders or SQL syntax.
    const QString awkward = QStringLiteral("Müller's \"Straße\" ? :x -- ÄÖÜ ß");
    // 02:30 on the night the clocks go forward is an ordinary wall-clock time.
    const QDateTime start = wallClock(2026, 3, 29, 2, 30);
    // The values cover a value in each column the query reads back: the largest 32-bit value
    // carried as qint64, a null QVariant, true, false and an empty but non-null string.
    connection.exec("INSERT INTO T_basis (CFID, Startzeit, Startkm, Zielzeit, Zielkm, KFZid, CF, "
                    "Art, Ort, bearbeitet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {awkward, start, qint64(2147483647), QVariant(), 0, "1 - A", true, "U",
                     QString(""), false});
    // The '?' inside the quoted literal is not a placeholder, so the two values bind in order to
    // "? AS bound" and to KFZid.
    db::Recordset set =
        connection.query("SELECT CFID, Startzeit, Startkm, Zielzeit, Zielkm, CF, Ort, bearbeitet, "
                         "'it''s ?' AS literal, ? AS bound FROM T_basis WHERE KFZid = ?",
                         {QStringLiteral("Ärger"), "1 - A"});
    ASSERT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set["CFID"].asString(), awkward);
    // A date-time column read as a string gives the display text, and read as a date-time it gives
    // back the bound value.
    EXPECT_EQ(set["Startzeit"].asString(), "29.03.2026 02:30:00");
    EXPECT_EQ(set["Startzeit"].asDateTime(), start);
    EXPECT_EQ(set["Startkm"].asInt64(), 2147483647);
    EXPECT_TRUE(set["Zielzeit"].isNull());
    EXPECT_EQ(set["Zielkm"].asInt(), 0);
    EXPECT_EQ(set["CF"].asInt(), -1);  // true is stored as -1
    EXPECT_FALSE(set["Ort"].isNull()); // the empty text is no Null
    EXPECT_EQ(set["Ort"].asString(), "");
    EXPECT_EQ(set["bearbeitet"].asInt(), 0);
    EXPECT_EQ(set["literal"].asString(), "it's ?");
    EXPECT_EQ(set["bound"].asString(), "Ärger");
    // An invalid QDateTime cannot be bound and makes the statement throw DbError.
    EXPECT_THROW(connection.exec("UPDATE T_basis SET Startzeit = ?", {QDateTime()}), db::DbError);
}

TEST_P(LogbookEngine, DateTimeColumnsShowAsDisplayTextsAndExpressionsAsStored) {
    // InspDat is a date-time column, so at midnight it shows only the date, while the MAX(...)
    // expression has no column type and comes back as stored text.
    db::Recordset set = connection.query(
        "SELECT InspDat, (SELECT MAX(AbDat) FROM T_vemo WHERE KFZ = 1) AS latest FROM T_KFZ "
        "WHERE ID = ?",
        {1});
    EXPECT_EQ(set["InspDat"].asString(), "01.01.2002");
    EXPECT_EQ(set["latest"].asString(), "2004-01-01 00:00:00");
    db::Statement read(connection, "SELECT AbDat, km_an FROM T_vemo WHERE KFZ = ?");
    read.bind({1});
    ASSERT_TRUE(read.step());
    EXPECT_TRUE(read.isDateTimeColumn(0));
    EXPECT_FALSE(read.isDateTimeColumn(1));
    // The raw UTF-8 bytes of a date-time column are its storage text, not the display text.
    EXPECT_EQ(QString::fromUtf8(read.utf8(0).toByteArray()), "2004-01-01 00:00:00");
    EXPECT_EQ(read.int64(1), 15000);
    EXPECT_FALSE(read.step());
}

TEST_P(LogbookEngine, NamedValuesAreBoundWhereverTheyAreUsed) {
    // The same :id appears twice and must be bound at both places.
    const QString sql =
        "SELECT COUNT(*) FROM T_ART WHERE (:id IS NULL OR ID = :id) AND ID < :below";
    // A null :id makes the first condition true for every row, so the count is all rows of T_ART
    // below 99, which is 4 in the test data.
    EXPECT_EQ(connection.query(sql, db::Params::named({{":id", QVariant()}, {":below", 99}}))
                  .field(0)
                  .asInt(),
              4);
    // Names given without the leading colon bind just the same, and :id = 2 leaves one row.
    EXPECT_EQ(connection.query(sql, db::Params::named({{"id", 2}, {"below", 99}})).field(0).asInt(),
              1);
    // A named parameter left without a value makes the query throw, and so do a positional
    // placeholder with no value and an unknown column.
    EXPECT_THROW(connection.query(sql, db::Params::named({{"id", 2}})), db::DbError);
    EXPECT_THROW(connection.query("SELECT ID FROM T_ART WHERE ID = ?"), db::DbError);
    EXPECT_THROW(connection.query("SELECT NoSuchColumn FROM T_ART"), db::DbError);
}

TEST_P(LogbookEngine, LastInsertIdNamesTheNewRowAboveTheFixedRows) {
    connection.exec("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) VALUES (?, ?, ?, ?)",
                    {"B-XY 1, Golf", 100, 1, 7});
    const qint64 vehicle = connection.lastInsertId();
    // The new vehicle gets ID 2 because the fixed sample vehicle holds ID 1.
    EXPECT_EQ(vehicle, 2); // the sample vehicle holds ID 1
    EXPECT_EQ(scalar("SELECT KZuFzg FROM T_KFZ WHERE ID = ?", {vehicle}).toString(),
              "B-XY 1, Golf");
    connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {"Köln"});
    const qint64 place = connection.lastInsertId();
    EXPECT_EQ(scalar("SELECT ID FROM T_Orte WHERE Bezeichnung = ?", {"Köln"}).toLongLong(), place);
    // The new place also lies above the fixed row of T_Orte.
    EXPECT_GT(place, 1);
}

TEST_P(LogbookEngine, NestedTransactionsRollBackTheirOwnWritesOnly) {
    const QString insert = "INSERT INTO T_Zweck (Bezeichnung) VALUES (?)";
    const QString count = "SELECT COUNT(*) FROM T_Zweck WHERE Bezeichnung LIKE ?";
    {
        db::Transaction outer(connection);
        connection.exec(insert, {"außen"});
        {
            db::Transaction inner(connection);
            connection.exec(insert, {"innen verworfen"});
        }
        {
            db::Transaction inner(connection);
            connection.exec(insert, {"innen behalten"});
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(scalar(count, {"au%"}).toInt(), 1);
    EXPECT_EQ(scalar(count, {"innen verworfen"}).toInt(), 0);
    EXPECT_EQ(scalar(count, {"innen behalten"}).toInt(), 1);
    {
        // The outer transaction ends without commit, so both inserts vanish, even the one whose
        // inner transaction committed.
        db::Transaction outer(connection);
        connection.exec(insert, {"nie"});
        db::Transaction inner(connection);
        connection.exec(insert, {"auch nie"});
        inner.commit();
    }
    // The pattern "%nie" matches both "nie" and "auch nie".
    EXPECT_EQ(scalar(count, {"%nie"}).toInt(), 0);
}

TEST_P(LogbookEngine, AStatementRunsAgainWithNewValues) {
    {
        db::Transaction transaction(connection);
        db::Statement insert(connection, "INSERT INTO T_basis (KFZid, Startkm, Ort, Art, "
                                         "bearbeitet) VALUES (?, ?, ?, ?, 0)");
        // Parameters are numbered from 1, and each pass binds all four placeholders again before
        // run.
        for (int i = 0; i < 5; ++i) {
            insert.bindUtf8(1, "7 - B");
            insert.bindInt(2, 1000 + i);
            // Odd passes (Startkm 1001 and 1003) leave Ort null, which the reads below expect.
            if (i % 2)
                insert.bindNull(3);
            else
                insert.bindUtf8(3, QByteArrayView("Ort ü"));
            insert.bindUtf8(4, i == 4 ? "M" : "U");
            insert.run();
        }
        transaction.commit();
    }
    db::Statement read(connection, "SELECT Startkm, Ort FROM T_basis WHERE Startkm >= ? "
                                   "ORDER BY Startkm");
    ASSERT_EQ(read.columnCount(), 2); // known before the first values are bound
    // The same statement runs first from 1003 and then from 1001, and reset between the runs lets
    // the new value be bound.
    for (int from : {1003, 1001}) {
        read.bind({from});
        QStringList rows;
        while (read.step())
            rows << QString::number(read.int64(0)) + "/" +
                        (read.isNull(1) ? "Null" : QString::fromUtf8(read.utf8(1).toByteArray()));
        EXPECT_EQ(rows.join(","), from == 1003 ? "1003/Null,1004/Ort ü"
                                               : "1001/Null,1002/Ort ü,1003/Null,1004/Ort ü");
        read.reset();
    }
    db::Statement update(connection, "UPDATE T_basis SET bearbeitet = ? WHERE Startkm = ?");
    // execute returns the number of changed rows: 1 for Startkm 1000 and 0 for the missing 999.
    EXPECT_EQ(update.execute({-1, 1000}), 1);
    EXPECT_EQ(update.execute({-1, 999}), 0);
    // The kept count of waiting raw trips: five in, a marked point and a
    // processed trip out.
    EXPECT_EQ(scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid = ?", {"7 - B"}).toInt(), 3);
    connection.exec("DELETE FROM T_basis WHERE Startkm = ?", {1001});
    // Deleting the waiting row at 1001 lowers the kept count to 2.
    EXPECT_EQ(scalar("SELECT Anzahl FROM T_basis_wartend WHERE KFZid = ?", {"7 - B"}).toInt(), 2);
}

TEST_P(LogbookEngine, NamesSortInGermanOrderAndMatchWithoutRegardToCase) {
    QStringList names{"Zug", "Äpfel", "apfel", "Bahn",   "Öl",      "Ofen",   "über",
                      "Ute", "Ulm",   "Ähre",  "Straße", "Strasse", "müller", "Mueller"};
    for (const QString& name : names)
        connection.exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {name});
    // The table already holds a "keine Angabe" row, so the expected list needs it too.
    names << "keine Angabe";
    db::sortNames(names);
    db::Recordset set = connection.query(
        "SELECT Bezeichnung FROM T_Orte ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung");
    QStringList sorted;
    for (set.moveFirst(); !set.eof(); set.moveNext())
        sorted << set["Bezeichnung"].asString();
    EXPECT_EQ(sorted.join(", ").toStdString(), names.join(", ").toStdString());
    const QString find =
        "SELECT Bezeichnung FROM T_Orte WHERE Bezeichnung = ? COLLATE GERMAN_NOCASE";
    // Equality under the collation ignores case and finds "Äpfel" from "ÄPFEL" and "Strasse" from
    // "STRASSE".
    EXPECT_EQ(scalar(find, {"ÄPFEL"}).toString(), "Äpfel");
    EXPECT_EQ(scalar(find, {"STRASSE"}).toString(), "Strasse");
    // The umlaut is not folded to its base letter, so "Muller" finds no row and the result is an
    // invalid QVariant.
    EXPECT_FALSE(scalar(find, {"Muller"}).isValid());
    EXPECT_EQ(db::findIdByName(connection, "T_Orte", "Bezeichnung", "ZUG"),
              scalar("SELECT ID FROM T_Orte WHERE Bezeichnung = ?", {"Zug"}).toLongLong());
}

TEST_P(LogbookEngine, TheJournalRefusesChangesAndRemovals) {
    const qint64 kId = 1000; // above the records a new logbook starts with
    connection.exec("INSERT INTO T_Journal (ID, Zeit, Vorgang, Tabelle, Zeile, Inhalt, Vorher, "
                    "Hash) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {kId, wallClock(2026, 12, 17, 8, 0), "Anlage", "T_Orte", 1, "x", "", "h"});
    try {
        connection.exec("UPDATE T_Journal SET Inhalt = ? WHERE ID = ?", {"y", kId});
        ADD_FAILURE() << "the journal was changed";
    } catch (const db::DbError& error) {
        // The refusal comes from the database with its own message, which the error passes on.
        EXPECT_TRUE(error.message().contains("kann nicht geändert werden")) << error.what();
    }
    EXPECT_THROW(connection.exec("DELETE FROM T_Journal WHERE ID = ?", {kId}), db::DbError);
    // The refused update and delete leave the row as it was inserted.
    EXPECT_EQ(scalar("SELECT Inhalt FROM T_Journal WHERE ID = ?", {kId}).toString(), "x");
}

// The stored kind of a value, which the journal builds its row texts from:
// a date-time reads as the file's ISO text, on the server too.
TEST_P(LogbookEngine, ValuesTellTheirKindAndCompareWithNullAsOneValue) {
    connection.exec("INSERT INTO T_basis (CFID, Startzeit, Startkm, Zielzeit, KFZid) "
                    "VALUES (?, ?, ?, ?, ?)",
                    {"A", wallClock(2026, 3, 29, 2, 30), 42, QVariant(), "k"});
    db::Statement row(connection,
                      "SELECT CFID, Startzeit, Startkm, Zielzeit FROM T_basis WHERE KFZid = ?");
    row.bind({"k"});
    ASSERT_TRUE(row.step());
    using Kind = db::Statement::ValueKind;
    // A date-time is stored as text, so the journal reads it as its storage text.
    EXPECT_EQ(row.kind(0), Kind::Text);
    EXPECT_EQ(row.kind(1), Kind::Text);
    EXPECT_EQ(row.utf8(1), "2026-03-29 02:30:00");
    EXPECT_EQ(row.kind(2), Kind::Integer);
    EXPECT_EQ(row.int64(2), 42);
    EXPECT_EQ(row.kind(3), Kind::Null);

    // IS and IS NOT treat null as an ordinary value, so the null Zielzeit matches IS NULL, and
    // CFID "A" is not "B" but is "A".
    const QString match = "SELECT COUNT(*) FROM T_basis WHERE Zielzeit IS ? AND CFID IS NOT ?";
    EXPECT_EQ(scalar(match, {QVariant(), "B"}).toInt(), 1);
    EXPECT_EQ(scalar(match, {QVariant(), "A"}).toInt(), 0);
    // A date-time value does not match the null Zielzeit, so the count is 0.
    EXPECT_EQ(scalar(match, {wallClock(2026, 3, 29, 2, 30), "B"}).toInt(), 0);
}
