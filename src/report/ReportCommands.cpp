#include "report/ReportCommands.h"

#include "app/AppState.h"
#include "app/frmSplash.h"
#include "core/Dialogs.h"

namespace ReportCommands {

void Help(AppState&, Dialogs&, QWidget*) {
    // HELP CALL SITE: the help call (the help file at its contents topic) is added to Dialogs by
    // the help window's work; call it here once it is on main.
}

void About(AppState& state, Dialogs& dialogs) {
    state.SplashMode = true;
    {
        frmSplash about(state, nullptr);
        dialogs.ShowModal(about);
    }
    state.SplashMode = false;
}

}  // namespace ReportCommands
