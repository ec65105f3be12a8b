#include "AppState.h"
#include "frmMain.h"

// Session logging: the Log In toggle, the description, resuming a session at start-up, the running
// time at each tick and the question Exit asks while a session runs. Logging itself arrives in the
// next version; until then no session is ever logging.

void frmMain::comLogIn_Click([[maybe_unused]] bool pressed) {
    if (state_.IgnoreLogInClick) {
        return;
    }
}

void frmMain::SessionDescription_Change() {}

void frmMain::LogInOnStartUp() {
    state_.IsLogging = false;
}

void frmMain::ShowElapsedTime() {}

bool frmMain::MayExitWhileLogging() {
    return true;
}
