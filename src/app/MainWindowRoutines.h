#pragma once

// The routines of the main window that other windows call by name. Windows reach the main window
// only through this, so each of them can be built and tested without one.
class MainWindowRoutines {
  public:
    virtual ~MainWindowRoutines() = default;

    // Choosing the project now shown in the main window's list.
    virtual void projectlist_Click() = 0;
    // Refilling the main window's project list from the current database.
    virtual void UpdateProjectList() = 0;
    virtual void CompactTheDatabase() = 0;
    virtual void LogInOnStartUp() = 0;
    virtual void mnuEditCheck_Click() = 0;
    // The edit and report windows stand in for the main window while they are open (see StandIn).
    virtual void SetMainWindowVisible(bool visible) = 0;
};
