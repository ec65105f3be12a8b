#include <QCoreApplication>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/TerminalCommand.h"
#include "app/WindowProgram.h"

// `horolan`: a command from a terminal runs here, on QtCore alone; without one this process becomes
// the window program, which loads the window's libraries.
int main(int argc, char* argv[]) {
    const QStringList arguments = ProgramArguments(argc, argv);
    if (IsCommandLine(arguments)) {
        return RunTerminalCommand(argc, argv, arguments);
    }
    const QString reason = BecomeWindowProgram(argv);
    const QString message =
        QStringLiteral("horolan: ") +
        QCoreApplication::translate("WindowProgram", "The window could not be opened: %1").arg(reason) +
        u'\n';
    std::fputs(message.toLocal8Bit().constData(), stderr);
    return ExitCode::Refused;
}
