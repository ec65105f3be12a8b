#include "SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "db/FileSync.h"

namespace {

constexpr const char* kCompanions[] = {"-wal", "-journal"};

// The first free backup name beside the file, keeping its extension last so it opens as before.
QString BackupName(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString name =
            stem + (n == 1 ? QStringLiteral(" (replaced)") : QStringLiteral(" (replaced %1)").arg(n)) +
            suffix;
        bool free = !QFileInfo::exists(name);
        for (const char* companion : kCompanions) {
            free = free && !QFileInfo::exists(name + QLatin1String(companion));
        }
        if (free) {
            return name;
        }
    }
}

// Whether the desktop's trash can take a file. On Linux the toolkit (Qt 6.4), finding no trash
// folder it can make, moves the file under the working folder instead and reports success; so the
// trash is used only where its folder is there.
bool HasTrash() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QFileInfo(data).isDir()) {
        return false;
    }
    QDir(data).mkdir(QStringLiteral("Trash"));
    return QFileInfo(data + QStringLiteral("/Trash")).isDir();
#else
    return true;
#endif
}

}  // namespace

SetAsideResult SetAsideFile(const QString& path) {
    SetAsideResult result;
    if (HasTrash() && QFile::moveToTrash(path)) {
        result.Done = true;
        result.InTrash = true;
        for (const char* companion : kCompanions) {
            const QString file = path + QLatin1String(companion);
            if (QFileInfo::exists(file) && !QFile::moveToTrash(file)) {
                QFile::remove(file);  // a stale log must not be replayed into the new file
            }
        }
        QFile::remove(path + QStringLiteral("-shm"));
        return result;
    }
    const QString backup = BackupName(path);
    if (const std::optional<QString> error = ReplaceByRename(path, backup)) {
        result.Error = *error;
        return result;
    }
    for (const char* companion : kCompanions) {
        const QString file = path + QLatin1String(companion);
        if (QFileInfo::exists(file) && ReplaceByRename(file, backup + QLatin1String(companion))) {
            QFile::remove(file);
        }
    }
    QFile::remove(path + QStringLiteral("-shm"));
    SyncFolder(QFileInfo(path).absolutePath());
    result.Done = true;
    result.KeptAs = backup;
    return result;
}
