#include "SetAside.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/FileSync.h"
#include "db/LogFolding.h"
#include "db/Trash.h"

namespace {

// The files SQLite keeps beside a database that hold rows or pages of their own: they go with it.
const QStringList kCompanions = {QStringLiteral("-wal"), QStringLiteral("-journal")};
constexpr int kBackupTries = 1000;

QString tr(const char* text) {
    return QCoreApplication::translate("SetAside", text);
}

bool Taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QStringList CompanionsOf(const QString& path) {
    QStringList present;
    for (const QString& suffix : kCompanions) {
        if (Taken(path + suffix)) {
            present << suffix;
        }
    }
    return present;
}

QString CannotGoWith(const QString& companion, const QString& why) {
    return tr("%1, kept beside it, cannot go with it: %2").arg(QDir::toNativeSeparators(companion), why);
}

// Moves the file and its companions into the trash under one name, so they stay a pair there.
// When one cannot go, those that went are put back, and why is told.
std::optional<QString> IntoTrash(const HomeTrash& trash, const QString& path, const QStringList& companions) {
    const std::optional<QString> name = trash.FreeName(QFileInfo(path).fileName(), companions);
    if (!name) {
        return tr("The trash has no free name for it.");
    }
    std::vector<TrashedFile> moved;
    std::optional<QString> why;
    for (const QString& suffix : QStringList{QString()} + companions) {
        TrashedFile put;
        if (const std::optional<QString> failure = trash.Put(path + suffix, *name + suffix, put)) {
            why = suffix.isEmpty() ? *failure : CannotGoWith(path + suffix, *failure);
            break;
        }
        moved.push_back(put);
    }
    if (!why) {
        return std::nullopt;
    }
    for (auto file = moved.rbegin(); file != moved.rend(); ++file) {
        if (const std::optional<QString> failure = HomeTrash::TakeBack(*file)) {
            return *why + u' ' +
                   tr("It could not be put back: it is in the trash as %1.")
                       .arg(QDir::toNativeSeparators(file->File));
        }
    }
    return why;
}

// The first free backup name beside the file, keeping its extension last so it opens as before,
// and short enough for its companions' names too.
std::optional<QString> BackupName(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const int longest = LongestFileName(folder) - static_cast<int>(QStringLiteral("-journal").size());
    for (int n = 1; n <= kBackupTries; ++n) {
        const QString ending =
            (n == 1 ? QStringLiteral(" (replaced)") : QStringLiteral(" (replaced %1)").arg(n)) + extension;
        const std::optional<QString> name = NameWithin(info.completeBaseName(), ending, longest);
        if (!name) {
            return std::nullopt;
        }
        const QString candidate = folder + u'/' + *name;
        bool free = !Taken(candidate);
        for (const QString& suffix : kCompanions) {
            free = free && !Taken(candidate + suffix);
        }
        if (free) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Renames the file and its companions to the backup name; when one cannot go, those that went are
// renamed back, and why is told.
std::optional<QString> ToBackup(const QString& path, const QString& backup, const QStringList& companions) {
    QStringList moved;
    std::optional<QString> why;
    for (const QString& suffix : QStringList{QString()} + companions) {
        if (const std::optional<QString> failure = MoveWithoutReplacing(path + suffix, backup + suffix)) {
            why = suffix.isEmpty() ? *failure : CannotGoWith(path + suffix, *failure);
            break;
        }
        moved << suffix;
    }
    if (!why) {
        return std::nullopt;
    }
    for (auto suffix = moved.crbegin(); suffix != moved.crend(); ++suffix) {
        if (MoveWithoutReplacing(backup + *suffix, path + *suffix)) {
            return *why + u' ' +
                   tr("It could not be put back: it is kept as %1.")
                       .arg(QDir::toNativeSeparators(backup + *suffix));
        }
    }
    return why;
}

}  // namespace

SetAsideResult SetAsideFile(const QString& path) {
    SetAsideResult result;
    result.From = path;
    const QString folder = QFileInfo(path).absolutePath();
    // One self-contained file is what moves best: the rows a log beside it holds are written into
    // it first. Where that cannot be done, the log goes with it, under the same name.
    FoldLogIntoFile(path);
    const QStringList companions = CompanionsOf(path);
    if (const std::optional<HomeTrash> trash = HomeTrash::For(folder)) {
        const std::optional<QString> why = IntoTrash(*trash, path, companions);
        if (!why) {
            QFile::remove(path + QStringLiteral("-shm"));  // an index of the log, made again from it
            result.Done = true;
            result.InTrash = true;
            return result;
        }
        if (!Taken(path)) {
            result.Error = *why;  // not there (any more): nothing to keep beside
            return result;
        }
    }
    const std::optional<QString> backup = BackupName(path);
    if (!backup) {
        result.Error = tr("No free name for it was found beside it.");
        return result;
    }
    if (const std::optional<QString> why = ToBackup(path, *backup, companions)) {
        result.Error = *why;
        return result;
    }
    QFile::remove(path + QStringLiteral("-shm"));
    SyncFolder(folder);
    result.Done = true;
    result.KeptAs = *backup;
    return result;
}
