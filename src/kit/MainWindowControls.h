#pragma once

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QWidget;
struct LogResult;

// What the program's companions on the desktop (the tray icon, the watch for time away) use of the
// main window: what they show of it, where they add to it, and the one routine that tells what a
// log-in or log-out they asked of the session logger came to. They log through the logger, never
// by pressing the window's controls, and reach the main window only through this, so they stand
// below it.
class MainWindowControls {
  public:
    virtual ~MainWindowControls() = default;

    virtual QWidget& Window() = 0;
    // The list of projects, showing the chosen one.
    virtual QComboBox& ProjectChoice() = 0;
    // The box with the running session's elapsed time.
    virtual QLabel& ElapsedTimeBox() = 0;
    // The Edit menu, which others may add their entries to.
    virtual QMenu& EditMenu() = 0;
    // File > Exit.
    virtual QAction& ExitCommand() = 0;
    // Shows the notice below the controls whenever it is shown, the window growing to hold it; it
    // takes nothing from the user's typing. The window takes the notice as its own child.
    virtual void AddNotice(QWidget& notice) = 0;
    // Tells the outcome of a log-in or log-out as the window's own toggle tells it (the same
    // message); nothing when it went as asked or was held.
    virtual void TellLogResult(const LogResult& result) = 0;
};
