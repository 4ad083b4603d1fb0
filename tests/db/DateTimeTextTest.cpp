/*
 * Checks the text forms of date-times: the day-first display text, the storage text and the
 * month-first literal. The display text drops its time part at midnight and follows the long time
 * format. Parsing works in both directions and rejects impossible dates and times. The
 * daylight-saving hours of the test zone come out as plain wall-clock hours.
 */
#include "db/DateTimeText.h"

#include <gtest/gtest.h>

using namespace db::datetext;

namespace {

// Sets the long time format back to hh:mm:ss when the test scope ends, even after an early failed
// assertion, so a changed format cannot reach later tests.
struct LongTimeFormatGuard {
    ~LongTimeFormatGuard() { setLongTimeFormat(QStringLiteral("hh:mm:ss")); }
};

} // namespace

TEST(DateTimeText, DisplayTextsFollowTimeOfDayAndLongTimeFormat) {
    LongTimeFormatGuard guard;
    // Midnight counts as no time of day, so only the date is shown.
    EXPECT_EQ(toDisplay(QDateTime(QDate(2002, 1, 1), QTime(0, 0))), "01.01.2002");
    EXPECT_EQ(toDisplay(QDateTime(QDate(2004, 3, 2), QTime(7, 15, 9))), "02.03.2004 07:15:09");
    setLongTimeFormat(QStringLiteral("hh:mm"));
    EXPECT_EQ(toDisplay(QDateTime(QDate(2004, 3, 2), QTime(7, 15, 9))), "02.03.2004 07:15");
    // The midnight rule still holds under the shorter format.
    EXPECT_EQ(toDisplay(QDateTime(QDate(2004, 3, 2), QTime(0, 0))), "02.03.2004");
}

TEST(DateTimeText, ParsesDayFirstTexts) {
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // Day and month may have one or two digits, the hour may have one, seconds are optional, and
    // the leap day of 2004 is valid.
    const Case cases[] = {
        {"1.1.2002", wallClock(QDate(2002, 1, 1), QTime(0, 0))},
        {"01.01.2002", wallClock(QDate(2002, 1, 1), QTime(0, 0))},
        {"02.03.2004 07:15", wallClock(QDate(2004, 3, 2), QTime(7, 15))},
        {"02.03.2004 7:15:30", wallClock(QDate(2004, 3, 2), QTime(7, 15, 30))},
        {"29.02.2004", wallClock(QDate(2004, 2, 29), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        auto parsed = parseDisplay(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    // Each of these is rejected: the empty text, 31 February, a two-digit year, hour 25, the
    // storage order and plain letters.
    for (const char* bad : {"", "31.02.2004", "1.1.02", "01.01.2002 25:00", "2002-01-01", "a"})
        EXPECT_FALSE(parseDisplay(QString::fromLatin1(bad))) << bad;
}

TEST(DateTimeText, StorageRoundTripAndMonthFirstLiteral) {
    const QDateTime value = wallClock(QDate(2004, 3, 2), QTime(7, 15, 0));
    EXPECT_EQ(toStorage(value), "2004-03-02 07:15:00");
    EXPECT_EQ(fromStorage(toStorage(value)), value);
    // A date without a time reads as midnight, and a T between date and time is accepted as well
    // as a space.
    EXPECT_EQ(fromStorage("2004-03-02"), wallClock(QDate(2004, 3, 2), QTime(0, 0)));
    EXPECT_EQ(fromStorage("2004-03-02T07:15:00"), value);
    // Storage text needs a two-digit month and day and full seconds, and 30 February and hour 24
    // are refused.
    for (const char* bad : {"kein Datum", "2004-02-30 00:00:00", "2004-03-02 24:00:00", "2004-3-2",
                            "2004-03-02 07:15", ""})
        EXPECT_FALSE(fromStorage(QString::fromLatin1(bad))) << bad;
    // In the month-first form, 2 March 2004 becomes 03/02/2004, and the seconds are kept.
    EXPECT_EQ(monthFirstText(value), "03/02/2004 07:15:00");
}

// The suite runs with TZ=Europe/Berlin: 02:00 to 03:00 on 31.03.2024 does not
// exist in local time, 02:00 to 03:00 on 27.10.2024 exists twice. As wall
// clock values both are ordinary hours.
TEST(DateTimeText, DaylightSavingHoursAreOrdinaryWallClockTimes) {
    const struct {
        const char* storage;
        const char* display;
    } cases[] = {
        {"2024-03-31 02:00:00", "31.03.2024 02:00:00"},
        {"2024-03-31 02:30:15", "31.03.2024 02:30:15"},
        {"2024-03-31 02:59:59", "31.03.2024 02:59:59"},
        {"2024-10-27 02:00:00", "27.10.2024 02:00:00"},
        {"2024-10-27 02:30:00", "27.10.2024 02:30:00"},
    };
    for (const auto& c : cases) {
        const auto stored = fromStorage(QString::fromLatin1(c.storage));
        ASSERT_TRUE(stored && stored->isValid()) << c.storage;
        EXPECT_EQ(toStorage(*stored), c.storage);
        EXPECT_EQ(toDisplay(*stored), c.display);
        const auto typed = parseDisplay(QString::fromLatin1(c.display));
        ASSERT_TRUE(typed && typed->isValid()) << c.display;
        EXPECT_EQ(toStorage(*typed), c.storage);
        EXPECT_EQ(*typed, *stored);
    }
    // Wall clock order and distances: no hour is skipped or counted twice.
    const QDateTime before = *parseDisplay("31.03.2024 01:30");
    const QDateTime inGap = *parseDisplay("31.03.2024 02:30");
    const QDateTime after = *parseDisplay("31.03.2024 03:30");
    EXPECT_LT(before, inGap);
    EXPECT_LT(inGap, after);
    // On the spring-forward night, 01:30 to 03:30 counts as two hours of wall-clock time, with the
    // missing local hour included.
    EXPECT_EQ(before.secsTo(after), 2 * 3600);
    // On the fall-back night the local hour 02:00 to 03:00 happens twice, but the same span still
    // counts only two hours.
    EXPECT_EQ(parseDisplay("27.10.2024 01:30")->secsTo(*parseDisplay("27.10.2024 03:30")),
              2 * 3600);
    // A date alone is midnight of that day, also on the days the clocks change.
    EXPECT_EQ(toStorage(QDate(2024, 3, 31)), "2024-03-31 00:00:00");
    // Converting an existing QDateTime keeps its shown time of 09:00.
    EXPECT_EQ(wallClock(QDateTime(QDate(2024, 6, 3), QTime(9, 0))).time(), QTime(9, 0));
}
