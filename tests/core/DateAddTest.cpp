/*
 * Checks DateAdd, which steps a DateTime by a count of a DateUnit. Month and year steps are
 * clamped to the last day of a shorter month, and a result outside the years 100 to 9999 gives an
 * empty value. Also checks DateUnitNamed, which finds a unit by its exact name.
 */
#include <gtest/gtest.h>

#include "core/DateAdd.h"

namespace {
// The default time of 09:30:15 shows that calendar steps keep the time of day.
DateTime At(int y, int mo, int d, int h = 9, int mi = 30, int s = 15) {
    return DateTime::FromParts(y, mo, d, h, mi, s);
}
}  // namespace

TEST(DateAdd, CalendarStepsLandOnTheLastDayOfAShorterMonth) {
    struct Case {
        DateUnit unit;
        qint64 count;
        DateTime from;
        DateTime to;
    };
    // For example, 31 January 2025 plus one month has no 31 February and lands on the 28th, but in
    // leap 2024 it lands on the 29th. In the same way, 29 February 2000 minus one year gives 28
    // February 1999.
    const Case cases[] = {
        {DateUnit::Month, 1, At(2025, 1, 31), At(2025, 2, 28)},
        {DateUnit::Month, 1, At(2024, 1, 31), At(2024, 2, 29)},
        {DateUnit::Month, -1, At(2024, 3, 31), At(2024, 2, 29)},
        {DateUnit::Month, 1, At(2025, 3, 31), At(2025, 4, 30)},
        {DateUnit::Month, 1, At(2025, 12, 15), At(2026, 1, 15)},
        {DateUnit::Month, -1, At(2026, 1, 15), At(2025, 12, 15)},
        {DateUnit::Year, 1, At(2024, 2, 29), At(2025, 2, 28)},
        {DateUnit::Year, -4, At(2024, 2, 29), At(2020, 2, 29)},
        {DateUnit::Year, -1, At(2000, 2, 29), At(1999, 2, 28)},
        {DateUnit::Day, 1, At(2024, 2, 28, 23, 59, 59), At(2024, 2, 29, 23, 59, 59)},
        {DateUnit::Hour, 1, At(2025, 12, 31, 23, 10, 0), At(2026, 1, 1, 0, 10, 0)},
        {DateUnit::Minute, -1, At(2025, 3, 1, 0, 0, 30), At(2025, 2, 28, 23, 59, 30)},
        {DateUnit::Second, 1, At(2025, 6, 30, 23, 59, 59), At(2025, 7, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateAdd(c.unit, c.count, c.from), c.to) << c.from.ToIso().toStdString();
    }
}

TEST(DateAdd, StepsLeavingTheYears100To9999AreRefused) {
    // Each refused step would leave the range by a single unit. The two passing checks land
    // exactly on the range's first and last moments.
    EXPECT_FALSE(DateAdd(DateUnit::Year, 1, At(9999, 3, 1)));
    EXPECT_FALSE(DateAdd(DateUnit::Month, 1, At(9999, 12, 31)));
    EXPECT_FALSE(DateAdd(DateUnit::Second, 1, At(9999, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(DateAdd(DateUnit::Day, -1, At(100, 1, 1)));
    EXPECT_FALSE(DateAdd(DateUnit::Month, -1, At(100, 1, 31)));
    EXPECT_EQ(DateAdd(DateUnit::Month, 11, At(9999, 1, 31)), At(9999, 12, 31));
    EXPECT_EQ(DateAdd(DateUnit::Second, -1, At(100, 1, 1, 0, 0, 1)), At(100, 1, 1, 0, 0, 0));
}

TEST(DateAdd, UnitsAreKnownByTheirNamesOnly) {
    EXPECT_EQ(DateUnitNamed(QStringLiteral("Second")), DateUnit::Second);
    EXPECT_EQ(DateUnitNamed(QStringLiteral("Year")), DateUnit::Year);
    // The match is case-sensitive, so "minute" is not found, and "Week" is no unit at all.
    EXPECT_FALSE(DateUnitNamed(QStringLiteral("minute")));
    EXPECT_FALSE(DateUnitNamed(QStringLiteral("Week")));
}
