/*
 * Moves files into the user's desktop trash and back again. For accepts the trash only when its
 * folders exist or can be made, can be written, and share a disk with the source folder. FreeName
 * then picks a name that is free in both folders and fits their name lengths. Put writes the info
 * entry before renaming the file in, and removes the entry again if either step fails; TakeBack
 * reverses a Put that succeeded.
 */
#include "Trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "db/FileSync.h"

namespace {

constexpr int kTries = 100;
const QString kInfoSuffix = QStringLiteral(".trashinfo");

// A name is taken by anything there, a link leading nowhere too.
bool Taken(const QString& path) {
    const QFileInfo info(path);
    // exists() follows a link, so a link to nothing would look free; isSymLink() catches that
    // case.
    return info.exists() || info.isSymLink();
}

bool MakePrivateFolder(const QString& path) {
    // An existing folder is accepted as it is. A new one is made readable, writable and enterable
    // by the owner only.
    return QFileInfo(path).isDir() ||
           QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

int Bytes(const QString& name) {
    // The length counts bytes of the name as the file system encodes it, not characters.
    return static_cast<int>(QFile::encodeName(name).size());
}

}  // namespace

std::optional<QString> NameWithin(QString stem, const QString& ending, int bytes) {
    while (Bytes(stem + ending) > bytes) {
        if (stem.isEmpty()) {
            return std::nullopt;
        }
        // When the last unit is a low surrogate, its pair is chopped with it, so a character is
        // never split. Example: stem "report", ending ".txt", 8 bytes gives "repo.txt".
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    }
    return stem + ending;
}

std::optional<HomeTrash> HomeTrash::For(const QString& folder) {
    // The folder the trash lies in is the user's, as the desktop made it; it is not made here.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QFileInfo(data).isDir()) {
        return std::nullopt;
    }
    const HomeTrash trash(data + QStringLiteral("/Trash"));
    if (!MakePrivateFolder(trash.root_) || !MakePrivateFolder(trash.FilesFolder()) ||
        !MakePrivateFolder(trash.InfoFolder())) {
        return std::nullopt;
    }
    if (!MayWrite(trash.FilesFolder()) || !MayWrite(trash.InfoFolder()) ||
        !OnSameDisk(folder, trash.FilesFolder())) {
        return std::nullopt;
    }
    return trash;
}

std::optional<QString> HomeTrash::FreeName(const QString& fileName, const QStringList& suffixes) const {
    int longestSuffix = 0;
    for (const QString& suffix : suffixes) {
        longestSuffix = std::max(longestSuffix, Bytes(suffix));
    }
    // Each name must leave room for ".trashinfo" in the info folder and for the longest suffix.
    // Example: if both folders allow 255 bytes and the longest suffix is "-wal", the limit is
    // min(255, 245) - 4 = 241.
    const int limit =
        std::min(LongestFileName(FilesFolder()), LongestFileName(InfoFolder()) - Bytes(kInfoSuffix)) -
        longestSuffix;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot, as in ".profile", or a tail longer than 16 characters does not count as an
    // extension.
    const bool hasExtension = dot > 0 && fileName.size() - dot <= 16;
    const QString stem = hasExtension ? fileName.left(dot) : fileName;
    const QString extension = hasExtension ? fileName.mid(dot) : QString();
    for (int n = 1; n <= kTries; ++n) {
        // Names are tried as "report.txt", then "report 2.txt", "report 3.txt" and so on, up to
        // kTries.
        const QString ending = n == 1 ? extension : QStringLiteral(" %1").arg(n) + extension;
        const std::optional<QString> name = NameWithin(stem, ending, limit);
        if (!name) {
            return std::nullopt;
        }
        bool free = true;
        // The empty string comes first so that the bare name is checked as well as each suffixed
        // name.
        for (const QString& suffix : QStringList{QString()} + suffixes) {
            free = free && !Taken(FilesFolder() + u'/' + *name + suffix) &&
                   !Taken(InfoFolder() + u'/' + *name + suffix + kInfoSuffix);
        }
        if (free) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<QString> HomeTrash::Put(const QString& path, const QString& name, TrashedFile& put) const {
    const QString infoPath = InfoFolder() + u'/' + name + kInfoSuffix;
    const QString filePath = FilesFolder() + u'/' + name;
    QFile entry(infoPath);
    // NewOnly makes the open fail if the entry already exists, so a name taken since FreeName is
    // refused here.
    if (!entry.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return entry.errorString();
    }
    const QByteArray text =
        "[Trash Info]\nPath=" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/") +
        "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
    if (entry.write(text) != text.size() || !entry.flush()) {
        const QString why = entry.errorString();
        entry.close();
        QFile::remove(infoPath);
        return why;
    }
    entry.close();
    // A failed rename removes the entry just made, so no entry remains without its file.
    if (const std::optional<QString> why = MoveWithoutReplacing(path, filePath)) {
        QFile::remove(infoPath);
        return why;
    }
    put = TrashedFile{path, filePath, infoPath};
    return std::nullopt;
}

std::optional<QString> HomeTrash::TakeBack(const TrashedFile& file) {
    if (const std::optional<QString> why = MoveWithoutReplacing(file.File, file.From)) {
        return why;
    }
    // The entry is removed only after the file is back in place.
    QFile::remove(file.Info);
    return std::nullopt;
}
