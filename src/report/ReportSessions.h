#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

#include "core/DateTime.h"

class Database;
struct AppState;

// One session as a report lists it.
struct ReportSession {
    DateTime On;
    std::optional<DateTime> Off;  // none while the session has not been logged off
    std::optional<QString> Memo;  // none when the row holds no description
};

// Visits the sessions of one project that begin within the period, its end day included (from the
// start day's midnight to the midnight after the end day), in log-on order. Values are bound;
// rows are streamed, never gathered. Raises StoreError.
void ForEachSessionInPeriod(Database& db, qint64 projectNo, DateTime startDay, DateTime endDay,
                            const std::function<void(const ReportSession&)>& visit);

// A chosen project as the report names it.
struct ReportProject {
    QString Title;
    QString Client;
};

// Seeks the project on its number and its client (the two tables are left on the ProjectID and
// ClientID indexes). Nothing when the project is gone; "No Client" when its client is missing.
std::optional<ReportProject> FindReportProject(AppState& state, qint64 projectNo);

// The session's elapsed time in whole minutes, a remainder of more than 30 seconds counting as a
// minute more. A session not logged off, or one whose log-off lies before its log-on, counts 0.
qint64 SessionMinutes(const ReportSession& session);

// Minutes as hours "#0", a colon and minutes in the given pattern ("00", or "0#" for the period).
QString HoursAndMinutes(qint64 minutes, QStringView minutePattern = u"00");

// The user's short date of a day, remembered per day (a report repeats days many times), and the
// 24-hour short time.
class ReportDates {
  public:
    explicit ReportDates(QLocale locale = QLocale::system()) : locale_(std::move(locale)) {}
    QString ShortDate(DateTime value);
    static QString ShortTime(DateTime value);

  private:
    QLocale locale_;
    QHash<qint64, QString> days_;
};
