#include "report/ReportExport.h"

#include <QSaveFile>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DateFormat.h"
#include "kit/AppState.h"
#include "report/ReportChoices.h"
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

// The same rules on UTF-8: the four characters are single bytes there, and no byte of a longer
// character is one of them. Each is looked for with memchr, which takes many bytes a step: four
// such passes over a description cost less than one of ours a byte at a time.
bool NeedsQuotes(std::string_view field) {
    return field.find(',') != std::string_view::npos || field.find('"') != std::string_view::npos ||
           field.find('\r') != std::string_view::npos || field.find('\n') != std::string_view::npos;
}

void AppendAfterSeparator(std::string& line, std::string_view field) {
    if (!NeedsQuotes(field)) {
        line += ", ";
        line += field;
        return;
    }
    line += ",\"";
    std::size_t from = 0;
    for (std::size_t quote = field.find('"'); quote != std::string_view::npos;
         quote = field.find('"', from)) {
        line += field.substr(from, quote + 1 - from);
        line += '"';
        from = quote + 1;
    }
    line += field.substr(from);
    line += '"';
}

std::string_view View(QByteArrayView bytes) {
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

// A description as the file holds it: its stored bytes read as text, then written as UTF-8.
// Well-formed UTF-8 that does not begin with a byte-order mark comes back unchanged, so it is
// copied; anything else takes the long way through `scratch` (bytes that are not UTF-8 become
// U+FFFD, a leading mark is dropped).
std::string_view MemoText(QByteArrayView stored, QByteArray& scratch) {
    if (stored.isValidUtf8() && !stored.startsWith("\xEF\xBB\xBF")) {
        return View(stored);
    }
    scratch = QString::fromUtf8(stored).toUtf8();
    return View(scratch);
}

// The time of day as the report writes it ("HH:mm"), in ASCII.
void AppendShortTime(std::string& line, DateTime value) {
    const int hour = value.Hour();
    const int minute = value.Minute();
    const char digits[5] = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                            static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
    line.append(digits, 5);
}

// The user's short date of each day as UTF-8, made once a day: a long export repeats each day
// many times, and in no order from one project to the next. Days of the period are found by
// their place in it; others (a log-off after its end, a period of centuries) are looked up.
class DayTexts {
  public:
    DayTexts(const QLocale& locale, DateTime firstDay, DateTime lastDay)
        : locale_(locale), first_(firstDay.SerialDay()) {
        const qint64 days = lastDay.SerialDay() - first_ + 1;
        placed_.resize(static_cast<std::size_t>(std::clamp<qint64>(days, 0, MaxPlaced)));
    }

    const std::string& Of(DateTime value) {
        const qint64 day = value.SerialDay();
        const qint64 place = day - first_;
        if (place >= 0 && place < static_cast<qint64>(placed_.size())) {
            std::optional<std::string>& text = placed_[static_cast<std::size_t>(place)];
            if (!text) {
                text = Made(value);
            }
            return *text;
        }
        auto found = others_.find(day);
        if (found == others_.end()) {
            found = others_.emplace(day, Made(value)).first;
        }
        return found->second;
    }

  private:
    static constexpr qint64 MaxPlaced = qint64{1} << 15;  // 89 years, 1.3 MB at most

    std::string Made(DateTime value) const { return ShortDateText(value, locale_).toStdString(); }

    const QLocale& locale_;
    qint64 first_;
    std::vector<std::optional<std::string>> placed_;
    std::unordered_map<qint64, std::string> others_;
};

}  // namespace

QString AfterSeparator(const QString& field) {
    return NeedsQuotes(field) ? u',' + Quoted(field) : QStringLiteral(", ") + field;
}

QString FirstField(const QString& field) {
    return NeedsQuotes(field) ? Quoted(field) : field;
}

void WriteUtf8Lines(AppState& state, const ReportChoices& choices, const QLocale& locale,
                    const std::function<void(QByteArrayView)>& out) {
    ReportDates dates(locale);
    out((QStringLiteral("Horolan Report from Database ") + state.CurrentDatabase).toUtf8());
    out((QStringLiteral("For the period ") + dates.ShortDate(choices.ReportStartDate) +
         QStringLiteral(" to ") + dates.ShortDate(choices.ReportEndDate))
            .toUtf8());
    out("Project, Client, Memo, Logon Date, Logon Time, Logoff Date, Logoff Time, Elapsed Time");

    SessionsInPeriod sessions = ReportPeriodSessions(state, choices);
    DayTexts days(locale, choices.ReportStartDate, choices.ReportEndDate);
    qint64 periodMinutes = 0;
    std::string line;
    line.reserve(256);
    QByteArray memoScratch;
    for (const qint64 projectNo : choices.SelectedProjects) {
        const std::optional<ReportProject> project = FindReportProject(state, projectNo);
        if (!project) {
            continue;
        }
        out((FirstField(project->Title) + AfterSeparator(project->Client)).toUtf8());
        qint64 projectMinutes = 0;
        bool any = false;
        // An export of every session writes hundreds of thousands of lines: each is made as UTF-8
        // straight from the stored bytes, in a std::string (its appends cost a copy and little
        // else) that keeps the room the longest line so far needed.
        sessions.ForEachStored(projectNo, [&](const StoredSession& session) {
            any = true;
            const qint64 minutes = SessionMinutes(session.On, session.Off);
            projectMinutes += minutes;
            line.clear();  // keeps its room
            line += " , ";
            AppendAfterSeparator(line,
                                 session.Memo ? MemoText(*session.Memo, memoScratch) : std::string_view());
            line += ", ";
            line += days.Of(session.On);
            line += ", ";
            AppendShortTime(line, session.On);
            line += ", ";
            if (session.Off) {
                line += days.Of(*session.Off);
                line += ", ";
                AppendShortTime(line, *session.Off);
            } else {
                line += ", ";
            }
            line += ", ";
            AppendHoursAndMinutes(line, minutes);
            out(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        });
        if (!any) {
            out("No sessions in this period for this project");
            continue;
        }
        periodMinutes += projectMinutes;
        out((QStringLiteral(" , , , , , , Total for project, ") + HoursAndMinutes(projectMinutes)).toUtf8());
    }
    out((QStringLiteral(" , , , , , , Total for billing period, ") + HoursAndMinutes(periodMinutes, u"0#"))
            .toUtf8());
}

void WriteLines(AppState& state, const ReportChoices& choices, const QLocale& locale,
                const std::function<void(const QString&)>& out) {
    WriteUtf8Lines(state, choices, locale, [&](QByteArrayView line) { out(QString::fromUtf8(line)); });
}

bool WriteTo(AppState& state, const ReportChoices& choices, const QLocale& locale, QIODevice& device) {
    // Lines are gathered in a buffer and written in large pieces: the export of a long period is
    // streamed, never held whole.
    std::string buffer;
    constexpr std::size_t Chunk = 1 << 20;
    buffer.reserve(Chunk + 4096);
    bool written = true;
    const auto write = [&] {
        const auto bytes = static_cast<qint64>(buffer.size());
        written = written && device.write(buffer.data(), bytes) == bytes;
        buffer.clear();
    };
    WriteUtf8Lines(state, choices, locale, [&](QByteArrayView line) {
        buffer.append(line.data(), static_cast<std::size_t>(line.size()));
        buffer += "\r\n";
        if (buffer.size() >= Chunk) {
            write();
        }
    });
    write();
    return written;
}

bool Save(AppState& state, const ReportChoices& choices, const QString& path, const QLocale& locale,
          QString& reason) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    if (!WriteTo(state, choices, locale, file) || !file.commit()) {
        reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

}  // namespace ReportExport
