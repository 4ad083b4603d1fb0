/*
 * Tests db::engine::toServerSql, which rewrites SQL for the server engine. Every ? and :name
 * outside quoted text, comments and dollar-quoted bodies becomes a numbered $n, and every
 * occurrence gets its own slot. A slot records a positional index or a name, and whether it stands
 * before IS NULL. "IS ?" and "IS NOT ?" become IS [NOT] DISTINCT FROM, so a bound null compares
 * like a value.
 */
#include "db/engine/ServerSql.h"

#include <gtest/gtest.h>

TEST(ServerSql, PlaceholdersBecomeNumberedOutsideQuotedTextsOnly) {
    // Each case gives the input, the expected text and the number of slots.
    const struct {
        const char* sql;
        const char* expected;
        int slots;
    } cases[] = {
        {"SELECT ? , ?", "SELECT $1 , $2", 2},
        {"SELECT 'a?b'':c', ? FROM \"we?ird\"", "SELECT 'a?b'':c', $1 FROM \"we?ird\"", 1},
        {"WHERE (:id IS NULL OR ID = :id) AND x < :below",
         "WHERE ($1 IS NULL OR ID = $2) AND x < $3", 3},
        {"WHERE (? is not\n null OR ID = ?) AND :a = :a",
         "WHERE ($1 is not\n null OR ID = $2) AND $3 = $3", 3},
        {"WHERE ? ISNULL OR ? IS NULLS", "WHERE $1 ISNULL OR $2 IS NULLS", 2},
        {"SELECT x::text, ? -- what?\n, /* ? */ ?", "SELECT x::text, $1 -- what?\n, /* ? */ $2", 2},
        {"AS $$ BEGIN x := ?; END $$; SELECT ?", "AS $$ BEGIN x := ?; END $$; SELECT $1", 1},
        {"AS $f$ ? $f$", "AS $f$ ? $f$", 0},
        {"SELECT 'unterminated ?", "SELECT 'unterminated ?", 0},
        {"WHERE Von IS ? AND Nach is not\n:nach AND this IS NULL AND x IS 'IS ?'",
         "WHERE Von IS NOT DISTINCT FROM $1 AND Nach IS DISTINCT FROM $2 AND this IS NULL AND x "
         "IS 'IS ?'",
         2},
    };
    for (const auto& c : cases) {
        const db::engine::ServerSql out = db::engine::toServerSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(out.text.toStdString(), c.expected) << c.sql;
        EXPECT_EQ(int(out.slots.size()), c.slots) << c.sql;
    }
    // The repeated :id gets two slots, $1 and $2; only the first, which is followed by IS NULL, is
    // marked as a null test.
    const db::engine::ServerSql nullTest = db::engine::toServerSql(":id IS NULL OR ID = :id");
    ASSERT_EQ(nullTest.slots.size(), 2u);
    EXPECT_TRUE(nullTest.slots[0].nullTest);
    EXPECT_EQ(nullTest.slots[1].name, "id");
    EXPECT_FALSE(nullTest.slots[1].nullTest);
    // The positional index counts only ? marks: the second ? is positional 1 although it is the
    // third slot.
    const db::engine::ServerSql mixed = db::engine::toServerSql("? :name ?");
    ASSERT_EQ(mixed.slots.size(), 3u);
    EXPECT_EQ(mixed.slots[0].positional, 0);
    EXPECT_EQ(mixed.slots[1].name, "name");
    EXPECT_EQ(mixed.slots[2].positional, 1);
}
