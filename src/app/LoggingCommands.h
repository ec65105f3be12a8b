#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The exit codes of a command run from a terminal.
namespace ExitCode {
constexpr int Done = 0;
constexpr int Refused = 1;   // refused: the database could not be opened or written, the file imported
constexpr int BadUsage = 2;  // an unknown option, a missing or wrong value (a date, a project)
constexpr int Running = 3;   // Horolan is running and holds the database, or cannot be reached
}  // namespace ExitCode

// What a command answers: its exit code, what it prints on standard output and on standard error.
struct CommandReply {
    int Code = ExitCode::Done;
    QString Out;
    QString Err;
};

// The logging commands of the command line, answered alike by the running program (through its one
// logging piece) and by a database on disk while it does not run (DatabaseCommands). Both word their
// answers with CommandTexts, so a script reads the same lines either way.
class LoggingCommands {
  public:
    virtual ~LoggingCommands() = default;

    // Logs the project in; empty: the project logged last (the one the window shows).
    virtual CommandReply LogIn(const QString& project) = 0;
    virtual CommandReply LogOut() = 0;
    // Logs out while logging, else logs the last project in.
    virtual CommandReply Toggle() = 0;
    virtual CommandReply Status() = 0;
    // The report window's export of the projects (none named: all of them) for the days from..to,
    // both included. Written to outFile (an absolute path), or, without one, given whole as Out.
    virtual CommandReply Export(QDate from, QDate to, const QStringList& projects,
                                const QString& outFile) = 0;
};
