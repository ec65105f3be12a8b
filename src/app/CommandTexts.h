#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/LoggingCommands.h"
#include "core/DateTime.h"

// The words of the logging commands, shared by the running program and the database on disk, so a
// script reads the same lines from either. Times are written as ISO 8601 local times without a zone
// (2026-12-14T09:05:00), elapsed times as hours and minutes (1:05, 27:30), whatever the locale.
namespace CommandTexts {

// 2026-12-14T09:05:00.
QString TimeText(DateTime when);
// Hours and two-digit minutes from `since` to `now`, as the window counts them; never negative (a
// log-off is never before its log-on).
QString ElapsedText(DateTime since, DateTime now);

// What --status prints, one "key: value" a line, always these four keys in this order:
//   logging: yes|no
//   project: the project logging, or else the one a log-in without a name takes (empty: none)
//   since: when the session logged on (empty when not logging)
//   elapsed: its time so far (empty when not logging)
struct Status {
    bool Logging = false;
    QString Project;
    DateTime Since;
};
CommandReply StatusReply(const Status& status, DateTime now);

CommandReply LoggedIn(const QString& project, DateTime on);
QString LoggedOutLine(const QString& project, DateTime on, DateTime off);
CommandReply LoggedOut(const QString& project, DateTime on, DateTime off);
// A log-in of another project while one logs: both lines, the log-out first.
CommandReply Switched(const QString& from, DateTime fromOn, const QString& to, DateTime now);
// A log-in of the project already logging: nothing changes.
CommandReply AlreadyLogging(const QString& project, DateTime since);
// A log-out while nothing logs: nothing changes.
CommandReply NotLogging();

// The refusals.
// Another session starts in this very second (the clock was set back): the window's words.
CommandReply SessionStartsThisSecond(DateTime now);
CommandReply NoProjects();
// The projects that exist, those closest to the name first.
CommandReply UnknownProject(const QString& named, const QStringList& existing);
// The period is checked before any database is opened; nothing when it is a period.
std::optional<CommandReply> PeriodProblem(QDate from, QDate to);
CommandReply CannotOpen(const QString& path, const QString& reason);
CommandReply NotWritten(const QString& what, const QString& reason);
CommandReply ExportNotSaved(const QString& path, const QString& reason);
// An error told as the command line tells it: "horolan: text", a line.
CommandReply Failure(int code, const QString& text);

// The titles ordered by how close they are to `named`, ignoring case: those it begins, or that begin
// with it, or that hold it, first; then by the fewest letters to change; then as given.
QStringList ByCloseness(const QString& named, const QStringList& titles);

}  // namespace CommandTexts
