#pragma once

#include <QStringView>
#include <optional>

// The forms other loggers write dates and times in, as their users chose them.
namespace DateForms {

// A date of three numbers between "-", "/" or "." (one kind in a date): the year first with four
// digits, or last with four digits after a day and a month in either order.
struct WrittenDate {
    int First = 0;
    int Second = 0;
    int Year = 0;
    bool YearFirst = false;  // then First is the month and Second the day
    bool Dotted = false;     // "8.1.2024": written day first wherever dots are used
};
std::optional<WrittenDate> ReadDate(QStringView text);

// What a date written with the year last says of the order: the day must stand first (its first
// number is over 12, or it is written with dots), the month must (its second is), or either may.
enum class Order { Either, DayFirst, MonthFirst };
Order OrderOf(const WrittenDate& date);

// The day's number of a valid date in the order chosen: {year, month, day}; nothing when no such day.
struct Ymd {
    int Year;
    int Month;
    int Day;
};
std::optional<Ymd> Resolve(const WrittenDate& date, bool dayFirst);

// A time of day, "9:05", "09:05:30", "9:05 PM", "09:05:30 am": its seconds since midnight.
std::optional<int> ReadTime(QStringView text);

// The order of this computer's short date form: true when it puts the day before the month.
bool SystemDayFirst();

}  // namespace DateForms
