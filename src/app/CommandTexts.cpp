/*
 * Builds the reply texts of the logging commands as CommandReply values. A success carries
 * ExitCode::Done with its text in the output part and an empty error part. A refusal goes through
 * Failure, which puts "horolan: " before the text and a newline after it in the error part, under
 * the given code. TimeText and ElapsedText feed every message that names a moment, and ByCloseness
 * uses the private edit distance to order titles for UnknownProject. The functions keep no state,
 * so they can be called in any order.
 */
#include "app/CommandTexts.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "core/ElapsedTime.h"

namespace CommandTexts {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("CommandTexts", text);
}

// Adds the line's newline, so a success built here ends its output with one.
CommandReply Said(const QString& text) {
    return {ExitCode::Done, text + u'\n', QString()};
}

// Letters to change, add or remove to turn one text into the other.
qsizetype EditDistance(const QString& a, const QString& b) {
    // One row of the usual table is enough: row[j] holds the distance from a's first i letters to
    // b's first j, and diagonal keeps the previous row's row[j-1] from before it was overwritten.
    // Tracing a = "ab", b = "b": the row starts as [0, 1], becomes [1, 1] after 'a' and [2, 1]
    // after 'b', so the result is 1.
    std::vector<qsizetype> row(static_cast<std::size_t>(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) {
        row[static_cast<std::size_t>(j)] = j;
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto at = static_cast<std::size_t>(j);
            const qsizetype above = row[at];
            // The three choices are dropping a letter of a (above + 1), adding one of b (left +
            // 1), or keeping or changing the letter (diagonal + 0 or 1).
            row[at] = std::min({row[at] + 1, row[at - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

}  // namespace

QString TimeText(DateTime when) {
    // Any space the ISO text holds becomes a T, which gives the 2026-12-14T09:05:00 form.
    return when.ToIso().replace(u' ', u'T');
}

QString ElapsedText(DateTime since, DateTime now) {
    // Raising now to since makes an earlier now yield 0:00. Only the minutes are padded and the
    // hours are not wrapped, so 1 h 5 min gives "1:05" and 27 h 30 min gives "27:30".
    const ElapsedSpan span = SplitElapsed(since, std::max(since, now));
    return QStringLiteral("%1:%2").arg(span.Hours).arg(span.Minutes, 2, 10, QLatin1Char('0'));
}

CommandReply StatusReply(const Status& status, DateTime now) {
    // The keys are for scripts and stay in English; the values are the database's own.
    QString text = QStringLiteral("logging: %1\nproject: %2\n")
                       .arg(status.Logging ? QStringLiteral("yes") : QStringLiteral("no"), status.Project);
    if (status.Logging) {
        text += QStringLiteral("since: %1\nelapsed: %2\n")
                    .arg(TimeText(status.Since), ElapsedText(status.Since, now));
    } else {
        // The keys still appear with empty values, so a script always reads the same four lines.
        text += QStringLiteral("since:\nelapsed:\n");
    }
    return {ExitCode::Done, text, QString()};
}

CommandReply LoggedIn(const QString& project, DateTime on) {
    return Said(Tr("Logged in to %1 at %2.").arg(project, TimeText(on)));
}

QString LoggedOutLine(const QString& project, DateTime on, DateTime off) {
    return Tr("Logged out of %1 at %2 after %3.").arg(project, TimeText(off), ElapsedText(on, off));
}

CommandReply LoggedOut(const QString& project, DateTime on, DateTime off) {
    return Said(LoggedOutLine(project, on, off));
}

CommandReply Switched(const QString& from, DateTime fromOn, const QString& to, DateTime now) {
    return {ExitCode::Done,
            LoggedOutLine(from, fromOn, std::max(fromOn, now)) + u'\n' + LoggedIn(to, now).Out, QString()};
}

CommandReply AlreadyLogging(const QString& project, DateTime since) {
    return Said(Tr("Already logging %1 since %2; nothing changed.").arg(project, TimeText(since)));
}

CommandReply NotLogging() {
    return Said(Tr("Not logging; nothing to log out."));
}

CommandReply Failure(int code, const QString& text) {
    return {code, QString(), QStringLiteral("horolan: ") + text + u'\n'};
}

CommandReply SessionStartsThisSecond(DateTime now) {
    // The window's own words, with the time written as this command line writes times.
    return Failure(
        ExitCode::Refused,
        Tr("Another session already starts at %1. Log in again a second later.").arg(TimeText(now)));
}

CommandReply NoProjects() {
    return Failure(ExitCode::Refused, Tr("The database has no project to log in to. Add one in Horolan's "
                                         "window (Edit Database) first."));
}

CommandReply UnknownProject(const QString& named, const QStringList& existing) {
    // An empty database gets its own wording rather than a heading over an empty list.
    if (existing.isEmpty()) {
        return Failure(ExitCode::BadUsage,
                       Tr("There is no project \"%1\"; the database has none.").arg(named));
    }
    QString text = Tr("There is no project \"%1\". The projects, the closest first:").arg(named);
    for (const QString& title : ByCloseness(named, existing)) {
        text += QStringLiteral("\n  ") + title;
    }
    return Failure(ExitCode::BadUsage, text);
}

std::optional<CommandReply> PeriodProblem(QDate from, QDate to) {
    // Invalid dates are checked first. A period that starts and ends on the same day passes,
    // because only to < from fails. For example, from 2025-06-30 to 2025-06-01 gives "ends
    // (2025-06-01) before it starts (2025-06-30)".
    if (!from.isValid() || !to.isValid()) {
        return Failure(ExitCode::BadUsage, Tr("A period needs two dates, such as 2025-06-01 2025-06-30."));
    }
    if (to < from) {
        return Failure(ExitCode::BadUsage, Tr("The period ends (%1) before it starts (%2).")
                                               .arg(to.toString(Qt::ISODate), from.toString(Qt::ISODate)));
    }
    return std::nullopt;
}

CommandReply CannotOpen(const QString& path, const QString& reason) {
    // As the window says it: the file, then why on a line of its own.
    return Failure(ExitCode::Refused, QStringLiteral("Can't open ") + path + reason);
}

CommandReply NotWritten(const QString& what, const QString& reason) {
    return Failure(ExitCode::Refused, what + reason);
}

CommandReply ExportNotSaved(const QString& path, const QString& reason) {
    return Failure(ExitCode::Refused, Tr("The report could not be saved to %1: %2").arg(path, reason));
}

QStringList ByCloseness(const QString& named, const QStringList& titles) {
    // Case folding applies only to the comparison; the returned titles keep their own case because
    // they are taken from titles by Place.
    const QString wanted = named.toCaseFolded();
    struct Ranked {
        int Kind;  // 0: begins or is begun by the name; 1: holds it; 2: neither
        qsizetype Distance;
        qsizetype Place;
    };
    std::vector<Ranked> ranks;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString title = titles[i].toCaseFolded();
        // Named "dev": "Development" is kind 0, "Webdev" kind 1 and "Design" kind 2. A title the
        // name begins with, such as "Dev" for "Development", is also kind 0. An empty name or an
        // empty title makes kind 0.
        const int kind = title.startsWith(wanted) || wanted.startsWith(title) ? 0
                         : title.contains(wanted)                             ? 1
                                                                              : 2;
        ranks.push_back({kind, EditDistance(wanted, title), i});
    }
    // Distance breaks ties only within a kind, and the stable sort keeps the given order where
    // both kind and distance are equal.
    std::stable_sort(ranks.begin(), ranks.end(), [](const Ranked& a, const Ranked& b) {
        return a.Kind != b.Kind ? a.Kind < b.Kind : a.Distance < b.Distance;
    });
    QStringList ordered;
    for (const Ranked& r : ranks) {
        ordered << titles[r.Place];
    }
    return ordered;
}

}  // namespace CommandTexts
