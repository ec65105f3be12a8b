#include "desktop/ReminderLogging.h"

#include <QWidget>

#include "db/Catalogue.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/LoggingWhileOpen.h"
#include "kit/MainWindowControls.h"
#include "kit/SessionLogger.h"

namespace {

// The window another waits on, brought forward: the user's click asked for the program.
bool BringWaitingWindow() {
    QWidget* waiting = WaitingWindow();
    if (!waiting) {
        return false;
    }
    BringForward(*waiting);
    return true;
}

}  // namespace

ReminderLogging ReminderLogging::Through(SessionLogger& logger, AppState& state, MainWindowControls& main) {
    ReminderLogging logging;
    logging.IsLogging = [&logger] { return logger.IsLogging(); };
    logging.LoggingSince = [&logger] { return logger.LoggedOnSince(); };
    logging.LastProject = [&logger] {
        return logger.HasDatabase() && logger.ProjectNo() != 0 ? logger.ProjectTitle() : QString();
    };
    logging.LogIn = [&logger, &state, &main](const QString& project) {
        if (BringWaitingWindow()) {
            return;
        }
        std::optional<qint64> projectNo;
        if (state.CurrentDb) {
            PassOver([&] { projectNo = Catalogue::ProjectNumber(*state.CurrentDb, project); });
        }
        if (!projectNo || logger.IsLogging()) {
            return;  // the project is gone, or a session logs already
        }
        // Chosen as in the window's list, which follows the logger.
        if (const LogResult chosen = logger.ChooseProject(*projectNo); !chosen.Ok()) {
            return;
        }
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
            BringForward(main.Window());
            return;
        }
        main.TellLogResult(result);
    };
    return logging;
}
