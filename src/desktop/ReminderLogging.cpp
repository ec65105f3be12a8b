#include "desktop/ReminderLogging.h"

#include <QApplication>
#include <QComboBox>

#include "kit/MainWindowControls.h"
#include "kit/SessionLogger.h"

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

ReminderLogging ReminderLogging::Through(SessionLogger& logger, MainWindowControls& main) {
    ReminderLogging logging;
    logging.IsLogging = [&logger] { return logger.IsLogging(); };
    logging.LoggingSince = [&logger] { return logger.LoggedOnSince(); };
    logging.LastProject = [&logger] {
        return logger.HasDatabase() && logger.ProjectNo() != 0 ? logger.ProjectTitle() : QString();
    };
    logging.LogIn = [&logger, &main](const QString& project) {
        if (BringWaitingWindow()) {
            return;
        }
        QComboBox& choice = main.ProjectChoice();
        const int index = choice.findText(project, Qt::MatchExactly);
        if (index < 0 || logger.IsLogging()) {
            return;  // the project is gone, or a session logs already
        }
        choice.setCurrentIndex(index);  // chosen as in the list, the logger told
        main.TellLogResult(logger.LogIn());
    };
    logging.LogOut = [&logger, &main] {
        if (BringWaitingWindow() || !logger.IsLogging()) {
            return;
        }
        const LogResult result = logger.RequestLogOut();
        // Held by a question in the main window (when the session ended, after time away): the
        // window comes forward to ask it.
        if (result.Outcome == LogOutcome::Held) {
            QWidget& window = main.Window();
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
            window.show();
            window.raise();
            window.activateWindow();
            return;
        }
        main.TellLogResult(result);
    };
    return logging;
}
