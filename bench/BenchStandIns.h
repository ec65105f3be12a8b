#pragma once

#include <cstdio>

#include "core/Dialogs.h"
#include "kit/MainWindowRoutines.h"

// Dialogs for a measurement: any message means the figure measured something else (an error path),
// so each is counted and printed; everything else answers as if cancelled.
class CountingDialogs : public Dialogs {
  public:
    int Unexpected = 0;
    MsgResult MsgBox(const QString& text, const QString& title, MsgIcon, MsgButtons) override {
        ++Unexpected;
        std::fprintf(stderr, "WRONG: message \"%s\" (%s)\n", qPrintable(text), qPrintable(title));
        return MsgResult::OK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> OpenFileName(const FileDialogSetup&) override { return {}; }
    std::optional<QString> SaveFileName(const FileDialogSetup&) override { return {}; }
    void ShowModal(QWidget&) override {}
    void ShowHelp(const QString&) override {}
};

// A main window that is not there: the measured windows call its routines and nothing happens.
class QuietMainWindow final : public MainWindowRoutines {
  public:
    void projectlist_Click() override {}
    void UpdateProjectList() override {}
    void CompactTheDatabase() override {}
    void LogInOnStartUp() override {}
    void mnuEditCheck_Click() override {}
    void SetMainWindowVisible(bool) override {}
};
