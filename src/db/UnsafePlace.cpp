#include "UnsafePlace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "db/FileSync.h"

namespace {

// Whether a folder holds the marker a sync tool keeps at the top of each folder it syncs; the tool.
std::optional<QString> SyncToolOf(const QDir& folder, const QString& home) {
    const auto file = [&](const char* name) {
        return QFileInfo(folder.filePath(QLatin1String(name))).isFile();
    };
    const auto dir = [&](const char* name) {
        return QFileInfo(folder.filePath(QLatin1String(name))).isDir();
    };
    // Syncthing's marker is a folder (a file in its early versions).
    if (file(".stfolder") || dir(".stfolder")) {
        return QStringLiteral("Syncthing");
    }
    // Dropbox's folder holds the file .dropbox and the folder .dropbox.cache; a folder .dropbox is
    // the client's own settings in the home folder, not a synced folder.
    if (file(".dropbox") || dir(".dropbox.cache")) {
        return QStringLiteral("Dropbox");
    }
    // Nextcloud's and ownCloud's clients keep their journal at the top of each folder they sync.
    if (!folder
             .entryList({QStringLiteral(".sync_*.db"), QStringLiteral("._sync_*.db"),
                         QStringLiteral(".owncloudsync.log"), QStringLiteral(".nextcloudsync.log")},
                        QDir::Files | QDir::Hidden)
             .isEmpty()) {
        return QStringLiteral("Nextcloud");
    }
    // OneDrive's client for Linux keeps no marker: its folder is ~/OneDrive, with its settings in
    // ~/.config/onedrive.
    if (!home.isEmpty() &&
        QDir::cleanPath(folder.absolutePath()) == QDir(home).filePath(QStringLiteral("OneDrive")) &&
        QFileInfo(QDir(home).filePath(QStringLiteral(".config/onedrive"))).isDir()) {
        return QStringLiteral("OneDrive");
    }
    return std::nullopt;
}

// The sync tool whose conflicted copy of the database `name` (stem and suffix) `other` is.
std::optional<QString> ConflictToolOf(const QString& stem, const QString& suffix, const QString& other) {
    const QString s = QRegularExpression::escape(stem);
    const QString x =
        suffix.isEmpty() ? QString() : QStringLiteral("\\.") + QRegularExpression::escape(suffix);
    // Syncthing: "work.sync-conflict-20240108-101500-ABCDEFG.mdb".
    static const QString syncthing = QStringLiteral("^%1\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}%2$");
    if (QRegularExpression(syncthing.arg(s, x)).match(other).hasMatch()) {
        return QStringLiteral("Syncthing");
    }
    // Dropbox: "work (Ann's conflicted copy 2024-01-08).mdb"; Nextcloud and ownCloud:
    // "work (conflicted copy 2024-01-08 101500).mdb".
    static const QString copy = QStringLiteral("^%1 \\((.*'s )?conflicted copy.*\\)%2$");
    const QRegularExpressionMatch match =
        QRegularExpression(copy.arg(s, x), QRegularExpression::CaseInsensitiveOption).match(other);
    if (match.hasMatch()) {
        return match.capturedLength(1) > 0 ? QStringLiteral("Dropbox") : QStringLiteral("Nextcloud");
    }
    return std::nullopt;
}

}  // namespace

QString NetworkFileSystemName(qint64 type) {
    switch (type) {
        case 0x6969:
            return QStringLiteral("NFS");
        case 0x517B:
            return QStringLiteral("SMB");
        case 0xFF534D42:
            return QStringLiteral("CIFS");
        case 0xFE534D42:
            return QStringLiteral("SMB2");
        case 0x65735546:
            return QStringLiteral("FUSE");
        case 0x01021997:
            return QStringLiteral("9P");
        case 0x5346414F:
            return QStringLiteral("AFS");
        case 0x00C36400:
            return QStringLiteral("Ceph");
        case 0x564C:
            return QStringLiteral("NCP");
        case 0x73757245:
            return QStringLiteral("Coda");
        default:
            return QString();
    }
}

PlaceProbe SystemPlaceProbe() {
    return PlaceProbe{FileSystemType, QDir::homePath()};
}

std::vector<UnsafePlace> FindUnsafePlaces(const QString& databasePath, const PlaceProbe& probe) {
    std::vector<UnsafePlace> found;
    const QFileInfo file(FileBehindLinks(databasePath));
    const QDir folder = file.absoluteDir();
    if (probe.FileSystemType) {
        if (const auto type = probe.FileSystemType(folder.absolutePath())) {
            const QString name = NetworkFileSystemName(*type);
            if (!name.isEmpty()) {
                found.push_back({UnsafePlace::Kind::NetworkDisk, name, QString()});
            }
        }
    }
    for (QDir at = folder;;) {
        if (const auto tool = SyncToolOf(at, probe.Home)) {
            found.push_back({UnsafePlace::Kind::SyncedFolder, *tool, at.absolutePath()});
            break;
        }
        if (!at.cdUp()) {
            break;
        }
    }
    const QString stem = file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
    for (const QString& other : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (const auto tool = ConflictToolOf(stem, file.suffix(), other)) {
            found.push_back({UnsafePlace::Kind::ConflictedCopy, *tool, folder.filePath(other)});
        }
    }
    return found;
}
