// Checks the German, case-free name order, first through compareNames and sortNames and then
// through the GERMAN_NOCASE collation of a database opened by the work-dir fixture. Case never
// matters, and an umlaut sorts with its base letter but after it on a tie. ß stays apart from ss.
// The database tests look names up and insert them without wildcards or quoting, and they check
// that the engine's order matches sortNames. They also open the file with a bare engine handle to
// show that every table reads without the collation.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "app/global.h"
#include "db/NameCollation.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/WorkDir.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

using db::compareNames;

TEST(NameCollation, ComparesWithoutCaseButWithUmlauts) {
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"berlin", "Berlin", 0},   {"AB-CD 1", "ab-cd 1", 0},
        {"ÄRGER", "ärger", 0},     {"ÖL", "öl", 0},
        {"Übersee", "üBERSEE", 0}, {"STRASSE", "strasse", 0},
        {"ärger", "arger", 1},     {"Straße", "Strasse", 1},
        {"Müller", "Mueller", 1}, // "mul" after "mue"
        {"Ärger", "Asche", -1},   // Ä sorts with A
        {"Öl", "Ofen", 1},         {"über", "Ute", -1},
        {"Zürich", "zurich", 1},   {"", "a", -1},
        {"Ab", "abc", -1},
    };
    // Each case is checked both ways, so swapping the arguments must flip the sign.
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(compareNames(a, b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(compareNames(b, a), -c.expected) << c.b << " / " << c.a;
    }
}

TEST(NameCollation, SortsInGermanOrder) {
    QStringList names{"Zug", "Äpfel", "apfel", "Bahn", "Öl", "Ofen", "über", "Ute", "Ulm", "Ähre"};
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    // "Ähre" comes before "apfel" because Ä counts as A and h comes before p, and "apfel" comes
    // before "Äpfel" because the plain letter wins a tie.
    EXPECT_EQ(names.join(", ").toStdString(),
              "Ähre, apfel, Äpfel, Bahn, Ofen, Öl, über, Ulm, Ute, Zug");
}

namespace {
class NameCollationDbTest : public testsupport::WorkDirTest {};
} // namespace

TEST_F(NameCollationDbTest, QueriesFindAndSortNamesThroughTheCollation) {
    for (const char* name : {"Berlin", "Ärzte", "Aachen", "Zoo", "öde", "Bad Ems"})
        gConnection->exec("INSERT INTO T_Orte (Bezeichnung) VALUES (?)", {QString::fromUtf8(name)});
    const qint64 berlin = idOfName("T_Orte", "Berlin");
    EXPECT_EQ(db::findIdByName(*gConnection, "T_Orte", "Bezeichnung", "BERLIN"), berlin);
    EXPECT_EQ(db::findIdByName(*gConnection, "T_Orte", "Bezeichnung", "ÄRZTE"),
              idOfName("T_Orte", "Ärzte"));
    // "Arzte" does not match "Ärzte", since umlauts are not folded.
    EXPECT_EQ(db::findIdByName(*gConnection, "T_Orte", "Bezeichnung", "Arzte"), std::nullopt);
    // A table name that is not a plain name makes the call throw instead of running.
    EXPECT_THROW(db::findIdByName(*gConnection, "T_Orte; DROP TABLE T_Orte", "Bezeichnung", "x"),
                 db::DbError);

    QStringList sorted;
    db::Statement rows(*gConnection, "SELECT Bezeichnung FROM T_Orte "
                                     "ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung");
    while (rows.step())
        sorted << rows.value(0).toString();
    // "keine Angabe" is already in the fresh file, and "öde" sorts with o.
    EXPECT_EQ(sorted.join(", ").toStdString(),
              "Aachen, Ärzte, Bad Ems, Berlin, keine Angabe, öde, Zoo");
}

TEST_F(NameCollationDbTest, SortNamesGivesTheOrderOfTheEngine) {
    // Case variants (ordered by the second key only), ß against ss, accents,
    // prefixes, a decomposed accent, the empty name and letters beyond Latin.
    const QStringList names{"Straße", "Strasse", "STRASSE", "strasse",  "Ärger", "arger",
                            "ärger",  "ÄRGER",   "bonn",    "BONN",     "Bonn",  "bONN",
                            "Zoo",    "",        "Ab",      "abc",      "Øre",   "Ofen",
                            "Öl",     "Ωmega",   "名古屋",  "ae\u0301", "aé",    "Aé",
                            "Émile",  "Emil",    "emile",   "Bad Ems",  "a😀",    "a\ufffd"};
    for (const QString& name : names)
        gConnection->exec("INSERT INTO T_Zweck (Bezeichnung) VALUES (?)", {name});
    QStringList engine;
    db::Statement rows(*gConnection, "SELECT Bezeichnung FROM T_Zweck "
                                     "ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung");
    while (rows.step())
        engine << rows.value(0).toString();

    // The list is reversed so that sortNames starts from an order unlike the one the rows were
    // inserted in, and it must still match the engine exactly, tie-break included.
    QStringList sorted = names + QStringList{"keine Angabe"};
    std::reverse(sorted.begin(), sorted.end());
    db::sortNames(sorted);
    EXPECT_EQ(sorted, engine) << sorted.join(" | ").toStdString() << "\n"
                              << engine.join(" | ").toStdString();
}

TEST_F(NameCollationDbTest, FindOrInsertNameReusesTheSameNameAndAddsOthersAsTyped) {
    gConnection->exec("INSERT INTO T_Zweck (Bezeichnung) VALUES ('Besuch')");
    const qint64 visit = idOfName("T_Zweck", "Besuch");
    const int before = rowCount("T_Zweck");
    // Matching ignores case, so "BESUCH" reuses the existing row and adds none.
    EXPECT_EQ(db::findOrInsertName(*gConnection, "T_Zweck", "Bezeichnung", "BESUCH"), visit);
    EXPECT_EQ(rowCount("T_Zweck"), before);

    // Neither a wildcard nor a quote is anything but a name.
    for (const char* typed : {"Bes%", "B_such", "Kunde's"}) {
        const QString name = QString::fromUtf8(typed);
        const qint64 id = db::findOrInsertName(*gConnection, "T_Zweck", "Bezeichnung", name);
        EXPECT_NE(id, visit) << typed;
        EXPECT_EQ(scalar("SELECT Bezeichnung FROM T_Zweck WHERE ID=?", {id}).toString(), name);
        EXPECT_EQ(db::findOrInsertName(*gConnection, "T_Zweck", "Bezeichnung", name), id);
    }
    EXPECT_EQ(rowCount("T_Zweck"), before + 3);

    // A column argument that is not a plain name throws and leaves the table unchanged.
    EXPECT_THROW(db::findOrInsertName(*gConnection, "T_Zweck", "Bezeichnung) VALUES ('x')--", "y"),
                 db::DbError);
    EXPECT_EQ(rowCount("T_Zweck"), before + 3);
}

TEST_F(NameCollationDbTest, TheFileStaysReadableWithoutTheCollation) {
    // As the sqlcipher shell reads it: an engine handle that knows nothing of
    // the collation reads every table.
    const QStringList tables = [this] {
        QStringList names;
        db::Statement rows(*gConnection, "SELECT name FROM sqlite_master WHERE type='table'");
        while (rows.step())
            names << rows.value(0).toString();
        return names;
    }();
    ASSERT_GE(tables.size(), 12);
    // The program's connection and its shared handle are let go before the file is opened with a
    // bare engine handle.
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    sqlite3* raw = openKeyedFile(path(kDatabaseFileName), SQLITE_OPEN_READONLY, "Lemk");
    ASSERT_NE(raw, nullptr);
    for (const QString& table : tables) {
        // ORDER BY 1 sorts by the first column with its declared collation, so a column that named
        // GERMAN_NOCASE would fail here.
        const QByteArray sql = ("SELECT * FROM \"" + table + "\" ORDER BY 1").toUtf8();
        EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << table.toStdString() << ": " << sqlite3_errmsg(raw);
    }
    // The bare handle has no GERMAN_NOCASE registered, so naming it in a query fails.
    EXPECT_NE(sqlite3_exec(raw, "SELECT 1 WHERE 'a' = 'A' COLLATE GERMAN_NOCASE", nullptr, nullptr,
                           nullptr),
              SQLITE_OK)
        << "the collation lives in the program, not in the file";
    sqlite3_close(raw);
}
