#include "desktop/ReminderLogging.h"

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/MainWindowControls.h"

namespace {

// The window another waits on, brought forward: the user's click asked for the program.
bool BringWaitingWindow() {
    QWidget* waiting = QApplication::activeModalWidget();
    if (!waiting) {
        return false;
    }
    waiting->raise();
    waiting->activateWindow();
    return true;
}

}  // namespace

ReminderLogging ReminderLogging::ThroughMainWindow(MainWindowControls& main, AppState& state) {
    ReminderLogging logging;
    logging.IsLogging = [&state] { return state.IsLogging; };
    logging.LoggingSince = [&state] { return state.LogOnTime; };
    logging.LastProject = [&main, &state] {
        qint64 projects = 0;
        PassOver([&] { projects = state.ProjectsRS ? state.ProjectsRS->RecordCount() : 0; });
        if (!state.DatabaseOpen || projects == 0 || !main.LogInToggle().isEnabled()) {
            return QString();
        }
        return main.ProjectChoice().currentText();
    };
    logging.LogIn = [&main](const QString& project) {
        if (BringWaitingWindow()) {
            return;
        }
        QComboBox& choice = main.ProjectChoice();
        const int index = choice.findText(project, Qt::MatchExactly);
        if (index < 0 || main.LogInToggle().isChecked()) {
            return;  // the project is gone, or a session logs already
        }
        choice.setCurrentIndex(index);
        main.LogInToggle().click();
    };
    logging.LogOut = [&main] {
        if (BringWaitingWindow()) {
            return;
        }
        if (!main.LogInToggle().isChecked()) {
            return;
        }
        main.LogInToggle().click();
        // Held by a question in the main window (when the session ended, after time away): the
        // window comes forward to ask it.
        if (main.LogInToggle().isChecked()) {
            QWidget& window = main.Window();
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
            window.show();
            window.raise();
            window.activateWindow();
        }
    };
    return logging;
}
