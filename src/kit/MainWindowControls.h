#pragma once

#include <functional>

class DateTime;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

// What the program's companions on the desktop (the tray icon, the watch for time away) use of the
// main window: the controls they watch and press as a user would, and the one routine that ends a
// session at an earlier time. They reach the main window only through this, so they stand below it.
class MainWindowControls {
  public:
    virtual ~MainWindowControls() = default;

    virtual QWidget& Window() = 0;
    // The Log In toggle.
    virtual QToolButton& LogInToggle() = 0;
    // The list of projects, showing the chosen one.
    virtual QComboBox& ProjectChoice() = 0;
    // The box with the running session's elapsed time.
    virtual QLabel& ElapsedTimeBox() = 0;
    // The Edit menu, which others may add their entries to.
    virtual QMenu& EditMenu() = 0;
    // File > Exit.
    virtual QAction& ExitCommand() = 0;
    // Logs the running session off as the toggle does, but at an earlier time (when the user left
    // the computer); false when no session was logging or its end could not be saved.
    virtual bool LogOffAt(DateTime when) = 0;
    // Shows the notice below the controls whenever it is shown, the window growing to hold it; it
    // takes nothing from the user's typing. The window takes the notice as its own child.
    virtual void AddNotice(QWidget& notice) = 0;
    // Asked when the user presses Log Out: true holds the press, the session logging on, while the
    // check asks the user something first (and logs off itself with the answer).
    virtual void SetLogOutCheck(std::function<bool()> check) = 0;
};
