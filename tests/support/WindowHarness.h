#pragma once

#include <QStringList>

#include "FakeClock.h"
#include "MemorySettingsStore.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "core/SettingsStore.h"
#include "kit/AppState.h"
#include "kit/MainWindowRoutines.h"
#include "kit/WindowContext.h"
#include "report/ReportChoices.h"
#include "report/ReportPrinter.h"

// Stands in for the main window: records which of its routines a window called, in order.
class RecordingMainWindow final : public MainWindowRoutines {
  public:
    void projectlist_Click() override { Calls << QStringLiteral("projectlist_Click"); }
    void UpdateProjectList() override { Calls << QStringLiteral("UpdateProjectList"); }
    void CompactTheDatabase() override { Calls << QStringLiteral("CompactTheDatabase"); }
    void LogInOnStartUp() override { Calls << QStringLiteral("LogInOnStartUp"); }
    void mnuEditCheck_Click() override { Calls << QStringLiteral("mnuEditCheck_Click"); }
    void SetMainWindowVisible(bool visible) override {
        Visible = visible;
        Calls << (visible ? QStringLiteral("Show") : QStringLiteral("Hide"));
    }

    QStringList Calls;
    bool Visible = true;
};

// What a test of any window other than the main one builds it with: its own state, settings in
// memory, scripted dialogs, a fake clock, a temporary folder and a recording main window.
struct WindowHarness {
    TempFolder Folder;
    MemorySettingsStore Settings;
    FakeClock Time;
    AppState State;
    // The report's projects, period and layout, as the main window keeps them for the run.
    ReportChoices Choices;
    ScriptedDialogs Script;
    RecordingMainWindow Main;
    // A machine without printers, as on CI: reports go to PDF files.
    ReportPrinter Printer{[] { return QStringList(); }};

    ~WindowHarness() { State.CloseDatabase(); }

    WindowContext Context() { return WindowContext{State, Settings, Script, Time, Main, Printer}; }
    // Makes the database at path the current one, with its three tables open, as the main window's
    // opening leaves it.
    void Open(const QString& path);
    QString Path(const QString& name) const { return Folder.File(name); }
};
