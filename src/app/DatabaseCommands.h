#pragma once

#include <QLocale>
#include <optional>

#include "app/CommandExport.h"
#include "app/LoggingCommands.h"
#include "core/DateTime.h"

class QIODevice;
struct AppState;
class Clock;
class SettingsStore;

// The logging commands on a database file while Horolan does not run, with the window's rules: one
// log-on a second, a log-off never before its log-on, a session's description kept. A session is
// started and finished through the store's own actions (each a step of the undo journal), and the
// settings say what logs as the window writes them, so the window's next start resumes a session
// left logging here as after a crash. The caller holds the instance lock meanwhile.
//
// Each command opens the file only to read it until it knows what to write: a refused command
// leaves the file byte for byte as it was.
class DatabaseCommands final : public LoggingCommands {
  public:
    DatabaseCommands(QString path, SettingsStore& settings, const Clock& clock,
                     QLocale locale = QLocale::system());

    CommandReply LogIn(const QString& project) override;
    CommandReply LogOut() override;
    CommandReply Toggle() override;
    CommandReply Status() override;
    CommandReply Export(QDate from, QDate to, const QStringList& projects, const QString& outFile) override;

    // An export without a file is written straight to this device (standard output) rather than
    // gathered as text in the reply: a long period is streamed.
    void SetExportDevice(QIODevice* device) { exportDevice_ = device; }

  private:
    struct Running {
        qint64 SessionNo = 0;
        DateTime On;
        qint64 ProjectNo = 0;
        QString Project;
        QString Description;  // as stored
    };

    // The database and its tables opened into `state`; otherwise the reply that says why not.
    std::optional<CommandReply> Open(AppState& state, bool forWriting) const;
    // The session the settings say is logging, when the database holds it.
    std::optional<Running> RunningSession(AppState& state) const;
    // What a log-in without a name takes: the project the window shows at its start.
    std::optional<CommandExport::Project> LastProject(AppState& state) const;
    CommandReply LogOutOf(AppState& state, const Running& running);
    void WriteLogging(bool logging, std::optional<qint64> sessionNo = std::nullopt);
    // A word on standard error when the settings could not be kept.
    void TellSettingsLost(CommandReply& reply) const;

    QString path_;
    SettingsStore& settings_;
    const Clock& clock_;
    QLocale locale_;
    QIODevice* exportDevice_ = nullptr;
};
