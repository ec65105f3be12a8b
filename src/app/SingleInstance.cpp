#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString& lockPath) : path_(lockPath), lock_(lockPath) {
    // A lock is stale only when the process that took it is gone, however long it has been held.
    lock_.setStaleLockTime(0);
}

bool SingleInstance::TryAcquire() {
    if (lock_.isLocked()) {
        return true;
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return lock_.tryLock(0);
}

QString DefaultInstanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString name = QStringLiteral("horolan.lock");
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
        QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
        name = QStringLiteral("horolan-%1.lock").arg(user.isEmpty() ? QStringLiteral("user") : user);
    }
    return QDir(folder).filePath(name);
}
