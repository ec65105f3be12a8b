#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "core/DateTime.h"
#include "db/SessionsInPeriod.h"

class Database;
struct AppState;

// A chosen project as the report names it.
struct ReportProject {
    QString Title;
    QString Client;
};

// Seeks the project on its number and its client (the two tables are left on the ProjectID and
// ClientID indexes). Nothing when the project is gone; "No Client" when its client is missing.
std::optional<ReportProject> FindReportProject(AppState& state, qint64 projectNo);

// The sessions of the chosen projects (the first SelectedProjectCount + 1) in the state's report
// period, read at the first visit.
SessionsInPeriod ReportPeriodSessions(AppState& state);

// The session's elapsed time in whole minutes, a remainder of more than 30 seconds counting as a
// minute more. A session not logged off, or one whose log-off lies before its log-on, counts 0.
qint64 SessionMinutes(DateTime on, std::optional<DateTime> off);
inline qint64 SessionMinutes(const ReportSession& session) {
    return SessionMinutes(session.On, session.Off);
}

// Minutes as hours "#0", a colon and minutes in the given pattern ("00", or "0#" for the period).
QString HoursAndMinutes(qint64 minutes, QStringView minutePattern = u"00");
// HoursAndMinutes(minutes) appended as UTF-8: the export writes one for every session.
void AppendHoursAndMinutes(std::string& utf8, qint64 minutes);

// The user's short date of a day, remembered per day (a report repeats days many times), and the
// 24-hour short time.
class ReportDates {
  public:
    explicit ReportDates(QLocale locale = QLocale::system()) : locale_(std::move(locale)) {}
    QString ShortDate(DateTime value) { return Day(value); }
    static QString ShortTime(DateTime value);

  private:
    // The day's text as remembered; valid until the next call.
    const QString& Day(DateTime value);

    QLocale locale_;
    QHash<qint64, QString> days_;
    // The day asked for last: a report asks for the same day several times in a row.
    qint64 lastDay_ = std::numeric_limits<qint64>::min();
    const QString* lastText_ = nullptr;
};
