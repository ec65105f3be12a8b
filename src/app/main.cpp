#include <QApplication>

#include "Clock.h"
#include "ProgramEntry.h"
#include "QtDialogs.h"
#include "SettingsStore.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Horolan"));
    QApplication::setOrganizationName(QStringLiteral("Horolan"));
    QApplication::setApplicationVersion(QStringLiteral(HOROLAN_VERSION));

    QtDialogs dialogs;
    SystemClock clock;
    ProgramEntry program(DefaultInstanceLockPath(), dialogs, clock,
                         [] { return std::make_unique<IniSettingsStore>(); });
    if (!program.Start()) {
        return 0;
    }
    return QApplication::exec();
}
