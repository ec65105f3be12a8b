#pragma once

#include <QLocale>
#include <optional>

#include "app/LoggingCommands.h"

class Clock;
class MainWindowControls;
class SessionLogger;
struct AppState;
struct LogResult;

// The logging commands as the running program answers them: through its session logger, with the
// rules and questions of its window, and worded as the command line words them. A command that
// would change the logging while a window relies on it staying as it is (the edit, report or
// import window, a question) is refused, and that window comes forward.
class RunningCommands final : public LoggingCommands {
  public:
    RunningCommands(SessionLogger& logger, AppState& state, MainWindowControls& main, const Clock& clock,
                    QLocale locale = QLocale());

    CommandReply LogIn(const QString& project) override;
    CommandReply LogOut() override;
    CommandReply Toggle() override;
    CommandReply Status() override;
    CommandReply Export(QDate from, QDate to, const QStringList& projects, const QString& outFile) override;

  private:
    // A refusal while a window waits, or nothing.
    std::optional<CommandReply> Waiting() const;
    // The refusal a log-in or log-out came to, worded for the terminal.
    CommandReply Refusal(const LogResult& result) const;

    SessionLogger& logger_;
    AppState& state_;
    MainWindowControls& main_;
    const Clock& clock_;
    QLocale locale_;
};
