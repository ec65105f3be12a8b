#include "FileCopy.h"

#include <QFile>
#include <QFileInfo>

#include "db/FileSync.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

std::optional<QString> CopyDatabaseFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return in.errorString();
    }
    // A log left beside the source by a program that was killed holds rows the file lacks yet:
    // opening and closing the database folds them in before the bytes are copied.
    if (QFileInfo(source + QStringLiteral("-wal")).size() > 0) {
        in.close();
        try {
            Workspace::OpenDatabase(source)->Close();
        } catch (const StoreError& error) {
            return error.Message();
        }
        if (!in.open(QIODevice::ReadOnly)) {
            return in.errorString();
        }
    }
    const QString partial = target + QStringLiteral(".part");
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
    RemoveCompanionFiles(target);
    if (const std::optional<QString> failure = ReplaceByRename(partial, target)) {
        QFile::remove(partial);
        return failure;
    }
    SyncFolder(QFileInfo(target).absolutePath());
    return std::nullopt;
}
