/*
 * Sums each project's seconds per day over a period of days. The constructor reads project names,
 * then splits each stored session at midnights into per-day figures. Sessions without a log-off,
 * or logged off before log-on, go to a loose list instead. At adds the running session up to a
 * given time and builds the sorted table, so one overview can be redrawn as the clock moves
 * without rereading the database.
 */
#include "db/PeriodOverview.h"

#include <algorithm>

#include "core/DaySplit.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/SessionsInPeriod.h"

PeriodOverview::PeriodOverview(Database& db, DateTime firstDay, int days,
                               std::optional<RunningSession> running)
    : firstDay_(firstDay.DatePart()), days_(std::max(days, 0)), running_(running) {
    std::vector<qint64> projects;
    {
        Statement st = db.SharedConnection()->Prepare(QStringLiteral(
            "SELECT p.ProjectNo, p.ProjTitle, c.Client FROM Projects AS p LEFT JOIN Clients AS c "
            "ON c.ClientNo = p.ProjClient ORDER BY p.ProjectNo"));
        while (st.Step()) {
            const qint64 projectNo = st.Long(0);
            projects.push_back(projectNo);
            // Every project is named, even one with no time, so later sessions can be looked up; a
            // missing client reads "No Client".
            names_.insert(projectNo, {st.Text(1), st.IsNull(2) ? QStringLiteral("No Client") : st.Text(2)});
        }
    }
    if (days_ == 0) {
        return;
    }
    // Each project's vector is sized to days_ on its first part, so every figure in seconds_ has
    // one entry per day.
    const auto count = [&](qint64 projectNo, DateTime on, DateTime off) {
        SplitAtMidnights(on, off, firstDay_, days_, [&](int day, qint64 part) {
            std::vector<qint64>& counted = seconds_[projectNo];
            counted.resize(static_cast<std::size_t>(days_), 0);
            counted[static_cast<std::size_t>(day)] += part;
        });
    };
    // The days' own sessions, as the report reads them.
    const DateTime lastDay = firstDay_ + qint64{days_ - 1} * DateTime::SecondsPerDay;
    SessionsInPeriod sessions(db, projects, firstDay_, lastDay);
    for (const qint64 projectNo : projects) {
        sessions.ForEachStored(projectNo, [&](const StoredSession& s) {
            if (running_ && s.On == running_->On) {
                return;  // counted from the logging's own log-on, up to the time asked for
            }
            // Not counted; kept for the loose list.
            if (!s.Off || *s.Off < s.On) {
                const Named& named = names_[projectNo];
                loose_.push_back({projectNo, named.Title, named.Client, s.On, s.Off});
                return;
            }
            count(projectNo, s.On, *s.Off);
        });
    }
    // Sessions begun in the days before that run into the first day: one walk of the log-on dates,
    // no descriptions read.
    Statement before = db.SharedConnection()->Prepare(QStringLiteral(
        "SELECT SessProj, DateOn, DateOff FROM Sessions WHERE DateOn >= ?1 AND DateOn < ?2 AND "
        "typeof(SessProj) = 'integer' AND "
        "DateOff > ?2"));
    // Log-ons in the 31 days before the first midnight whose log-off comes after it. The bounds
    // are ISO text compared as text.
    before.BindText(1, (firstDay_ + -qint64{LookBackDays} * DateTime::SecondsPerDay).ToIso());
    before.BindText(2, firstDay_.ToIso());
    while (before.Step()) {
        const qint64 projectNo = before.Long(0);
        const std::optional<DateTime> on = DateTime::FromIso(before.Text(1));
        const std::optional<DateTime> off = DateTime::FromIso(before.Text(2));
        // Skips rows without a known project or readable times, and the running session, which At
        // counts.
        if (before.IsNull(0) || !names_.contains(projectNo) || !on || !off ||
            (running_ && *on == running_->On)) {
            continue;
        }
        count(projectNo, *on, *off);
    }
    std::sort(loose_.begin(), loose_.end(),
              [](const LooseSession& a, const LooseSession& b) { return a.On < b.On; });
}

PeriodOverview::Table PeriodOverview::At(DateTime now) const {
    Table table;
    table.DayTotals.assign(static_cast<std::size_t>(days_), 0);
    // A copy, so the running session's share never enters seconds_ and At stays const.
    QHash<qint64, std::vector<qint64>> seconds = seconds_;
    bool runningShown = false;
    if (running_ && names_.contains(running_->ProjectNo)) {
        const DateTime end = firstDay_ + qint64{days_} * DateTime::SecondsPerDay;
        // Listed while it started before the period's end and now is past its start, even with no
        // seconds yet.
        runningShown = running_->On < end && now > firstDay_;
        std::vector<qint64>& counted = seconds[running_->ProjectNo];
        counted.resize(static_cast<std::size_t>(days_), 0);
        SplitAtMidnights(running_->On, now, firstDay_, days_,
                         [&](int day, qint64 part) { counted[static_cast<std::size_t>(day)] += part; });
    }
    for (auto it = seconds.cbegin(); it != seconds.cend(); ++it) {
        OverviewProject project;
        project.ProjectNo = it.key();
        project.Seconds = it.value();
        for (const qint64 part : project.Seconds) {
            project.Total += part;
        }
        const bool running = runningShown && running_->ProjectNo == project.ProjectNo;
        // Projects with no time are left out, except the running one.
        if (project.Total == 0 && !running) {
            continue;
        }
        const Named named = names_.value(project.ProjectNo);
        project.Title = named.Title;
        project.Client = named.Client;
        for (int day = 0; day < days_; ++day) {
            table.DayTotals[static_cast<std::size_t>(day)] += project.Seconds[static_cast<std::size_t>(day)];
        }
        table.Total += project.Total;
        table.Projects.push_back(std::move(project));
    }
    std::sort(table.Projects.begin(), table.Projects.end(),
              [](const OverviewProject& a, const OverviewProject& b) {
                  // Clients that the locale ranks equal but that differ are told apart by exact
                  // comparison, then titles, then ProjectNo, so the order is total.
                  if (const int byClient = QString::localeAwareCompare(a.Client, b.Client); byClient != 0) {
                      return byClient < 0;
                  }
                  if (a.Client != b.Client) {
                      return a.Client < b.Client;
                  }
                  if (const int byTitle = QString::localeAwareCompare(a.Title, b.Title); byTitle != 0) {
                      return byTitle < 0;
                  }
                  return a.ProjectNo < b.ProjectNo;
              });
    return table;
}

// DatePart takes the day to its midnight; the earliest log-on from then is returned.
std::optional<qint64> FirstSessionFrom(Database& db, qint64 projectNo, DateTime day) {
    Statement st = db.SharedConnection()->Prepare(QStringLiteral(
        "SELECT SessionNo FROM Sessions WHERE SessProj = ?1 AND DateOn >= ?2 ORDER BY DateOn LIMIT 1"));
    st.Bind(1, projectNo);
    st.BindText(2, day.DatePart().ToIso());
    if (!st.Step()) {
        return std::nullopt;
    }
    return st.Long(0);
}
