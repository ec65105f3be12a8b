/*
 * Adds a count of a date unit to a DateTime, giving nothing when the result leaves the years 100
 * to 9999, and maps unit names to units. Seconds through days add a fixed number of seconds;
 * months and years go through AddMonths, which clamps the day to the length of the target month.
 */
#include "DateAdd.h"

#include <array>

namespace {

bool IsLeapYear(qint64 year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(qint64 year, int month) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February has 29 days only in leap years: 2000 is one, 1900 is not.
    return month == 2 && IsLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

constexpr int FirstYear = 100;
constexpr int LastYear = 9999;

std::optional<DateTime> InRange(DateTime value) {
    // The second-based units check only the year of the result.
    if (value.Year() < FirstYear || value.Year() > LastYear) {
        return std::nullopt;
    }
    return value;
}

std::optional<DateTime> AddMonths(qint64 months, DateTime value) {
    // Months are counted from year 0, with floor division for negative indexes. For example, 31
    // January 2023 plus one month gives February 2023 and day min(31, 28) = 28.
    const qint64 index = static_cast<qint64>(value.Year()) * 12 + (value.Month() - 1) + months;
    const qint64 year = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = static_cast<int>(index - year * 12) + 1;
    // The year is checked before FromParts is called with it.
    if (year < FirstYear || year > LastYear) {
        return std::nullopt;
    }
    const int day = std::min(value.Day(), DaysInMonth(year, month));
    return DateTime::FromParts(static_cast<int>(year), month, day, value.Hour(), value.Minute(),
                               value.Second());
}

}  // namespace

std::optional<DateTime> DateAdd(DateUnit unit, qint64 count, DateTime value) {
    switch (unit) {
        case DateUnit::Second:
            return InRange(value + count);
        case DateUnit::Minute:
            return InRange(value + count * 60);
        case DateUnit::Hour:
            return InRange(value + count * 3600);
        case DateUnit::Day:
            return InRange(value + count * DateTime::SecondsPerDay);
        case DateUnit::Month:
            return AddMonths(count, value);
        case DateUnit::Year:
            return AddMonths(count * 12, value);
    }
    // This is reached only for a value outside the enum.
    return std::nullopt;
}

std::optional<DateUnit> DateUnitNamed(const QString& name) {
    static const std::array<std::pair<const char*, DateUnit>, 6> names = {{{"Second", DateUnit::Second},
                                                                           {"Minute", DateUnit::Minute},
                                                                           {"Hour", DateUnit::Hour},
                                                                           {"Day", DateUnit::Day},
                                                                           {"Month", DateUnit::Month},
                                                                           {"Year", DateUnit::Year}}};
    for (const auto& [text, unit] : names) {
        // Names must match exactly, including case; any other name gives nothing.
        if (name == QLatin1String(text)) {
            return unit;
        }
    }
    return std::nullopt;
}
