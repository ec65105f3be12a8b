#pragma once

#include <Qt>

#include "core/DateTime.h"

// A week or a calendar month of whole days, as the overview shows them.
struct CalendarPeriod {
    enum class Kind { Week, Month };

    Kind Of = Kind::Week;
    DateTime FirstDay;  // at midnight
    int Days = 7;

    DateTime DayAt(int index) const { return FirstDay + qint64{index} * DateTime::SecondsPerDay; }
    // The day after the last.
    DateTime End() const { return DayAt(Days); }
    bool operator==(const CalendarPeriod&) const = default;

    // The week (beginning on the given first day of the week, as the locale names it) or the
    // month that holds the day.
    static CalendarPeriod Holding(Kind kind, DateTime day, Qt::DayOfWeek firstDayOfWeek);
    // The period of the same kind `steps` periods later (earlier when negative).
    CalendarPeriod Moved(int steps, Qt::DayOfWeek firstDayOfWeek) const;
};

// Monday 1 to Sunday 7, as Qt counts them.
Qt::DayOfWeek DayOfWeek(DateTime day);
