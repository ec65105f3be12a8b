/*
 * Reads the report's projects, clients and sessions from the database and writes elapsed minutes
 * and dates as report text. Projects and clients are found by seeking indexed recordsets, which
 * are left on those indexes. HoursAndMinutes and AppendHoursAndMinutes share a backward digit
 * writer for the usual patterns. ReportDates keeps one text per day plus a pointer to the latest
 * one.
 */
#include "report/ReportSessions.h"

#include <iterator>

#include "app/AppState.h"
#include "core/DateFormat.h"
#include "core/ElapsedTime.h"
#include "core/NumberFormat.h"
#include "db/Database.h"
#include "db/Schema.h"

std::optional<ReportProject> FindReportProject(AppState& state, qint64 projectNo) {
    // Both indexes are set before any seek, since Seek matches on the current index.
    state.ClientsRS->SetIndex(QStringLiteral("ClientID"));
    state.ProjectsRS->SetIndex(QStringLiteral("ProjectID"));
    state.ProjectsRS->Seek(Value(projectNo));
    if (state.ProjectsRS->NoMatch()) {
        return std::nullopt;
    }
    ReportProject project;
    project.Title = state.ProjectsRS->Field(QStringLiteral("ProjTitle")).ToText();
    const Value client = state.ProjectsRS->Field(QStringLiteral("ProjClient"));
    // Kept when the project has no client or its client row is gone.
    project.Client = kNoClient;
    if (!client.IsNull()) {
        state.ClientsRS->Seek(client);
        if (!state.ClientsRS->NoMatch()) {
            project.Client = state.ClientsRS->Field(QStringLiteral("Client")).ToText();
        }
    }
    return project;
}

SessionsInPeriod ReportPeriodSessions(AppState& state) {
    std::vector<qint64> projects;
    // Inclusive, so a count of 2 reads entries 0, 1 and 2.
    for (qint16 k = 0; k <= state.SelectedProjectCount; ++k) {
        projects.push_back(state.SelectedProjects.at(static_cast<std::size_t>(k)));
    }
    return SessionsInPeriod(*state.CurrentDb, projects, state.ReportStartDate, state.ReportEndDate);
}

qint64 SessionMinutes(DateTime on, std::optional<DateTime> off) {
    // Zero for an open session or one whose log-off comes before its log-on.
    if (!off || *off < on) {
        return 0;
    }
    const ElapsedSpan span = SplitElapsed(on, *off);
    return span.Hours * 60 + span.Minutes;
}

namespace {

// The report's own patterns written without a detour, ending at `end`: hours of at least one
// digit, a colon and minutes of two (both "00" and "0#" show 5 as "05"). Gives where they begin.
char* WriteHoursAndMinutes(qint64 minutes, char* end) {
    char* at = end;
    // Digits go right to left from end. For 125 minutes: remainder 5 gives "05", then ":", then
    // hours 2, which gives "2:05".
    const qint64 remainder = minutes % 60;
    *--at = static_cast<char>('0' + remainder % 10);
    *--at = static_cast<char>('0' + remainder / 10);
    *--at = ':';
    qint64 hours = minutes / 60;
    // A do-while, so that zero hours still writes "0": 5 minutes gives "0:05".
    do {
        *--at = static_cast<char>('0' + hours % 10);
        hours /= 10;
    } while (hours > 0);
    return at;
}

constexpr int HoursAndMinutesRoom = 24;  // 19 digits of hours at most, the colon and two digits

}  // namespace

QString HoursAndMinutes(qint64 minutes, QStringView minutePattern) {
    // Only non-negative minutes with "00" or "0#" take the direct path; both patterns show minutes
    // as two digits there. Anything else goes through FormatNumber.
    if (minutes < 0 || (minutePattern != u"00" && minutePattern != u"0#")) {
        return FormatNumber(static_cast<double>(minutes / 60), u"#0") + u':' +
               FormatNumber(static_cast<double>(minutes % 60), minutePattern);
    }
    char digits[HoursAndMinutesRoom];
    const char* begin = WriteHoursAndMinutes(minutes, std::end(digits));
    // The digits and colon are ASCII, so Latin-1 reads them as they are.
    return QString::fromLatin1(begin, std::end(digits) - begin);
}

void AppendHoursAndMinutes(std::string& utf8, qint64 minutes) {
    // Negative minutes take HoursAndMinutes' FormatNumber path and are then converted to UTF-8.
    if (minutes < 0) {
        utf8 += HoursAndMinutes(minutes).toStdString();
        return;
    }
    char digits[HoursAndMinutesRoom];
    const char* begin = WriteHoursAndMinutes(minutes, std::end(digits));
    utf8.append(begin, std::end(digits) - begin);
}

const QString& ReportDates::Day(DateTime value) {
    const qint64 day = value.SerialDay();
    // A repeat of the last day skips the hash lookup.
    if (day == lastDay_) {
        return *lastText_;
    }
    auto found = days_.constFind(day);
    if (found == days_.constEnd()) {
        found = days_.insert(day, ShortDateText(value, locale_));
    }
    lastDay_ = day;
    // Taken again after any insert, so it is never read across a change to days_.
    lastText_ = &*found;
    return *lastText_;
}

QString ReportDates::ShortTime(DateTime value) {
    const int hour = value.Hour();
    const int minute = value.Minute();
    // Each field is zero-padded to two digits: 9:05 gives "09:05".
    const QChar digits[5] = {QChar(u'0' + hour / 10), QChar(u'0' + hour % 10), u':',
                             QChar(u'0' + minute / 10), QChar(u'0' + minute % 10)};
    return QString(digits, 5);
}
