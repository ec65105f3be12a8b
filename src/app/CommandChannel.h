#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/LoggingCommands.h"

// A command line's command sent to the running program over the local socket beside its instance
// lock: one JSON object a line each way, the request and then its reply.
struct CommandRequest {
    enum class Kind { LogIn, LogOut, Toggle, Status, Export };
    Kind Command = Kind::Status;
    QString Project;  // LogIn; empty: the last project
    QDate From;       // Export, the days from..to both included
    QDate To;
    QStringList Projects;  // Export; none: all
    QString OutFile;       // Export; an absolute path, or empty for the bytes in the reply
};

namespace CommandChannel {

// The socket beside the instance lock, in the same per-user folder.
QString SocketPathBeside(const QString& lockPath);

QByteArray RequestLine(const CommandRequest& request);
// The request a line holds; nothing when it is none (the reason in `why`).
std::optional<CommandRequest> ReadRequest(const QByteArray& line, QString* why);
QByteArray ReplyLine(const CommandReply& reply);
std::optional<CommandReply> ReadReply(const QByteArray& line);

// Whether the process at the other end of a connected local socket runs as this user (where the
// system tells; elsewhere the socket file's permissions stand alone).
bool PeerIsThisUser(qintptr socketDescriptor);

// Answers a request through the commands.
CommandReply Dispatch(LoggingCommands& commands, const CommandRequest& request);

// Sends the request to the program listening at the socket and gives its reply; when it cannot be
// reached, is not this user's, or does not answer within the time, a reply that says so
// (ExitCode::Running).
CommandReply Send(const QString& socketPath, const CommandRequest& request, int timeoutMs);

}  // namespace CommandChannel
