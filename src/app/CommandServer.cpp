#include "app/CommandServer.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTimer>

#include "app/CommandChannel.h"
#include "app/CommandTexts.h"

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("CommandServer", text);
}

}  // namespace

CommandServer::CommandServer(LoggingCommands& commands) : commands_(&commands) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { Accept(); });
}

CommandServer::~CommandServer() {
    server_.close();
}

bool CommandServer::Listen(const QString& path, QString* reason) {
    // Only an instance that ended can have left the file: this one holds the lock.
    QLocalServer::removeServer(path);
    if (server_.listen(path)) {
        return true;
    }
    if (reason) {
        *reason = server_.errorString();
    }
    return false;
}

void CommandServer::Accept() {
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // The socket file is the user's alone, but a peer is checked as well: only a process of this
        // user may log time in this user's name.
        if (!CommandChannel::PeerIsThisUser(peer->socketDescriptor())) {
            peer->abort();
            continue;
        }
        // A peer that never sends its line is dropped, and no request is read past its size.
        QTimer::singleShot(RequestTimeoutMs, peer, [peer] {
            if (!peer->property("answered").toBool()) {
                peer->abort();
            }
        });
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] { Read(peer); });
        if (peer->bytesAvailable() > 0) {
            Read(peer);
        }
    }
}

void CommandServer::Read(QLocalSocket* peer) {
    if (peer->property("answered").toBool()) {
        return;
    }
    const qsizetype end = peer->peek(MostRequestBytes).indexOf('\n');
    if (end < 0) {
        if (peer->bytesAvailable() >= MostRequestBytes) {
            Answer(peer, CommandChannel::ReplyLine(
                             CommandTexts::Failure(ExitCode::BadUsage, Tr("The request is too long."))));
        }
        return;
    }
    const QByteArray line = peer->read(end + 1);
    QString why;
    const std::optional<CommandRequest> request = CommandChannel::ReadRequest(line, &why);
    const CommandReply reply = request ? CommandChannel::Dispatch(*commands_, *request)
                                       : CommandTexts::Failure(ExitCode::BadUsage, why);
    Answer(peer, CommandChannel::ReplyLine(reply));
}

void CommandServer::Answer(QLocalSocket* peer, const QByteArray& line) {
    peer->setProperty("answered", true);
    peer->write(line);
    peer->disconnectFromServer();  // after what was written has gone
}
