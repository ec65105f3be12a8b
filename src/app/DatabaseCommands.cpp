/*
 * Carries out the logging commands and the export directly on the database file at the path it is
 * given. Each command builds its own AppState and first opens the database read-only, to learn
 * from the settings and the session table what is logging. Only when something must change does it
 * open the database again exclusively for writing; Open closes whatever the state held, so the
 * second opening replaces the first. The logging state is kept in the settings store as a flag and
 * a session number, and each command that writes checks afterwards that the settings were saved.
 * Replies come from CommandTexts.
 */
#include "app/DatabaseCommands.h"

#include <QCoreApplication>
#include <algorithm>

#include "app/CommandExport.h"
#include "app/CommandTexts.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "db/DatabaseFiles.h"
#include "db/FileProblem.h"
#include "db/FileSync.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/Workspace.h"
#include "kit/AppState.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;
using namespace CommandTexts;
using CommandExport::FindProject;
using CommandExport::Titles;

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("DatabaseCommands", text);
}

}  // namespace

DatabaseCommands::DatabaseCommands(QString path, SettingsStore& settings, const Clock& clock, QLocale locale)
    : path_(std::move(path)), settings_(settings), clock_(clock), locale_(std::move(locale)) {}

// When any table fails, the whole database is closed again, so a refused state is never left half
// open. The path and DatabaseOpen are set only after all three tables have opened.
std::optional<CommandReply> DatabaseCommands::Open(AppState& state, bool forWriting) const {
    state.CloseDatabase();
    try {
        state.CurrentDb =
            forWriting ? OpenDatabaseExclusive(path_) : Workspace::OpenDatabase(FileBehindLinks(path_), true);
    } catch (const StoreError& error) {
        return CannotOpen(path_, FileProblem::OfOpening(path_, error).AsSecondLine());
    }
    // As the window names the part it could not open.
    struct Table {
        std::unique_ptr<TableRecordset>* Into;
        std::unique_ptr<TableRecordset> (*Open)(Database&);
        const char* Name;
    };
    // The tables are opened in this order, and the first one that fails is named in the refusal.
    const Table tables[] = {{&state.ProjectsRS, &OpenProjectsTable, "Project Table"},
                            {&state.ClientsRS, &OpenClientsTable, "Client Table"},
                            {&state.SessionsRS, &OpenSessionsTable, "Session Table"}};
    for (const Table& table : tables) {
        try {
            *table.Into = table.Open(*state.CurrentDb);
        } catch (const StoreError&) {
            state.CloseDatabase();
            return Failure(ExitCode::Refused, QStringLiteral("Can't open ") + QLatin1String(table.Name));
        }
    }
    state.CurrentDatabase = path_;
    state.DatabaseOpen = true;
    return std::nullopt;
}

// There is nothing to find unless the settings' logging flag is set, and an absent flag counts as
// false. The session number defaults to 0. When the session's project is not in the project table,
// Project stays empty; a StoreError counts as not logging.
std::optional<DatabaseCommands::Running> DatabaseCommands::RunningSession(AppState& state) const {
    if (!settings_.ReadBool(S::Operation, S::Logging, false)) {
        return std::nullopt;
    }
    Running running;
    running.SessionNo = settings_.ReadInt32(S::Operation, S::Session, 0);
    try {
        const SessionLog::Resumed resumed = SessionLog(*state.SessionsRS).Resume(running.SessionNo);
        running.On = resumed.On;
        running.ProjectNo = resumed.ProjectNo;
        running.Description = resumed.Description;
        state.ProjectsRS->SetIndex(QStringLiteral("ProjectID"));
        state.ProjectsRS->Seek(Value(running.ProjectNo));
        if (!state.ProjectsRS->NoMatch()) {
            running.Project = state.ProjectsRS->Field(QStringLiteral("ProjTitle")).ToText();
        }
    } catch (const StoreError&) {
        // Not in the database: the window's next start tells of it; nothing logs here.
        return std::nullopt;
    }
    return running;
}

// First the project the settings remember, then the first title, and otherwise nothing, which
// LogIn turns into NoProjects.
std::optional<CommandExport::Project> DatabaseCommands::LastProject(AppState& state) const {
    if (auto remembered = FindProject(state, settings_.Read(S::StartUp, S::Project, QString()))) {
        return remembered;
    }
    // The window's list then shows its first project.
    const QStringList titles = Titles(state);
    return titles.isEmpty() ? std::nullopt : FindProject(state, titles.first());
}

void DatabaseCommands::WriteLogging(bool logging, std::optional<qint64> sessionNo) {
    settings_.WriteBool(S::Operation, S::Logging, logging);
    // A log-out passes no number, so the settings keep the last session's number, which LogIn
    // later compares with a session that starts this very second.
    if (sessionNo) {
        settings_.WriteNumber(S::Operation, S::Session, *sessionNo);
    }
}

// Only the error text grows; the code stays as it was, so the command still counts as done even
// though the settings were lost.
void DatabaseCommands::TellSettingsLost(CommandReply& reply) const {
    settings_.Sync();
    if (settings_.WriteFailed()) {
        reply.Err += QStringLiteral("horolan: ") +
                     Tr("The settings could not be saved in %1: Horolan's window will not know what is "
                        "logging. Check that the folder can be written to and that the disk is not full.")
                         .arg(settings_.Location()) +
                     u'\n';
    }
}

CommandReply DatabaseCommands::LogOutOf(AppState& state, const Running& running) {
    // Raising off to On keeps a clock that was set back from ending the session before it began.
    const DateTime off = std::max(clock_.Now(), running.On);
    try {
        SessionLog log(*state.SessionsRS);
        log.Resume(running.SessionNo);
        log.Finish(off, running.Description, std::nullopt);
    } catch (const StoreError& error) {
        return NotWritten(QStringLiteral("The end of the session could not be saved: "), error.Message());
    }
    // The flag is cleared only after the end is saved; when the save fails, the settings still say
    // logging.
    WriteLogging(false);
    return LoggedOut(running.Project, running.On, off);
}

CommandReply DatabaseCommands::LogIn(const QString& named) {
    AppState state;
    if (auto refused = Open(state, false)) {
        return *refused;
    }
    const DateTime now = clock_.Now();
    std::optional<Running> running;
    std::optional<CommandExport::Project> project;
    std::optional<qint64> taken;
    bool goOn = false;
    try {
        running = RunningSession(state);
        // A name gets an exact project; no name takes the one LastProject gives.
        project = named.isEmpty() ? LastProject(state) : FindProject(state, named);
        if (!project) {
            return named.isEmpty() ? NoProjects() : UnknownProject(named, Titles(state));
        }
        if (running && running->ProjectNo == project->No) {
            return AlreadyLogging(project->Title, running->On);
        }
        // The window's rule: a session starting in this very second is gone on with only when it is
        // the last one logged and has ended by now (or ends now, logged out first); any other refuses.
        SessionLog log(*state.SessionsRS);
        taken = log.StartingAt(now);
        if (taken) {
            // With a session running, only that session may go on, and it is logged out first.
            // Without one, it must be the last session recorded in the settings and must have
            // ended by now.
            goOn = running ? *taken == running->SessionNo
                           : *taken == settings_.ReadInt32(S::Operation, S::Session, 0) && log.EndsBy(now);
        }
    } catch (const StoreError& error) {
        return Failure(ExitCode::Refused, Tr("The database could not be read: %1").arg(error.Message()));
    }
    if (taken && !goOn) {
        return SessionStartsThisSecond(now);
    }

    // Every refusal has been given by this point, so the database is opened for writing only when
    // something will be written.
    if (auto refused = Open(state, true)) {
        return *refused;
    }
    CommandReply reply;
    if (running) {
        // A failed log-out is returned before any new session is started.
        reply = LogOutOf(state, *running);
        if (reply.Code != ExitCode::Done) {
            return reply;
        }
    }
    qint64 sessionNo = 0;
    try {
        SessionLog log(*state.SessionsRS);
        if (goOn) {
            // StartingAt runs again on this SessionLog, the one over the database opened for
            // writing, before GoOn.
            log.StartingAt(now);
            log.GoOn(project->No);
            sessionNo = *taken;
        } else {
            sessionNo = log.Start(now, project->No);
        }
    } catch (const StoreError& error) {
        // The output may already hold the log-out line; the settings are checked because that
        // log-out wrote them.
        reply.Code = ExitCode::Refused;
        reply.Err = QStringLiteral("horolan: The session could not be started: ") + error.Message() + u'\n';
        TellSettingsLost(reply);
        return reply;
    }
    WriteLogging(true, sessionNo);
    // The project the window shows, and a log-in without a name takes, from now on.
    settings_.Write(S::StartUp, S::Project, project->Title);
    reply.Out += LoggedIn(project->Title, now).Out;
    TellSettingsLost(reply);
    return reply;
}

CommandReply DatabaseCommands::LogOut() {
    AppState state;
    if (auto refused = Open(state, false)) {
        return *refused;
    }
    std::optional<Running> running;
    try {
        running = RunningSession(state);
    } catch (const StoreError& error) {
        return Failure(ExitCode::Refused, Tr("The database could not be read: %1").arg(error.Message()));
    }
    // Nothing logging is a Done reply, and the database is not opened for writing.
    if (!running) {
        return NotLogging();
    }
    if (auto refused = Open(state, true)) {
        return *refused;
    }
    CommandReply reply = LogOutOf(state, *running);
    TellSettingsLost(reply);
    return reply;
}

CommandReply DatabaseCommands::Toggle() {
    bool logging = false;
    {
        AppState state;
        if (auto refused = Open(state, false)) {
            return *refused;
        }
        try {
            logging = RunningSession(state).has_value();
        } catch (const StoreError& error) {
            return Failure(ExitCode::Refused, Tr("The database could not be read: %1").arg(error.Message()));
        }
    }
    return logging ? LogOut() : LogIn(QString());
}

CommandReply DatabaseCommands::Status() {
    AppState state;
    if (auto refused = Open(state, false)) {
        return *refused;
    }
    try {
        if (const std::optional<Running> running = RunningSession(state)) {
            return StatusReply({true, running->Project, running->On}, clock_.Now());
        }
        // When not logging, the project shown is the one a log-in without a name would take; the
        // empty Since is not printed.
        const std::optional<CommandExport::Project> last = LastProject(state);
        return StatusReply({false, last ? last->Title : QString(), DateTime()}, clock_.Now());
    } catch (const StoreError& error) {
        return Failure(ExitCode::Refused, Tr("The database could not be read: %1").arg(error.Message()));
    }
}

CommandReply DatabaseCommands::Export(QDate from, QDate to, const QStringList& named,
                                      const QString& outFile) {
    // A bad period is reported before the database file is touched, and the export reads the
    // database opened read-only.
    if (auto problem = PeriodProblem(from, to)) {
        return *problem;  // before the file is opened
    }
    AppState state;
    if (auto refused = Open(state, false)) {
        return *refused;
    }
    return CommandExport::Export(state, from, to, named, outFile, locale_, exportDevice_);
}
