/*
 * Reads and writes the reminder settings in the Reminders section of the settings store, each
 * entry falling back to its default when it is absent or unreadable, and decides whether a moment
 * lies within the reminder days and hours. Days are a bit set indexed by Qt's day of the week, 1
 * for Monday to 7 for Sunday, with bit 0 unused. Times are kept as "HH:mm" text.
 */
#include "desktop/ReminderSettings.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

#include "core/DateTime.h"
#include "core/SettingsStore.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

constexpr auto TimeForm = "HH:mm";

// Each of the digits 1 to 7 in the text, whatever stands between them ("1,2,3", "1 2 3", "123").
std::bitset<8> ParseDays(const QString& text) {
    std::bitset<8> days;
    // For "1,3,5" bits 1, 3 and 5 are set; "0", "8" and any other character are skipped, and text
    // with no digit 1 to 7 gives no days.
    for (const QChar c : text) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('7')) {
            days.set(static_cast<size_t>(c.unicode() - u'0'));
        }
    }
    return days;
}

QTime ReadTime(const SettingsStore& settings, const QString& key, const QString& fallback) {
    const QTime time =
        QTime::fromString(settings.Read(S::Reminders, key, fallback).trimmed(), QLatin1String(TimeForm));
    // A stored time that does not parse, such as "25:00" or "noon", gives the default; spaces
    // around it are trimmed first.
    return time.isValid() ? time : QTime::fromString(fallback, QLatin1String(TimeForm));
}

// A positive number no larger than `most`; anything else is the default.
double ReadAmount(const SettingsStore& settings, const QString& key, int fallback, int most) {
    const float stored = settings.ReadSingle(S::Reminders, key, float(fallback));
    // With most at 60, say, a stored 90 gives 60, a stored 0 or -5 gives the default, and 7.5
    // stays 7.5.
    return stored > 0 ? std::min(double(stored), double(most)) : double(fallback);
}

}  // namespace

ReminderSettings ReminderSettings::Read(const SettingsStore& settings) {
    ReminderSettings read;
    read.NotLogging = settings.ReadBool(S::Reminders, S::RemindNotLogging, S::DefaultRemindNotLogging);
    read.NotLoggingMinutes = ReadAmount(settings, S::RemindNotLoggingMinutes,
                                        S::DefaultRemindNotLoggingMinutes, S::MostRemindNotLoggingMinutes);
    read.Days = ParseDays(settings.Read(S::Reminders, S::RemindDays, S::DefaultRemindDays));
    read.From = ReadTime(settings, S::RemindFrom, S::DefaultRemindFrom);
    read.Until = ReadTime(settings, S::RemindUntil, S::DefaultRemindUntil);
    read.StillLogging = settings.ReadBool(S::Reminders, S::RemindStillLogging, S::DefaultRemindStillLogging);
    read.StillLoggingHours = ReadAmount(settings, S::RemindStillLoggingHours,
                                        S::DefaultRemindStillLoggingHours, S::MostRemindStillLoggingHours);
    return read;
}

void ReminderSettings::WriteChanged(SettingsStore& settings, const ReminderSettings& before) const {
    // Each entry is written only when it differs from the value read before, so entries left
    // untouched keep their stored text.
    if (NotLogging != before.NotLogging) {
        settings.WriteBool(S::Reminders, S::RemindNotLogging, NotLogging);
    }
    // An amount shown as a whole number is written only when it was changed, so a part of one kept
    // in the file stays.
    if (NotLoggingMinutes != before.NotLoggingMinutes) {
        settings.WriteSingle(S::Reminders, S::RemindNotLoggingMinutes, float(NotLoggingMinutes));
    }
    if (Days != before.Days) {
        settings.Write(S::Reminders, S::RemindDays, DaysText(Days));
    }
    if (From != before.From) {
        settings.Write(S::Reminders, S::RemindFrom, TimeText(From));
    }
    if (Until != before.Until) {
        settings.Write(S::Reminders, S::RemindUntil, TimeText(Until));
    }
    if (StillLogging != before.StillLogging) {
        settings.WriteBool(S::Reminders, S::RemindStillLogging, StillLogging);
    }
    if (StillLoggingHours != before.StillLoggingHours) {
        settings.WriteSingle(S::Reminders, S::RemindStillLoggingHours, float(StillLoggingHours));
    }
}

bool ReminderSettings::Within(DateTime when) const {
    const int day = QDate(when.Year(), when.Month(), when.Day()).dayOfWeek();
    // dayOfWeek gives 0 for an invalid date, which falls outside any reminder day.
    if (day < 1 || day > 7 || !Days.test(static_cast<size_t>(day))) {
        return false;
    }
    const QTime time(when.Hour(), when.Minute(), when.Second());
    // Equal bounds mean the whole day.
    if (From == Until) {
        return true;
    }
    // From 08:00 until 17:00, 16:59 is within and 17:00 is not.
    if (From < Until) {
        return time >= From && time < Until;
    }
    // From 22:00 until 06:00 the span wraps past midnight: 23:30 and 05:59 are within, 12:00 is
    // not.
    return time >= From || time < Until;
}

QString ReminderSettings::DaysText(const std::bitset<8>& days) {
    QStringList numbers;
    for (int day = 1; day <= 7; ++day) {
        if (days.test(static_cast<size_t>(day))) {
            numbers << QString::number(day);
        }
    }
    // Days 1, 3 and 5 give "1,3,5", which ParseDays reads back as the same set.
    return numbers.join(QLatin1Char(','));
}

QString ReminderSettings::TimeText(QTime time) {
    return time.toString(QLatin1String(TimeForm));
}
