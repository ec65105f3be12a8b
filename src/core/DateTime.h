#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// A wall-clock date and time in whole seconds, as the user's clock shows it, with no time zone.
// Counted from 30 December 1899 00:00:00, so that day numbers match the serial date numbers
// the program has always used (1 January 100 is day -657434). Stored in databases as
// "YYYY-MM-DD HH:MM:SS" text, which sorts in time order.
class DateTime {
  public:
    static constexpr qint64 SecondsPerDay = 86400;

    constexpr DateTime() = default;

    static constexpr DateTime FromSeconds(qint64 seconds) { return DateTime(seconds); }
    static DateTime FromSerialDay(qint64 day) { return DateTime(day * SecondsPerDay); }
    // Year, month and day in the proleptic Gregorian calendar; no range check beyond arithmetic.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static std::optional<DateTime> FromIso(QStringView text);
    static DateTime FromQDateTime(const QDateTime& value);

    constexpr qint64 Seconds() const { return seconds_; }
    qint64 SerialDay() const;  // whole days, rounded down
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    DateTime DatePart() const { return FromSerialDay(SerialDay()); }

    QString ToIso() const;
    QDateTime ToQDateTime() const;  // local time, as a naive wall clock

    constexpr auto operator<=>(const DateTime&) const = default;
    constexpr qint64 operator-(const DateTime& other) const { return seconds_ - other.seconds_; }
    constexpr DateTime operator+(qint64 seconds) const { return DateTime(seconds_ + seconds); }

  private:
    constexpr explicit DateTime(qint64 seconds) : seconds_(seconds) {}
    qint64 seconds_ = 0;
};
