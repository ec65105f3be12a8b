#pragma once

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class SettingsStore;

// Horolan run from a terminal with a command (`horolan --import FILE ...`): the work is done without a
// window and the process ends with an exit code. Without a command the window starts as always.
bool IsCommandLine(const QStringList& arguments);

// What a command run needs from its surroundings; tests give their own.
struct CommandLineSetting {
    std::function<std::unique_ptr<SettingsStore>()> OpenSettings;
    QString LockPath;  // the running program's instance lock
    QTextStream& Out;
    QTextStream& Err;
};

// Runs the command the arguments name; its exit code (documented in --help).
int RunCommandLine(const QStringList& arguments, const CommandLineSetting& setting);

// The exit codes.
namespace ExitCode {
constexpr int Done = 0;
constexpr int Refused = 1;   // the file could not be imported, or the database opened or written
constexpr int BadUsage = 2;  // an unknown option, a missing or wrong value
constexpr int Running = 3;   // Horolan is running and holds the database
}  // namespace ExitCode
