#include "app/ProgramEntry.h"
#include "app/QtDialogs.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "help/HelpKey.h"
#include "kit/ErrorBoundary.h"

int main(int argc, char* argv[]) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Horolan"));
    QApplication::setOrganizationName(QStringLiteral("Horolan"));
    QApplication::setApplicationVersion(QStringLiteral(HOROLAN_VERSION));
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
