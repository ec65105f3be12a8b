#include "report/ReportExport.h"

#include <QSaveFile>

#include "app/AppState.h"
#include "core/DateFormat.h"
#include "report/ReportSessions.h"

namespace ReportExport {

namespace {

bool NeedsQuotes(const QString& field) {
    const ushort* const end = field.utf16() + field.size();
    for (const ushort* at = field.utf16(); at != end; ++at) {
        // The four characters all lie at or below the comma; most text lies above it.
        const auto c = static_cast<char16_t>(*at);
        if (c <= u',' && (c == u',' || c == u'"' || c == u'\r' || c == u'\n')) {
            return true;
        }
    }
    return false;
}

void AppendQuoted(QString& line, const QString& field) {
    line += u'"';
    qsizetype from = 0;
    for (qsizetype quote = field.indexOf(u'"'); quote >= 0; quote = field.indexOf(u'"', from)) {
        line += QStringView(field).mid(from, quote + 1 - from);
        line += u'"';
        from = quote + 1;
    }
    line += QStringView(field).mid(from);
    line += u'"';
}

QString Quoted(const QString& field) {
    QString text;
    AppendQuoted(text, field);
    return text;
}

// AfterSeparator appended in place: the export writes one for every session.
void AppendAfterSeparator(QString& line, const QString& field) {
    if (NeedsQuotes(field)) {
        line += u',';
        AppendQuoted(line, field);
    } else {
        line += QStringLiteral(", ");
        line += field;
    }
}

}  // namespace

QString AfterSeparator(const QString& field) {
    return NeedsQuotes(field) ? u',' + Quoted(field) : QStringLiteral(", ") + field;
}

QString FirstField(const QString& field) {
    return NeedsQuotes(field) ? Quoted(field) : field;
}

void WriteLines(AppState& state, const QLocale& locale, const std::function<void(const QString&)>& out) {
    ReportDates dates(locale);
    out(QStringLiteral("Horolan Report from Database ") + state.CurrentDatabase);
    out(QStringLiteral("For the period ") + dates.ShortDate(state.ReportStartDate) + QStringLiteral(" to ") +
        dates.ShortDate(state.ReportEndDate));
    out(QStringLiteral(
        "Project, Client, Memo, Logon Date, Logon Time, Logoff Date, Logoff Time, Elapsed Time"));

    SessionsInPeriod sessions = ReportPeriodSessions(state);
    qint64 periodMinutes = 0;
    QString line;
    line.reserve(256);
    const QString noMemo;
    for (qint16 k = 0; k <= state.SelectedProjectCount; ++k) {
        const qint64 projectNo = state.SelectedProjects.at(static_cast<std::size_t>(k));
        const std::optional<ReportProject> project = FindReportProject(state, projectNo);
        if (!project) {
            continue;
        }
        out(FirstField(project->Title) + AfterSeparator(project->Client));
        qint64 projectMinutes = 0;
        bool any = false;
        sessions.ForEach(projectNo, [&](const ReportSession& session) {
            any = true;
            const qint64 minutes = SessionMinutes(session);
            projectMinutes += minutes;
            line.resize(0);  // keeps the room the longest line so far needed
            line += QStringLiteral(" , ");
            AppendAfterSeparator(line, session.Memo ? *session.Memo : noMemo);
            line += QStringLiteral(", ");
            dates.AppendShortDate(line, session.On);
            line += QStringLiteral(", ");
            ReportDates::AppendShortTime(line, session.On);
            line += QStringLiteral(", ");
            if (session.Off) {
                dates.AppendShortDate(line, *session.Off);
                line += QStringLiteral(", ");
                ReportDates::AppendShortTime(line, *session.Off);
            } else {
                line += QStringLiteral(", ");
            }
            line += QStringLiteral(", ");
            AppendHoursAndMinutes(line, minutes);
            out(line);
        });
        if (!any) {
            out(QStringLiteral("No sessions in this period for this project"));
            continue;
        }
        periodMinutes += projectMinutes;
        out(QStringLiteral(" , , , , , , Total for project, ") + HoursAndMinutes(projectMinutes));
    }
    out(QStringLiteral(" , , , , , , Total for billing period, ") + HoursAndMinutes(periodMinutes, u"0#"));
}

bool Save(AppState& state, const QString& path, const QLocale& locale, QString& reason) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    // Lines are gathered in a buffer and written in large pieces: the export of a long period is
    // streamed, never held whole.
    QByteArray buffer;
    constexpr qsizetype Chunk = 1 << 20;
    buffer.reserve(Chunk + 4096);
    bool written = true;
    WriteLines(state, locale, [&](const QString& line) {
        buffer += line.toUtf8();
        buffer += "\r\n";
        if (buffer.size() >= Chunk) {
            written = written && file.write(buffer) == buffer.size();
            buffer.clear();
        }
    });
    written = written && file.write(buffer) == buffer.size();
    if (!written || !file.commit()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace ReportExport
