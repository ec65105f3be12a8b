/*
 * Answers the command line's logging commands inside the running program, through the same session
 * logger, state and main window the user works with. Each command that changes logging, and the
 * export, first asks Waiting whether the window is in the middle of a question; if it is, that
 * window is brought forward and the command is refused. A failed LogResult from the logger becomes
 * a reply through Refusal, which words each outcome. LogIn switches projects as three logger steps
 * in order: log out, choose the project, log in.
 */
#include "app/RunningCommands.h"

#include <QCoreApplication>
#include <QWidget>

#include "app/CommandExport.h"
#include "app/CommandTexts.h"
#include "core/Clock.h"
#include "kit/AppState.h"
#include "kit/LoggingWhileOpen.h"
#include "kit/MainWindowControls.h"
#include "kit/SessionLogger.h"

using namespace CommandTexts;

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("RunningCommands", text);
}

}  // namespace

RunningCommands::RunningCommands(SessionLogger& logger, AppState& state, MainWindowControls& main,
                                 const Clock& clock, QLocale locale)
    : logger_(logger), state_(state), main_(main), clock_(clock), locale_(std::move(locale)) {}

// Empty while logging may change. Otherwise the window awaiting an answer, if any, is raised, and
// the refusal names it, or names the main window when no such window is found.
std::optional<CommandReply> RunningCommands::Waiting() const {
    if (LoggingMayChangeNow()) {
        return std::nullopt;
    }
    if (QWidget* waiting = WaitingWindow()) {
        BringForward(*waiting);
    }
    return Failure(ExitCode::Refused,
                   Tr("Horolan is waiting for an answer in its window \"%1\": answer or "
                      "close it first, then try again.")
                       .arg(WaitingWindow() ? WaitingWindow()->windowTitle() : main_.Window().windowTitle()));
}

// Turns a failed logger outcome into the reply the command line prints; an outcome not listed
// gives the logger's own message, or a general one when it has none.
CommandReply RunningCommands::Refusal(const LogResult& result) const {
    switch (result.Outcome) {
        case LogOutcome::SecondTaken:
            return SessionStartsThisSecond(result.At);
        case LogOutcome::NoProject:
            return NoProjects();
        case LogOutcome::NotStarted:
            return NotWritten(QStringLiteral("The session could not be started: "), result.Message);
        case LogOutcome::NotEnded:
            return NotWritten(QStringLiteral("The end of the session could not be saved: "), result.Message);
        case LogOutcome::NotMoved:
            return NotWritten(Tr("The session could not be moved to the project: "), result.Message);
        case LogOutcome::NoDatabase:
            return Failure(ExitCode::Refused, Tr("Horolan has no database open."));
        case LogOutcome::Held:
            // The window asks when the session ended (the user was away); its answer logs out.
            BringForward(main_.Window());
            return Failure(ExitCode::Refused, Tr("Horolan asks in its window when the session ended: answer "
                                                 "there to log out."));
        case LogOutcome::Busy:
            return Failure(ExitCode::Refused, Tr("Horolan is busy logging in or out: try again."));
        default:
            return Failure(ExitCode::Refused,
                           result.Message.isEmpty() ? Tr("Horolan could not do it.") : result.Message);
    }
}

CommandReply RunningCommands::LogIn(const QString& named) {
    if (auto waiting = Waiting()) {
        return *waiting;
    }
    if (!logger_.HasDatabase()) {
        return Refusal({LogOutcome::NoDatabase, {}, {}});
    }
    // Without a name, the project the window shows, as its Log In takes it.
    std::optional<CommandExport::Project> project;
    // Without a name, a project number of 0 means the window shows no project, which is answered
    // as there being no projects.
    if (named.isEmpty()) {
        if (logger_.ProjectNo() != 0) {
            project = CommandExport::Project{logger_.ProjectNo(), logger_.ProjectTitle()};
        }
    } else {
        project = CommandExport::FindProject(state_, named);
    }
    if (!project) {
        return named.isEmpty() ? NoProjects() : UnknownProject(named, CommandExport::Titles(state_));
    }
    // Read before the log-out, so a switch can still report the session it ended.
    const bool switching = logger_.IsLogging();
    const QString from = logger_.ProjectTitle();
    const DateTime fromOn = logger_.LoggedOnSince();
    if (switching) {
        // The same project again changes nothing: the reply gives the running session's start.
        if (logger_.ProjectNo() == project->No) {
            return AlreadyLogging(project->Title, fromOn);
        }
        // Logged out first: choosing another project while logging would move the running session.
        if (const LogResult out = logger_.RequestLogOut(); !out.Ok()) {
            return Refusal(out);
        }
    }
    // The project is chosen only once nothing logs, and before LogIn, which logs whichever project
    // is chosen.
    if (const LogResult chosen = logger_.ChooseProject(project->No); !chosen.Ok()) {
        return Refusal(chosen);
    }
    const LogResult in = logger_.LogIn();
    if (!in.Ok()) {
        CommandReply refused = Refusal(in);
        // The earlier log-out did happen, so even a refused switch prints its log-out line on
        // standard output.
        if (switching) {
            refused.Out = LoggedOutLine(from, fromOn, logger_.LoggedOffAt()) + u'\n';
        }
        return refused;
    }
    const QString title = logger_.ProjectTitle();
    return switching ? Switched(from, fromOn, title, logger_.LoggedOnSince())
                     : LoggedIn(title, logger_.LoggedOnSince());
}

CommandReply RunningCommands::LogOut() {
    // Checked before Waiting, so "not logging" is answered even while the window waits for an
    // answer.
    if (!logger_.IsLogging()) {
        return NotLogging();
    }
    if (auto waiting = Waiting()) {
        return *waiting;
    }
    // Read before the request, so the reply names the session that ended.
    const QString project = logger_.ProjectTitle();
    const DateTime on = logger_.LoggedOnSince();
    const LogResult out = logger_.RequestLogOut();
    if (!out.Ok()) {
        return Refusal(out);
    }
    return LoggedOut(project, on, logger_.LoggedOffAt());
}

CommandReply RunningCommands::Toggle() {
    // An empty name lets LogIn take the project the window shows.
    return logger_.IsLogging() ? LogOut() : LogIn(QString());
}

CommandReply RunningCommands::Status() {
    // Status only reads, so it does not consult Waiting and answers even while a question is open.
    if (!logger_.HasDatabase()) {
        return Refusal({LogOutcome::NoDatabase, {}, {}});
    }
    const LogStatus status = logger_.Status();
    return StatusReply({status.Logging, status.Project, status.Since}, clock_.Now());
}

CommandReply RunningCommands::Export(QDate from, QDate to, const QStringList& projects,
                                     const QString& outFile) {
    // The period is checked first, so wrong dates are refused even with no database open.
    if (auto problem = PeriodProblem(from, to)) {
        return *problem;
    }
    if (!state_.CurrentDb) {
        return Refusal({LogOutcome::NoDatabase, {}, {}});
    }
    // The report window, when open, keeps its own place in the tables the export moves.
    if (auto waiting = Waiting()) {
        return *waiting;
    }
    return CommandExport::Export(state_, from, to, projects, outFile, locale_);
}
