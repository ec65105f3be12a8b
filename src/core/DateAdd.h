#pragma once

#include <QString>
#include <optional>

#include "core/DateTime.h"

// The units a time is stepped by in the session editor.
enum class DateUnit { Second, Minute, Hour, Day, Month, Year };

// A calendar step of `count` units. Month and year steps keep the day of the month where the
// target month has it and otherwise land on its last day (31 January + 1 month is 28 or 29
// February; 29 February + 1 year is 28 February). Nothing when the result would leave the years
// 100 to 9999, the range every date of the program lies in.
std::optional<DateTime> DateAdd(DateUnit unit, qint64 count, DateTime value);

// The unit named by "Second", "Minute", "Hour", "Day", "Month" or "Year"; nothing for other text.
std::optional<DateUnit> DateUnitNamed(const QString& name);
