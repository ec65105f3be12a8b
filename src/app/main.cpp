#include <QTextStream>

#include "app/CommandLine.h"
#include "app/ProgramEntry.h"
#include "app/QtDialogs.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "help/HelpKey.h"
#include "kit/ErrorBoundary.h"

namespace {

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Horolan"));
    QCoreApplication::setOrganizationName(QStringLiteral("Horolan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HOROLAN_VERSION));
}

// A command from a terminal runs without a window, and so without a display.
int RunCommand(int argc, char* argv[], const QStringList& arguments) {
    QCoreApplication app(argc, argv);
    NameTheProgram();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = RunCommandLine(arguments, {[] { return std::make_unique<IniSettingsStore>(); },
                                                DefaultInstanceLockPath(), out, err});
    out.flush();
    err.flush();
    return code;
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    if (IsCommandLine(arguments)) {
        return RunCommand(argc, argv, arguments);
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
