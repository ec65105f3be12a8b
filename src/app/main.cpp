#include "app/CommandLine.h"
#include "app/ProgramEntry.h"
#include "app/QtDialogs.h"
#include "app/SingleInstance.h"
#include "app/TerminalCommand.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "help/HelpKey.h"
#include "kit/ErrorBoundary.h"

int main(int argc, char* argv[]) {
    // The front (front.cpp) runs commands itself and starts this program only for the window; a
    // command given here directly still runs, without a display.
    const QStringList arguments = ProgramArguments(argc, argv);
    if (IsCommandLine(arguments)) {
        return RunTerminalCommand(argc, argv, arguments);
    }
    // The windows keep the front's name as their X resource name (WM_CLASS "horolan"), by which window
    // rules and docks know them; Qt would take this program's file name otherwise. No child process
    // inherits it: the window program starts none.
    if (qEnvironmentVariableIsEmpty("RESOURCE_NAME")) {
        qputenv("RESOURCE_NAME", "horolan");
    }
    GuardedApplication app(argc, argv);
    NameTheProgram();
    // Ties the windows to the installed menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral(HOROLAN_APP_ID));

    QtDialogs dialogs;
    app.SetDialogs(&dialogs);
    HelpKey helpKey(dialogs);
    app.installEventFilter(&helpKey);
    SystemClock clock;
    ProgramEntry program(DefaultInstanceLockPath(), dialogs, clock,
                         [] { return std::make_unique<IniSettingsStore>(); });
    if (!program.Start()) {
        return 0;
    }
    return QApplication::exec();
}
