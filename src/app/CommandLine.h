#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

#include "app/LoggingCommands.h"

class Clock;
class SettingsStore;

// Horolan run from a terminal with a command (`horolan --status`, `--log-in`, `--export`, `--import`
// ...): the work is done without a window and the process ends with an exit code. While the program
// runs, the logging commands and the export go to it over the socket beside its instance lock;
// otherwise they act on the database itself. Without a command the window starts as always.
bool IsCommandLine(const QStringList& arguments);

// What a command run needs from its surroundings; tests give their own.
struct CommandLineSetting {
    std::function<std::unique_ptr<SettingsStore>()> OpenSettings;
    QString LockPath;  // the running program's instance lock
    QTextStream& Out;
    QTextStream& Err;
    const Clock* Time = nullptr;  // the system's clock when none is given
    int ReplyTimeoutMs = 30000;   // how long the running program may take to answer
};

// Runs the command the arguments name; its exit code (documented in --help).
int RunCommandLine(const QStringList& arguments, const CommandLineSetting& setting);
