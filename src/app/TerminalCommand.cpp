/*
 * Runs a command given in a terminal on a QCoreApplication, with no display. It names the program
 * so Qt files the settings under it, then passes the arguments, a factory for the settings store,
 * the lock path and both streams to RunCommandLine.
 */
#include "app/TerminalCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "core/SettingsStore.h"

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Horolan"));
    QCoreApplication::setOrganizationName(QStringLiteral("Horolan"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HOROLAN_VERSION));
}

int RunTerminalCommand(int argc, char* argv[], const QStringList& arguments) {
    QCoreApplication app(argc, argv);
    NameTheProgram();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = RunCommandLine(arguments, {[] { return std::make_unique<IniSettingsStore>(); },
                                                DefaultInstanceLockPath(), out, err});
    // Both streams are flushed before the exit code is returned, so buffered output is not left
    // behind.
    out.flush();
    err.flush();
    return code;
}

QStringList ProgramArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}
