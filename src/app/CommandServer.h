#pragma once

#include <QLocalServer>
#include <QString>

class LoggingCommands;
class QLocalSocket;

// The running program's end of the command line's channel: a local socket only its user may open
// (and a peer of another user is refused even so), one JSON request line in, one reply line out,
// answered through the logging commands it is given. It listens only while this process holds the
// instance lock, which makes the socket file beside it this process's to replace.
class CommandServer {
  public:
    explicit CommandServer(LoggingCommands& commands);
    CommandServer(const CommandServer&) = delete;
    CommandServer& operator=(const CommandServer&) = delete;
    ~CommandServer();

    // Listens at the path, replacing a socket file an ended instance left; false, with the reason,
    // when it cannot.
    bool Listen(const QString& path, QString* reason = nullptr);
    bool IsListening() const { return server_.isListening(); }
    // The commands answered from now on (the window's, once it has loaded).
    void SetCommands(LoggingCommands& commands) { commands_ = &commands; }

    // How long a peer may take to send its line before it is dropped.
    static constexpr int RequestTimeoutMs = 10000;
    // The longest request line read.
    static constexpr qsizetype MostRequestBytes = 1 << 20;

  private:
    void Accept();
    void Read(QLocalSocket* peer);
    static void Answer(QLocalSocket* peer, const QByteArray& line);

    QLocalServer server_;
    LoggingCommands* commands_;
};
