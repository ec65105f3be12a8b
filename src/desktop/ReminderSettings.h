#pragma once

#include <QTime>
#include <bitset>

class DateTime;
class SettingsStore;

// The reminders as Edit > Options sets them. What the settings file holds that makes no sense (a
// text that is no number, a time that is no time) reads as the default; more than the most as the most.
struct ReminderSettings {
    // Not logging: after so many minutes at the computer with nothing logging, on the chosen days
    // between the two times of day. Minutes may be parts of one in the file.
    bool NotLogging = false;
    double NotLoggingMinutes = 15;
    std::bitset<8> Days;  // by ISO weekday, Monday 1 to Sunday 7
    QTime From;
    QTime Until;
    // Still logging: after so many hours of one session, and again after as many more.
    bool StillLogging = true;
    double StillLoggingHours = 10;

    static ReminderSettings Read(const SettingsStore& settings);
    // Writes each value that differs from `before`, as read.
    void WriteChanged(SettingsStore& settings, const ReminderSettings& before) const;

    // Whether a moment is on a chosen day within the chosen hours. Until before From spans midnight;
    // the same time twice means the whole day.
    bool Within(DateTime when) const;

    static QString DaysText(const std::bitset<8>& days);
    static QString TimeText(QTime time);
};
