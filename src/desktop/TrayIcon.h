#pragma once

#include <QIcon>
#include <QObject>

class QAction;
class QMenu;
class QTimer;
class QSystemTrayIcon;
class MainWindowControls;
class SessionLogger;
class QWidget;
struct AppState;

// The icon in the desktop's system tray, while the program runs: it shows whether a session is
// logging, names the project and the elapsed time in its tool tip, and its menu logs in and out
// through the session logger, shows the main window and exits through the main window's own
// routine. It answers while another window of the program waits for an answer, also on an XEmbed
// tray, where Qt would drop its clicks (BlockedTrayPointer). It adds no hidden mode: closing the
// main window still ends the program.
class TrayIcon final : public QObject {
    Q_OBJECT

  public:
    TrayIcon(MainWindowControls& main, SessionLogger& logger, AppState& state, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon in the tray; where the desktop offers none, nothing shows.
    void Show();
    // The icon, tool tip and menu as the main window now stands.
    void Refresh();
    // Brings the program forward: the main window, or the window it waits on (the edit or report
    // window, a message) when there is one, out of the task bar if it was minimised.
    void ShowHorolan();
    // The menu's Log In or Log Out (also the desktop's global shortcut): while the logging may not
    // change, the window waiting is brought forward instead.
    void LogInOrOut();

    static QIcon LoggingIcon();
    static QIcon NotLoggingIcon();

    QSystemTrayIcon* Icon;
    QMenu* Menu;
    QAction* trayLogIn;
    QAction* trayProject;
    QAction* trayShow;
    QAction* trayExit;

  private:
    void Exit_Click();
    // The one place the tray logs in or out.
    void ToggleLogging();
    // The pointer on the icon while a window waits, where Qt would drop it (an XEmbed tray).
    void BlockedPress(Qt::MouseButton button);
    void BlockedEnter();
    void BlockedLeave();

    MainWindowControls& main_;
    SessionLogger& logger_;
    AppState& state_;
    QTimer* tipDelay_;
};
