#include "FileCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "db/FileSync.h"
#include "db/LogFolding.h"

namespace {

constexpr int kMostLinks = 40;  // as many as the system follows in one path

// The name a path ends at once every link is followed; it may not exist yet. Nothing for a loop of
// links.
std::optional<QString> FollowLinks(const QString& path) {
    QString at = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        const QFileInfo info(at);
        if (!info.isSymLink()) {
            return at;
        }
        at = info.symLinkTarget();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> CopyDatabaseFile(const QString& source, const QString& target,
                                        SetAsideResult* replaced) {
    const std::optional<QString> followed = FollowLinks(target);
    if (!followed) {
        return QString::fromLocal8Bit(std::strerror(ELOOP));
    }
    const QString place = *followed;
    // A file copied onto itself is left as it is: setting it aside would take away the source.
    if (SameFile(source, place)) {
        return std::nullopt;
    }
    // A log left beside the source by a program that was killed holds rows the file lacks yet.
    if (const std::optional<QString> failure = FoldLogIntoFile(source)) {
        return failure;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return in.errorString();
    }
    const QString partial = place + QStringLiteral(".part");
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return out.errorString();
    }
    const auto abandon = [&](const QString& why) {
        out.close();
        QFile::remove(partial);
        return std::optional<QString>(why);
    };
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0) {
            return abandon(in.errorString());
        }
        if (read == 0) {
            break;
        }
        if (out.write(buffer.constData(), read) != read) {
            return abandon(out.errorString());
        }
    }
    if (!out.flush() || !SyncDescriptor(out.handle())) {
        return abandon(out.errorString().isEmpty() ? QStringLiteral("The copy could not be written to disk.")
                                                   : out.errorString());
    }
    out.close();
    if (QFileInfo(place).isFile()) {
        const SetAsideResult aside = SetAsideFile(place);
        if (!aside.Done) {
            return abandon(
                QCoreApplication::translate("FileCopy", "The file %1 could not be moved out of the way: %2")
                    .arg(QDir::toNativeSeparators(place), aside.Error));
        }
        if (replaced) {
            *replaced = aside;
        }
    }
    RemoveCompanionFiles(place);  // a log with no file of its own must not be read into the copy
    if (const std::optional<QString> failure = ReplaceByRename(partial, place)) {
        QFile::remove(partial);
        return failure;
    }
    SyncFolder(QFileInfo(place).absolutePath());
    return std::nullopt;
}
