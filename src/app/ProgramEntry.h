#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "app/SingleInstance.h"
#include "kit/AppState.h"

class AwayMonitor;
class CommandServer;
class LoggingCommands;
class Clock;
class Dialogs;
class IdleTimeSource;
class ReminderNotifier;
class Reminders;
class SessionLogger;
class SettingsStore;
class GlobalShortcut;
class frmMain;
class frmSplash;
class TerminationWatch;
class TrayIcon;
class TrayNotifier;

// The program's entry routine: refuses a second instance, shows the splash, and loads the main
// window hidden; the splash shows it when it closes a second after the start-up has finished.
class ProgramEntry {
  public:
    using SettingsOpener = std::function<std::unique_ptr<SettingsStore>()>;

    // The settings are opened only once this instance is known to be the only one.
    ProgramEntry(const QString& lockPath, Dialogs& dialogs, Clock& clock, SettingsOpener openSettings);
    ~ProgramEntry();

    // False when another instance runs: it has been told so, and nothing else was touched.
    bool Start();

    AppState& State() { return state_; }
    // The one place that logs, once started: the window, the tray and the watch for time away
    // call it, and so can whatever else acts on the running program.
    SessionLogger* Logger() const { return logger_.get(); }
    frmMain* MainWindow() const { return main_.get(); }
    // The start-up splash while it is open.
    frmSplash* Splash() const;
    // The command line's channel, listening beside the lock from the start on (null when it could not
    // listen). Until the window has loaded and its logging commands are given to it, it answers
    // every command that the running program does not take them yet.
    CommandServer* Commands() const { return commandServer_.get(); }

  private:
    SingleInstance instance_;
    Dialogs& dialogs_;
    Clock& clock_;
    SettingsOpener openSettings_;
    AppState state_;
    std::unique_ptr<SettingsStore> settings_;
    // Beside the state whose logging part it keeps, and outliving everything that calls it.
    std::unique_ptr<SessionLogger> logger_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<TerminationWatch> termination_;
    std::unique_ptr<IdleTimeSource> idleTime_;
    std::unique_ptr<AwayMonitor> away_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<TrayNotifier> trayNotes_;
    std::unique_ptr<ReminderNotifier> busNotes_;
    std::unique_ptr<Reminders> reminders_;
    std::unique_ptr<GlobalShortcut> shortcut_;
    QPointer<frmSplash> splash_;
    std::unique_ptr<LoggingCommands> running_;
    std::unique_ptr<LoggingCommands> notYet_;
    std::unique_ptr<CommandServer> commandServer_;
};
