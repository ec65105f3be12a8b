#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The user's runtime folder: the one the session names, else the one the system keeps for the user
// (a command run from cron or over ssh finds the program the desktop started), else none.
QString RuntimeFolder() {
    const QString named = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!named.isEmpty()) {
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    const QString system = QStringLiteral("/run/user/%1").arg(getuid());
    struct stat info {};
    if (::stat(system.toLocal8Bit().constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == getuid() && (info.st_mode & 077) == 0) {
        return system;
    }
    return {};  // asked of Qt, it would warn on standard error and make one in the temporary folder
}

}  // namespace

QString DefaultInstanceLockPath() {
    QString folder = RuntimeFolder();
    QString name = QStringLiteral("horolan.lock");
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
        QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
        name = QStringLiteral("horolan-%1.lock").arg(user.isEmpty() ? QStringLiteral("user") : user);
    }
    return QDir(folder).filePath(name);
}
