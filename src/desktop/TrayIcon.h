#pragma once

#include <QIcon>
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;
class MainWindowControls;
class SessionLogger;
class QWidget;
struct AppState;

// The icon in the desktop's system tray, while the program runs: it shows whether a session is
// logging, names the project and the elapsed time in its tool tip, and its menu logs in and out
// through the session logger, shows the main window and exits through the main window's own
// routine. It adds no hidden mode: closing the main window still ends the program.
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
    // window, a message) when there is one.
    void ShowHorolan();

    static QIcon LoggingIcon();
    static QIcon NotLoggingIcon();

    QSystemTrayIcon* Icon;
    QMenu* Menu;
    QAction* trayLogIn;
    QAction* trayProject;
    QAction* trayShow;
    QAction* trayExit;

  private:
    // While another window waits for an answer, only Show Horolan is offered.
    static QWidget* WaitingWindow();
    void LogIn_Click();
    void Exit_Click();

    MainWindowControls& main_;
    SessionLogger& logger_;
    AppState& state_;
};
