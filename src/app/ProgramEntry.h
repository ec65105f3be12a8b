#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "app/SingleInstance.h"
#include "kit/AppState.h"

class AwayMonitor;
class Clock;
class Dialogs;
class IdleTimeSource;
class SettingsStore;
class GlobalShortcut;
class frmMain;
class frmSplash;
class TerminationWatch;
class TrayIcon;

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
    frmMain* MainWindow() const { return main_.get(); }
    // The start-up splash while it is open.
    frmSplash* Splash() const;

  private:
    SingleInstance instance_;
    Dialogs& dialogs_;
    Clock& clock_;
    SettingsOpener openSettings_;
    AppState state_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<frmMain> main_;
    std::unique_ptr<TerminationWatch> termination_;
    std::unique_ptr<IdleTimeSource> idleTime_;
    std::unique_ptr<AwayMonitor> away_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<GlobalShortcut> shortcut_;
    QPointer<frmSplash> splash_;
};
