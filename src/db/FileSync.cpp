/*
 * Wraps POSIX calls on files and folders for Qt paths. Each function converts names with
 * QFile::encodeName and reduces the call's result to a bool, a count, an optional error text or a
 * sentinel value. The functions share no state. SyncOpened is the helper behind SyncFile and
 * SyncFolder: it opens a descriptor only to fsync it and close it.
 */
#include "FileSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A failed open counts as a failed sync. The descriptor is closed whatever fsync returned, and
// only fsync's result is reported.
bool SyncOpened(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool SyncFile(const QString& path) {
    return SyncOpened(path, O_RDONLY);
}

bool SyncFolder(const QString& folder) {
    // An empty name means the current folder. O_DIRECTORY makes the open fail on anything that is
    // not a folder.
    return SyncOpened(folder.isEmpty() ? QStringLiteral(".") : folder, O_RDONLY | O_DIRECTORY);
}

bool SyncDescriptor(int descriptor) {
    return ::fsync(descriptor) == 0;
}

bool HardLink(const QString& existing, const QString& newName) {
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) == 0;
}

std::optional<QString> ReplaceByRename(const QString& source, const QString& target) {
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return std::nullopt;
}

std::optional<QString> MoveWithoutReplacing(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step as the rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return std::nullopt;
    }
    // Only EINVAL and ENOSYS, the replies of a kernel or file system without the flag, fall
    // through to the check below. Any other error, EEXIST included, is returned as is.
    if (errno != EINVAL && errno != ENOSYS) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    // A file system without the flag: the name is looked at just before the rename.
    struct stat existing {};
    // lstat is used so that a dangling link at the target also counts as a taken name.
    if (::lstat(to.constData(), &existing) == 0) {
        return QString::fromLocal8Bit(std::strerror(EEXIST));
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return std::nullopt;
}

bool OnSameDisk(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

int LongestFileName(const QString& folder) {
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // A reply of zero or less (no limit, or failure), or one of 4096 or more, falls back to 255.
    return longest > 0 && longest < 4096 ? static_cast<int>(longest) : 255;
}

bool SameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    // The same device and inode means the same file, whichever names or links lead to it. A path
    // that cannot be stat'ed never matches.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

QString FileBehindLinks(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when no file lies at the end of the path, so the path is then
    // returned unchanged.
    return resolved.isEmpty() ? path : resolved;
}

bool NameTaken(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

int LinkCount(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return 0;
    }
    return static_cast<int>(info.st_nlink);
}

std::optional<QString> CreateUniqueFile(const QString& folder, const QString& stem, const QString& suffix,
                                        QString* error) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QString base = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
    // Up to 100 names are tried, each being the stem, 8 characters drawn from 36, and the suffix.
    // A name whose -wal, -shm or -journal companion is already taken is skipped without creating
    // anything.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = base + stem;
        for (int i = 0; i < 8; ++i) {
            name += QLatin1Char(
                letters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof letters) - 1)]);
        }
        name += suffix;
        bool companionsFree = true;
        for (const char* companion : {"-wal", "-shm", "-journal"}) {
            companionsFree = companionsFree && !NameTaken(name + QLatin1String(companion));
        }
        if (!companionsFree) {
            continue;
        }
        // With O_EXCL, creation fails with EEXIST if the name was taken meanwhile, and then
        // another name is tried. Any other error stops the search at once.
        const int fd =
            ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            if (error) {
                *error = QString::fromLocal8Bit(std::strerror(errno));
            }
            return std::nullopt;
        }
    }
    // Every attempt collided, which is reported as the name already existing.
    if (error) {
        *error = QString::fromLocal8Bit(std::strerror(EEXIST));
    }
    return std::nullopt;
}

bool CopyPermissions(const QString& source, const QString& target) {
    struct stat info {};
    // Only the permission bits are copied, setuid, setgid and sticky included. The mask 07777
    // drops the file-type bits.
    return ::stat(QFile::encodeName(source).constData(), &info) == 0 &&
           ::chmod(QFile::encodeName(target).constData(), info.st_mode & 07777) == 0;
}

void RemoveCompanionFiles(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // Failures to remove, including for files that are not there, are ignored.
        QFile::remove(path + QLatin1String(suffix));
    }
}

bool MayRead(const QString& path) {
    // AT_EACCESS checks with the effective user and group, as an open would.
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0;
}

bool MayWrite(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (stat(name.constData(), &info) != 0) {
        return false;
    }
    // For a folder, search permission is needed along with write permission before files in it can
    // be created or removed.
    const int mode = S_ISDIR(info.st_mode) ? W_OK | X_OK : W_OK;
    return faccessat(AT_FDCWD, name.constData(), mode, AT_EACCESS) == 0;
}

bool MayEnter(const QString& folder) {
    return faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), X_OK, AT_EACCESS) == 0;
}

bool OnReadOnlyDisk(const QString& path) {
    struct statvfs disk {};
    return statvfs(QFile::encodeName(path).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0;
}

qint64 FreeBytes(const QString& path) {
    struct statvfs disk {};
    if (statvfs(QFile::encodeName(path).constData(), &disk) != 0) {
        return -1;
    }
    // f_bavail counts the blocks free to an unprivileged user, leaving out any reserve kept for
    // root, and is multiplied by the fragment size.
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

std::optional<qint64> FileSystemType(const QString& path) {
    struct statfs disk {};
    if (::statfs(QFile::encodeName(path).constData(), &disk) != 0) {
        return std::nullopt;
    }
    // f_type is first cast to its unsigned type, so a value with its top bit set comes out
    // positive instead of sign-extended.
    return static_cast<qint64>(static_cast<std::make_unsigned_t<decltype(disk.f_type)>>(disk.f_type));
}
