/*
 * Writes a small session bus configuration into a temporary folder, runs dbus-daemon on it in the
 * foreground and reads the address it prints; Stop kills it, and the destructor calls Stop.
 */
#include "PrivateSessionBus.h"

#include <QFile>

QString PrivateSessionBus::Start(QString& reason) {
    const QString config = folder_.File(QStringLiteral("bus.conf"));
    QFile file(config);
    // The bus listens on a socket under /tmp and allows every send and every name; it names no
    // service folders, so only the services a test registers itself can answer.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                   "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                   "</busconfig>") < 0) {
        reason = QStringLiteral("the bus's configuration could not be written");
        return {};
    }
    file.close();
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) {
        reason = QStringLiteral("dbus-daemon did not start (scripts/install-deps installs it)");
        return {};
    }
    // --print-address=1 writes the address to standard output, and the first line read is that
    // address.
    const QString address = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address.isEmpty()) {
        reason = QStringLiteral("dbus-daemon gave no address");
    }
    return address;
}

void PrivateSessionBus::Stop() {
    // Killing and then waiting makes the daemon gone before a following test starts another one.
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished();
    }
}
