/*
 * Checks DateTime: its serial day count, round trips through parts and ISO text, differences and
 * sums in seconds, and conversion to and from QDateTime.
 */
#include <gtest/gtest.h>

#include "core/DateTime.h"

TEST(DateTime, SerialDaysMatchTheProgramsDateNumbers) {
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2, and dates before day 0 count
    // negative.
    EXPECT_EQ(DateTime::FromParts(1899, 12, 30).SerialDay(), 0);
    EXPECT_EQ(DateTime::FromParts(1900, 1, 1).SerialDay(), 2);
    EXPECT_EQ(DateTime::FromParts(100, 1, 1).SerialDay(), -657434);
    EXPECT_EQ(DateTime::FromParts(2026, 12, 13).SerialDay(), 46369);
}

TEST(DateTime, PartsRoundTripAcrossLeapDaysAndCenturies) {
    struct Case {
        int y, mo, d, h, mi, s;
    };
    const Case cases[] = {{2024, 2, 29, 23, 59, 59}, {1900, 3, 1, 0, 0, 0},    {2000, 2, 29, 12, 0, 1},
                          {100, 1, 1, 0, 0, 0},      {1899, 12, 29, 6, 30, 0}, {9999, 12, 31, 23, 59, 59}};
    for (const Case& c : cases) {
        const DateTime t = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        // FromIso must give back an equal value for every case, including the ends of the range.
        EXPECT_EQ(DateTime::FromIso(t.ToIso()), t) << t.ToIso().toStdString();
    }
}

TEST(DateTime, IsoTextSortsInTimeOrderAndRejectsNonsense) {
    EXPECT_EQ(DateTime::FromParts(2026, 3, 2, 9, 5, 7).ToIso(), QStringLiteral("2026-03-02 09:05:07"));
    // A date alone parses as midnight, but a time without its seconds is refused.
    EXPECT_EQ(DateTime::FromIso(u"2026-03-02"), DateTime::FromParts(2026, 3, 2));
    for (const char* bad : {"", "2026-13-01 00:00:00", "2026-03-02 24:00:00", "2026/03/02 00:00:00", "abc",
                            "2026-03-02 09:05"}) {
        EXPECT_FALSE(DateTime::FromIso(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST(DateTime, DifferencesAreSeconds) {
    const DateTime a = DateTime::FromParts(2026, 12, 31, 23, 59, 30);
    const DateTime b = DateTime::FromParts(2027, 1, 1, 0, 0, 45);
    // From 23:59:30 to 00:00:45 is 30 + 45 = 75 seconds, even across a year's end.
    EXPECT_EQ(b - a, 75);
    EXPECT_EQ(a + 75, b);
    EXPECT_LT(a, b);
    EXPECT_EQ(b.DatePart(), DateTime::FromParts(2027, 1, 1));
}

TEST(DateTime, ConvertsToAndFromQtWithoutShifting) {
    const DateTime t = DateTime::FromParts(2026, 6, 21, 14, 3, 9);
    EXPECT_EQ(DateTime::FromQDateTime(t.ToQDateTime()), t);
    // The hour is unchanged after the conversion, so no time-zone shift is applied.
    EXPECT_EQ(t.ToQDateTime().time().hour(), 14);
}
