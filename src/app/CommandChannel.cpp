/*
 * Carries a command line's request to the running program and its reply back, as one compact JSON
 * object per newline-ended line in each direction. The sending side builds the line with
 * RequestLine, connects to the socket that SocketPathBeside derives from the instance lock, checks
 * the peer's user, and waits for one reply line that ReadReply parses. On the receiving end,
 * ReadRequest turns a line back into a CommandRequest, Dispatch answers it through
 * LoggingCommands, and ReplyLine encodes the result. Both directions map command kinds to words
 * through one shared table, so the two ends agree on them.
 */
#include "app/CommandChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include "app/CommandTexts.h"

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace CommandChannel {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("CommandChannel", text);
}

// Pairs each request kind with its word on the wire.
struct KindName {
    CommandRequest::Kind kind;
    const char* name;
};
// RequestLine and ReadRequest both scan this table, so a kind missing from it would go out with no
// "command" field and be refused as unknown on arrival.
const KindName kKinds[] = {
    {CommandRequest::Kind::LogIn, "log-in"},  {CommandRequest::Kind::LogOut, "log-out"},
    {CommandRequest::Kind::Toggle, "toggle"}, {CommandRequest::Kind::Status, "status"},
    {CommandRequest::Kind::Export, "export"},
};

// Compact output keeps the whole object on one line, because JSON escapes newlines inside strings;
// the trailing newline therefore marks the end of a message for the reader in Send.
QByteArray Line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Trims surrounding whitespace, including the line's newline, and gives nothing for malformed JSON
// or for a valid document whose top level is an array or a scalar.
std::optional<QJsonObject> Object(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// Every transport failure in Send becomes this reply with ExitCode::Running, so the caller's exit
// code tells an unreachable program apart from a command that was refused.
CommandReply Unreachable(const QString& why) {
    return CommandTexts::Failure(ExitCode::Running,
                                 Tr("Horolan is running but cannot be reached: %1").arg(why));
}

}  // namespace

// For a lock at /tmp/u/app.lock this gives /tmp/u/app.sock; completeBaseName drops only the last
// suffix, so a.b.lock becomes a.b.sock in the same folder.
QString SocketPathBeside(const QString& lockPath) {
    const QFileInfo lock(lockPath);
    QString name = lock.completeBaseName() + QStringLiteral(".sock");
    return lock.dir().filePath(name);
}

QByteArray RequestLine(const CommandRequest& request) {
    QJsonObject object;
    // Kinds in the table are unique, so at most one "command" field is inserted even though the
    // scan does not stop at the match.
    for (const KindName& k : kKinds) {
        if (k.kind == request.Command) {
            object.insert(QStringLiteral("command"), QLatin1String(k.name));
        }
    }
    // Only LogIn and Export carry fields beyond the command; dates go out as ISO text, and an
    // invalid QDate goes out as an empty string.
    switch (request.Command) {
        case CommandRequest::Kind::LogIn:
            object.insert(QStringLiteral("project"), request.Project);
            break;
        case CommandRequest::Kind::Export:
            object.insert(QStringLiteral("from"), request.From.toString(Qt::ISODate));
            object.insert(QStringLiteral("to"), request.To.toString(Qt::ISODate));
            object.insert(QStringLiteral("projects"), QJsonArray::fromStringList(request.Projects));
            object.insert(QStringLiteral("out"), request.OutFile);
            break;
        default:
            break;
    }
    return Line(object);
}

std::optional<CommandRequest> ReadRequest(const QByteArray& line, QString* why) {
    // Stores the reason only when the caller passed somewhere to put it, and returns nullopt so
    // each check below can return it directly.
    const auto refuse = [&](const QString& reason) {
        if (why) {
            *why = reason;
        }
        return std::nullopt;
    };
    const std::optional<QJsonObject> object = Object(line);
    if (!object) {
        return refuse(Tr("The request is not a JSON object."));
    }
    CommandRequest request;
    // A missing or non-string "command" reads as an empty string, which matches no word and is
    // refused below.
    const QString command = object->value(QStringLiteral("command")).toString();
    bool known = false;
    for (const KindName& k : kKinds) {
        if (command == QLatin1String(k.name)) {
            request.Command = k.kind;
            known = true;
        }
    }
    if (!known) {
        return refuse(Tr("The request names no command this program knows: \"%1\".").arg(command));
    }
    // Project is read for every kind; when absent it stays empty, which LogIn takes as the last
    // project.
    request.Project = object->value(QStringLiteral("project")).toString();
    if (request.Command == CommandRequest::Kind::Export) {
        // Dates that fail ISO parsing become invalid QDates and are not checked here; Dispatch
        // passes both dates to PeriodProblem before exporting.
        request.From = QDate::fromString(object->value(QStringLiteral("from")).toString(), Qt::ISODate);
        request.To = QDate::fromString(object->value(QStringLiteral("to")).toString(), Qt::ISODate);
        // A missing "projects" field reads as an empty array, meaning all projects; a single
        // non-string element refuses the whole request.
        for (const QJsonValue& name : object->value(QStringLiteral("projects")).toArray()) {
            if (!name.isString()) {
                return refuse(Tr("The request's projects are not all names."));
            }
            request.Projects << name.toString();
        }
        request.OutFile = object->value(QStringLiteral("out")).toString();
        // A file is written where the command line was: it sends the path made absolute.
        if (!request.OutFile.isEmpty() && QFileInfo(request.OutFile).isRelative()) {
            return refuse(Tr("The request's file is not an absolute path."));
        }
    }
    return request;
}

QByteArray ReplyLine(const CommandReply& reply) {
    return Line(QJsonObject{{QStringLiteral("code"), reply.Code},
                            {QStringLiteral("out"), reply.Out},
                            {QStringLiteral("err"), reply.Err}});
}

// The line counts as a reply only when "code" is a JSON number; a missing "out" or "err" reads as
// empty text.
std::optional<CommandReply> ReadReply(const QByteArray& line) {
    const std::optional<QJsonObject> object = Object(line);
    if (!object || !object->value(QStringLiteral("code")).isDouble()) {
        return std::nullopt;
    }
    return CommandReply{object->value(QStringLiteral("code")).toInt(),
                        object->value(QStringLiteral("out")).toString(),
                        object->value(QStringLiteral("err")).toString()};
}

// On Linux the kernel reports the connected process's credentials through SO_PEERCRED, and a
// failed query counts as another user; on other systems every peer is accepted.
bool PeerIsThisUser(qintptr socketDescriptor) {
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return false;
    }
    return credentials.uid == getuid();
#else
    Q_UNUSED(socketDescriptor);
    return true;
#endif
}

// Export's period is checked here as well, because a request that arrives through ReadRequest has
// had its dates parsed but never compared.
CommandReply Dispatch(LoggingCommands& commands, const CommandRequest& request) {
    switch (request.Command) {
        case CommandRequest::Kind::LogIn:
            return commands.LogIn(request.Project);
        case CommandRequest::Kind::LogOut:
            return commands.LogOut();
        case CommandRequest::Kind::Toggle:
            return commands.Toggle();
        case CommandRequest::Kind::Status:
            return commands.Status();
        case CommandRequest::Kind::Export:
            if (auto problem = CommandTexts::PeriodProblem(request.From, request.To)) {
                return *problem;
            }
            return commands.Export(request.From, request.To, request.Projects, request.OutFile);
    }
    // Reached only when Command holds a value outside the enum, since each listed kind returns
    // above.
    return CommandTexts::Failure(ExitCode::BadUsage, Tr("Unknown command."));
}

// One deadline covers connecting and every wait for the reply: each wait gets only the time still
// left, not a fresh timeoutMs.
CommandReply Send(const QString& socketPath, const CommandRequest& request, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return Unreachable(socket.errorString());
    }
    // In a shared temporary folder another user could have taken the name: nothing is told to them.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        return Unreachable(Tr("the socket %1 is another user's.").arg(socketPath));
    }
    socket.write(RequestLine(request));
    QByteArray received;
    // Reads until a newline has arrived; any bytes after the first newline are ignored.
    while (!received.contains('\n')) {
        // A peer that has closed with nothing left unread can no longer answer.
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
            return Unreachable(Tr("it closed the connection without an answer."));
        }
        // When the wait fails or the time is up, data that arrived anyway is taken first, so a
        // reply landing right at the deadline is not lost; only after that is the cause sorted
        // into a closed connection or a timeout.
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (socket.bytesAvailable() > 0) {
                received += socket.readAll();
                continue;
            }
            if (socket.state() != QLocalSocket::ConnectedState) {
                return Unreachable(Tr("it closed the connection without an answer."));
            }
            // timeoutMs is shown in seconds: 2500 reads as 2.5.
            return Unreachable(Tr("it did not answer within %1 seconds.").arg(timeoutMs / 1000.0));
        }
        received += socket.readAll();
    }
    // Only the text before the first newline is parsed as the reply.
    const std::optional<CommandReply> reply = ReadReply(received.left(received.indexOf('\n')));
    if (!reply) {
        return Unreachable(Tr("its answer could not be read."));
    }
    return *reply;
}

}  // namespace CommandChannel
