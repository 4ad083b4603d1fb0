#include "db/DateTimeText.h"

#include <gtest/gtest.h>

using namespace db::datetext;

namespace {

struct LongTimeFormatGuard {
    ~LongTimeFormatGuard() { setLongTimeFormat(QStringLiteral("hh:mm:ss")); }
};

} // namespace

TEST(DateTimeText, DisplayTextsFollowTimeOfDayAndLongTimeFormat) {
    LongTimeFormatGuard guard;
    EXPECT_EQ(toDisplay(QDateTime(QDate(2002, 1, 1), QTime(0, 0))), "01.01.2002");
    EXPECT_EQ(toDisplay(QDateTime(QDate(2004, 3, 2), QTime(7, 15, 9))), "02.03.2004 07:15:09");
    setLongTimeFormat(QStringLiteral("hh:mm"));
    EXPECT_EQ(toDisplay(QDateTime(QDate(2004, 3, 2), QTime(7, 15, 9))), "02.03.2004 07:15");
    EXPECT_EQ(toDisplay(QDateTime(QDate(2004, 3, 2), QTime(0, 0))), "02.03.2004");
}

TEST(DateTimeText, ParsesDayFirstTexts) {
    struct Case {
        const char* text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"1.1.2002", QDateTime(QDate(2002, 1, 1), QTime(0, 0))},
        {"01.01.2002", QDateTime(QDate(2002, 1, 1), QTime(0, 0))},
        {"02.03.2004 07:15", QDateTime(QDate(2004, 3, 2), QTime(7, 15))},
        {"02.03.2004 7:15:30", QDateTime(QDate(2004, 3, 2), QTime(7, 15, 30))},
        {"29.02.2004", QDateTime(QDate(2004, 2, 29), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        auto parsed = parseDisplay(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    for (const char* bad : {"", "31.02.2004", "1.1.02", "01.01.2002 25:00", "2002-01-01", "a"})
        EXPECT_FALSE(parseDisplay(QString::fromLatin1(bad))) << bad;
}

TEST(DateTimeText, StorageRoundTripAndMonthFirstLiteral) {
    const QDateTime value(QDate(2004, 3, 2), QTime(7, 15, 0));
    EXPECT_EQ(toStorage(value), "2004-03-02 07:15:00");
    EXPECT_EQ(fromStorage(toStorage(value)), value);
    EXPECT_EQ(fromStorage("2004-03-02"), QDateTime(QDate(2004, 3, 2), QTime(0, 0)));
    EXPECT_EQ(fromStorage("2004-03-02T07:15:00"), value);
    for (const char* bad : {"kein Datum", "2004-02-30 00:00:00", "2004-03-02 24:00:00", "2004-3-2",
                            "2004-03-02 07:15", ""})
        EXPECT_FALSE(fromStorage(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(monthFirstText(value), "03/02/2004 07:15:00");
}
