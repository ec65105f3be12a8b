#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/DateTime.h"
#include "db/Recordset.h"

class Clock;
class QTimer;
class SettingsStore;
struct AppState;

// What became of an action of the session logger.
enum class LogOutcome {
    Done,                // as asked
    Busy,                // asked while another action of the logger was under way: nothing changed
    NoProject,           // log-in: no database is open, it has no projects, or none is chosen
    AlreadyLogging,      // log-in or resumption while a session runs: nothing changed
    SecondTaken,         // log-in: another session starts in this very second (At)
    NotStarted,          // log-in: the store refused the new session
    NotLogging,          // no session runs to log out or describe; at start-up, none to resume
    NoDatabase,          // log-out or description with no database open: nothing was written
    Held,                // a requested log-out waits for the log-out check's question; still logging
    NotEnded,            // log-out: the store refused the end; the session is still logging
    UnknownProject,      // choice of a project: there is no such project
    NotMoved,            // choice of a project: the store refused the move; the session kept its project
    NotSaved,            // description: the store refused it; it is kept here and tried again
    NotResumed,          // resumption: the session could not be read back; no session runs
    KeptWithoutProject,  // resumption: its project has gone; the session, logged on At, was passed
                         // to "No Project Allocated" and is not resumed again
};

// The outcome of an action, with what a caller needs to say what happened.
struct LogResult {
    LogOutcome Outcome = LogOutcome::Done;
    QString Message;  // the store's, where it refused
    DateTime At;      // the second taken; the log-on of a session that could not be resumed
    bool Ok() const { return Outcome == LogOutcome::Done; }
};

// What a status line tells: the project chosen, whether a session runs and since when.
struct LogStatus {
    bool Logging = false;
    qint64 ProjectNo = 0;
    QString Project;
    DateTime Since;  // the running session's log-on
    QString Description;
};

// The one place that logs time: a session logged in for the chosen project, logged out, moved to
// another project, described as it is typed, resumed at start-up. It keeps the rules (no two
// sessions start in one second, a quick second press goes on with the session just begun, a
// log-off is never earlier than its log-on, a failed write keeps the session logging), writes the
// sessions through SessionLog and the settings "Operation/Logging" and "Operation/Session", and
// says what changed with its signals, sent once the change is stored. The state it keeps is the
// logging part of AppState, which it alone writes; the windows, the tray, the watch for time away
// and commands from outside call it and show what it says. Actions return a LogResult and show
// nothing: a caller with a window tells the user (the main window's TellLogResult). One action at a
// time, whoever calls: an action asked for while another is under way (by a listener of its signals,
// or from a message box's event loop) is refused as Busy.
class SessionLogger final : public QObject {
    Q_OBJECT

  public:
    SessionLogger(AppState& state, SettingsStore& settings, Clock& clock, QObject* parent = nullptr);
    ~SessionLogger() override;

    // What it logs into: a database is open.
    bool HasDatabase() const;
    bool IsLogging() const;
    // The project chosen, 0 when none; its title as the database has it, empty when none.
    qint64 ProjectNo() const;
    QString ProjectTitle() const;
    // The running session's log-on; the last log-off.
    DateTime LoggedOnSince() const;
    DateTime LoggedOffAt() const;
    // The running session's description as kept; empty when none runs.
    QString Description() const;
    LogStatus Status() const;

    // A new session for the chosen project from now. A log-in within the second in which the last
    // session began (a quick second press) goes on with that session; another session starting in
    // this very second refuses it until the next.
    LogResult LogIn();
    // Ends the running session at `when`, or at its log-on when that is later (the clock was set
    // back). A store that refuses keeps the session logging.
    LogResult LogOutAt(DateTime when);
    // A user's log-out (a button, the tray, a command): the log-out check is asked first, and
    // while it holds the log-out (Held) the session logs on.
    LogResult RequestLogOut();
    // A requested log-out while logging, a log-in otherwise.
    LogResult Toggle();
    // The project by its number becomes the chosen one; the running session moves to it. When the
    // store refuses the move, the chosen project is the one the session's row still has.
    LogResult ChooseProject(qint64 projectNo);
    // The description typed into the running session, written at once (one blank for none) and
    // flushed to disk right after; a failure is said (DescriptionNotSaved) and the text is tried
    // again until a write succeeds.
    LogResult Describe(const QString& typed);
    // At the end of the run: the description whose last write or flush failed is written once more,
    // waiting for the disk. NotSaved when that fails too.
    LogResult SaveUnsavedDescription();
    // At start-up: the session the settings say was logging runs on from its log-on. NotLogging
    // when none was.
    LogResult Resume();
    // A session taken up again (a log-out undone, a log-in redone) runs on from its log-on.
    LogResult ResumeSession(qint64 sessionNo);
    // Leaving the program while logging: the log-off of the moment and the description are written
    // into the running session, which still logs and is resumed at the next start. Not an undo step.
    LogResult WriteLogOffAtExit();
    // The running session was taken back (its log-in undone, its log-out done again): none runs now.
    void DropSession();
    // The running session's project, read again from its row (a move undone or done again).
    void FollowRunningProject();

    // Asked by a requested log-out: true holds it, the session logging on, while the check asks the
    // user something first (and logs out itself with the answer). Null for none.
    void SetLogOutCheck(std::function<bool()> check);

    // Tries the description again while a write fails, every three seconds.
    QTimer* DescriptionRetry;
    // Shortly after the typing stops: whether the last change reached the disk.
    QTimer* DescriptionFlushCheck;

  signals:
    // A session runs from LoggedOnSince(): logged in, gone on with, or resumed.
    void LoggedIn();
    // The running session ended at LoggedOffAt().
    void LoggedOut();
    // The running session was taken back; none runs.
    void SessionDropped();
    // After each of the three above.
    void LoggingChanged(bool logging);
    // The chosen project (the running session's, while logging).
    void ProjectChosen(qint64 projectNo);
    // The description is stored; a warning that it was not can go.
    void DescriptionSaved();
    // The description typed could not be stored, with the store's message.
    void DescriptionNotSaved(const QString& failure);

  private:
    // Runs one action, or refuses it as Busy while another runs.
    template <typename Action>
    LogResult Act(Action&& action);
    LogResult LogInNow();
    LogResult EndAt(DateTime when);
    LogResult RequestedLogOut();
    LogResult Choose(qint64 projectNo);
    LogResult Write(const QString& typed);
    LogResult SaveUnsaved();
    LogResult ResumeNumber(qint64 sessionNo);
    LogResult WriteExitLogOff();
    std::optional<QString> StoreDescription(const QString& text, Recordset::Sync sync);
    bool LastFlushFailed();
    void ConfirmDescriptionFlushed();
    void RetryDescription();
    void DescriptionKept();
    void DescriptionFailed(const QString& failure);
    void WriteLogging(bool logging);

    AppState& state_;
    SettingsStore& settings_;
    Clock& clock_;
    QString description_;
    bool descriptionFailing_ = false;  // told, until a write succeeds again
    std::function<bool()> logOutCheck_;
    bool acting_ = false;
};
