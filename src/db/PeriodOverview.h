#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "core/DateTime.h"

class Database;

// The session being logged, as the logging knows it: counted from its log-on up to the time asked
// for, whatever its row holds.
struct RunningSession {
    DateTime On;
    qint64 ProjectNo = 0;
};

// One project's time in the period, one figure per day shown.
struct OverviewProject {
    qint64 ProjectNo = 0;
    QString Title;
    QString Client;
    std::vector<qint64> Seconds;  // per day shown
    qint64 Total = 0;             // seconds
};

// A session of the period that is counted as nothing until it is corrected: never logged off (and
// not the running one), or logged off before its log-on.
struct LooseSession {
    qint64 ProjectNo = 0;
    QString Title;
    QString Client;
    DateTime On;
    std::optional<DateTime> Off;
};

// The time of every project over a run of days, each session counted on each day for the part of
// it that falls on that day (days end at the wall clock's midnight). The days' sessions are the
// report's own (SessionsInPeriod), so a period whose sessions all end within it has the export's
// totals to the second; a session that crosses the first or last midnight counts here only for
// its part inside, where the report counts it whole on its log-on day.
//
// Sessions that began before the first day are looked for up to LookBackDays before it: one that
// began earlier still and runs into the period is not counted (no session of real work lasts a
// month; the running session is always counted, from the logging's own log-on).
//
// Projects are named as they are now: a project moved to another client stands under its present
// client for the whole period. A project whose client is gone stands under "No Client".
class PeriodOverview {
  public:
    static constexpr int LookBackDays = 31;

    // Reads the period; raises StoreError.
    PeriodOverview(Database& db, DateTime firstDay, int days, std::optional<RunningSession> running);

    DateTime FirstDay() const { return firstDay_; }
    int Days() const { return days_; }

    // The table at `now`: the projects with time in the period (and the running session's, while
    // it runs within it) grouped by client name, then by title, and the totals of each day and
    // the whole period.
    struct Table {
        std::vector<OverviewProject> Projects;
        std::vector<qint64> DayTotals;
        qint64 Total = 0;
    };
    Table At(DateTime now) const;

    // The period's sessions counted as nothing, in log-on order.
    const std::vector<LooseSession>& Loose() const { return loose_; }
    const std::optional<RunningSession>& Running() const { return running_; }

  private:
    struct Named {
        QString Title;
        QString Client;
    };

    DateTime firstDay_;
    int days_ = 0;
    std::optional<RunningSession> running_;
    QHash<qint64, Named> names_;
    QHash<qint64, std::vector<qint64>> seconds_;  // without the running session
    std::vector<LooseSession> loose_;
};

// The project's first session logged on at or after the day's midnight; nothing when there is none.
// Raises StoreError.
std::optional<qint64> FirstSessionFrom(Database& db, qint64 projectNo, DateTime day);
