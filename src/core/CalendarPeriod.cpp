/*
 * Works out weeks and calendar months of whole days. Holding finds the period that holds a day,
 * Moved steps a period by whole periods, and DayOfWeek turns a serial day into Qt's weekday.
 */
#include "core/CalendarPeriod.h"

namespace {

int DaysInMonth(int year, int month) {
    const DateTime first = DateTime::FromParts(year, month, 1);
    const DateTime next =
        month == 12 ? DateTime::FromParts(year + 1, 1, 1) : DateTime::FromParts(year, month + 1, 1);
    // This is the count of days between the first of the month and the first of the next; December
    // wraps to January of the following year.
    return static_cast<int>((next - first) / DateTime::SecondsPerDay);
}

}  // namespace

Qt::DayOfWeek DayOfWeek(DateTime day) {
    // Day 0, 30 December 1899, was a Saturday.
    const qint64 serial = day.SerialDay();
    // Serial 0 gives (0 + 12) % 7 + 1 = 6, Saturday. The +7 keeps negative serials from going
    // below zero, since C++ % keeps the sign: serial -1 gives 5, Friday.
    return static_cast<Qt::DayOfWeek>(((serial % 7) + 7 + 5) % 7 + 1);
}

CalendarPeriod CalendarPeriod::Holding(Kind kind, DateTime day, Qt::DayOfWeek firstDayOfWeek) {
    const DateTime date = day.DatePart();
    if (kind == Kind::Month) {
        return {kind, DateTime::FromParts(date.Year(), date.Month(), 1),
                DaysInMonth(date.Year(), date.Month())};
    }
    // These are the days back to the week's first day: a Wednesday (3) goes back 2 to a Monday
    // start, or 3 to a Sunday (7) start.
    const int back = (static_cast<int>(DayOfWeek(date)) - static_cast<int>(firstDayOfWeek) + 7) % 7;
    return {kind, date + -qint64{back} * DateTime::SecondsPerDay, 7};
}

CalendarPeriod CalendarPeriod::Moved(int steps, Qt::DayOfWeek firstDayOfWeek) const {
    if (Of == Kind::Week) {
        return Holding(Of, DayAt(7 * steps), firstDayOfWeek);
    }
    const int months = FirstDay.Year() * 12 + (FirstDay.Month() - 1) + steps;
    // This is floor division, so negative month counts land in the right year. For example,
    // January 2024 moved by -1 gives index 24287, year 2023, month 12.
    const int year = months >= 0 ? months / 12 : (months - 11) / 12;
    return Holding(Of, DateTime::FromParts(year, months - year * 12 + 1, 1), firstDayOfWeek);
}
