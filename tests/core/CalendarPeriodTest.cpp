/*
 * Checks that CalendarPeriod::Holding finds the week or month that holds a given moment, with
 * weeks beginning on the weekday passed in, and that Moved steps a period by whole weeks or
 * months. Each result is compared by its FirstDay, which is a midnight, and by its Days count.
 */
#include <gtest/gtest.h>

#include "core/CalendarPeriod.h"

namespace {
// The hour defaults to midnight, so an expected first day compares equal to the period's FirstDay.
DateTime Day(int year, int month, int day, int hour = 0) {
    return DateTime::FromParts(year, month, day, hour);
}
}  // namespace

TEST(CalendarPeriod, AWeekBeginsOnTheLocalesFirstDayAndAMonthOnItsFirst) {
    using Kind = CalendarPeriod::Kind;
    // Several days are given with an hour, such as 15:00 on 16 December, so a FirstDay at midnight
    // shows the time of day is dropped. The Saturday case crosses a year: Friday 1 January 2027
    // belongs to the week from Saturday 26 December 2026.
    const struct {
        const char* what;
        Kind kind;
        DateTime day;
        Qt::DayOfWeek first;
        DateTime firstDay;
        int days;
    } cases[] = {
        {"a Wednesday, weeks from Monday", Kind::Week, Day(2026, 12, 16, 15), Qt::Monday, Day(2026, 12, 14),
         7},
        {"a Monday itself", Kind::Week, Day(2026, 12, 14), Qt::Monday, Day(2026, 12, 14), 7},
        {"a Sunday, weeks from Monday", Kind::Week, Day(2026, 12, 20, 23), Qt::Monday, Day(2026, 12, 14), 7},
        {"a Sunday, weeks from Sunday", Kind::Week, Day(2026, 12, 20), Qt::Sunday, Day(2026, 12, 20), 7},
        {"a Saturday, weeks from Sunday", Kind::Week, Day(2026, 12, 19), Qt::Sunday, Day(2026, 12, 13), 7},
        {"a Friday, weeks from Saturday", Kind::Week, Day(2027, 1, 1), Qt::Saturday, Day(2026, 12, 26), 7},
        {"December", Kind::Month, Day(2026, 12, 16, 9), Qt::Monday, Day(2026, 12, 1), 31},
        {"February of a leap year", Kind::Month, Day(2028, 2, 29), Qt::Monday, Day(2028, 2, 1), 29},
        {"February of another", Kind::Month, Day(2027, 2, 3), Qt::Sunday, Day(2027, 2, 1), 28},
    };
    for (const auto& c : cases) {
        const CalendarPeriod period = CalendarPeriod::Holding(c.kind, c.day, c.first);
        EXPECT_EQ(period.FirstDay, c.firstDay) << c.what << " " << period.FirstDay.ToIso().toStdString();
        EXPECT_EQ(period.Days, c.days) << c.what;
    }
}

TEST(CalendarPeriod, MovesByWholePeriodsAcrossYears) {
    using Kind = CalendarPeriod::Kind;
    // Wednesday 30 December 2026 is in the week from Monday 28 December. One week on gives 4
    // January 2027, and 52 weeks (364 days) back gives 29 December 2025.
    const CalendarPeriod week = CalendarPeriod::Holding(Kind::Week, Day(2026, 12, 30), Qt::Monday);
    EXPECT_EQ(week.Moved(1, Qt::Monday).FirstDay, Day(2027, 1, 4));
    EXPECT_EQ(week.Moved(-1, Qt::Monday).FirstDay, Day(2026, 12, 21));
    EXPECT_EQ(week.Moved(-52, Qt::Monday).FirstDay, Day(2025, 12, 29));
    const CalendarPeriod month = CalendarPeriod::Holding(Kind::Month, Day(2026, 12, 30), Qt::Monday);
    // December 2026 moved one month is January 2027, equal to the period that holds any January
    // day, such as the 9th. Two months on is February 2027, with 28 days.
    EXPECT_EQ(month.Moved(1, Qt::Monday), CalendarPeriod::Holding(Kind::Month, Day(2027, 1, 9), Qt::Monday));
    EXPECT_EQ(month.Moved(2, Qt::Monday).Days, 28);
    EXPECT_EQ(month.Moved(-12, Qt::Monday).FirstDay, Day(2025, 12, 1));
    // 24 months back from December 2026 is December 2024, and one more gives November 2024.
    EXPECT_EQ(month.Moved(-25, Qt::Monday).FirstDay, Day(2024, 11, 1));
}
