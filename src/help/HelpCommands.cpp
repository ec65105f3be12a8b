#include "HelpCommands.h"

#include "core/Dialogs.h"
#include "help/frmSplash.h"
#include "kit/AppState.h"
#include "kit/WindowContext.h"

void ShowHelpContents(Dialogs& dialogs) {
    dialogs.ShowHelp(HelpFileName);
}

void ShowAboutBox(const WindowContext& context, QWidget* owner) {
    // SplashMode is True exactly while the About box is open, however it closes.
    struct AboutMode {
        AppState& state;
        explicit AboutMode(AppState& s) : state(s) { state.SplashMode = true; }
        ~AboutMode() { state.SplashMode = false; }
    } mode(context.State);
    frmSplash about(context.State, context.Dialog, nullptr, owner);
    context.Dialog.ShowModal(about);
}
