/*
 * Checks that FindUnsafePlaces reports a file on a network disk, under a folder a sync tool keeps,
 * or beside a sync tool's conflicted copy of it. Each case builds its files in a fresh TempFolder.
 * It then asks FindUnsafePlaces through a PlaceProbe, which pairs a type-reporting function with a
 * home folder. Described flattens the findings into one "kind tool relative-path" string, so each
 * expectation is a single comparison. The last test calls the real FileSystemType instead of the
 * probe.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "TempFolder.h"
#include "db/FileSync.h"
#include "db/UnsafePlace.h"

namespace {

// The type the probe reports by default; the network test expects no finding for it.
constexpr qint64 kExt4 = 0xEF53;

// A probe that finds a local disk unless told otherwise, with the home folder in the test's folder.
PlaceProbe Probe(const TempFolder& folder, qint64 type = kExt4) {
    // The lambda ignores the path it is asked about and reports the same type for every folder.
    // The home folder is "home" inside the temp folder, which is where the OneDrive test sets up
    // its client.
    return PlaceProbe{[type](const QString&) { return std::optional<qint64>(type); },
                      folder.File(QStringLiteral("home"))};
}

void Touch(const QString& path) {
    // Creates the parent folders first, so a nested path such as Sync/Time/2026/work.mdb can be
    // written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileBytes(path, QByteArray("x"));
}

// Findings are printed in the order they come, joined by "; ". For example, a Nextcloud conflict
// beside work.mdb prints as "conflict Nextcloud work (conflicted copy ...).mdb". A network finding
// is expected as "network NFS ", so its relative part is empty.
QString Described(const std::vector<UnsafePlace>& found, const QString& root) {
    QStringList parts;
    for (const UnsafePlace& place : found) {
        // Any kind other than the two named here prints as "conflict".
        const char* kind = place.What == UnsafePlace::Kind::NetworkDisk    ? "network"
                           : place.What == UnsafePlace::Kind::SyncedFolder ? "synced"
                                                                           : "conflict";
        parts << QStringLiteral("%1 %2 %3")
                     .arg(QLatin1String(kind), place.Tool, QDir(root).relativeFilePath(place.Path));
    }
    return parts.join(QStringLiteral("; "));
}

}  // namespace

// Each case sets the probe's type. A case with a name expects exactly one network finding with
// that name as its tool; a case with an empty name expects none.
TEST(UnsafePlace, NetworkFileSystemsAreToldByTheirType) {
    const struct {
        qint64 type;
        const char* name;
    } cases[] = {{0x6969, "NFS"},      {0x517B, "SMB"}, {0xFF534D42, "CIFS"}, {0xFE534D42, "SMB2"},
                 {0x65735546, "FUSE"}, {kExt4, ""},     {0x01021997, "9P"},   {0x58465342, ""} /* XFS */,
                 {0x9123683E, ""} /* Btrfs */};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = folder.File(QStringLiteral("work.mdb"));
        Touch(path);
        const auto found = FindUnsafePlaces(path, Probe(folder, c.type));
        EXPECT_EQ(Described(found, folder.Path()).toStdString(),
                  *c.name ? QStringLiteral("network %1 ").arg(QLatin1String(c.name)).toStdString() : "");
    }
}

// The marker is put in "Sync", two folders above the file, and the finding names "Sync" rather
// than the file's own folder. ".stfolder" counts as a file or a folder, but ".dropbox" counts only
// as a file. Both journals and the log report the tool as Nextcloud.
TEST(UnsafePlace, AFolderASyncToolKeepsIsFoundByItsMarkerAboveTheFile) {
    const struct {
        const char* name;
        std::function<void(const QString& top)> mark;  // marks the folder "Sync"
        const char* found;
    } cases[] = {
        {"Syncthing's marker folder", [](const QString& t) { QDir().mkpath(t + "/.stfolder"); },
         "synced Syncthing Sync"},
        {"Syncthing's early marker file", [](const QString& t) { Touch(t + "/.stfolder"); },
         "synced Syncthing Sync"},
        {"Dropbox's marker file", [](const QString& t) { Touch(t + "/.dropbox"); }, "synced Dropbox Sync"},
        {"Dropbox's cache", [](const QString& t) { QDir().mkpath(t + "/.dropbox.cache"); },
         "synced Dropbox Sync"},
        {"Nextcloud's journal", [](const QString& t) { Touch(t + "/._sync_3f2a9c.db"); },
         "synced Nextcloud Sync"},
        {"ownCloud's old journal", [](const QString& t) { Touch(t + "/.sync_3f2a9c.db"); },
         "synced Nextcloud Sync"},
        {"ownCloud's log", [](const QString& t) { Touch(t + "/.owncloudsync.log"); },
         "synced Nextcloud Sync"},
        {"Dropbox's settings folder, which is no synced folder",
         [](const QString& t) { QDir().mkpath(t + "/.dropbox"); }, ""},
        {"a folder of its own", [](const QString&) {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString top = folder.File(QStringLiteral("Sync"));
        const QString path = top + QStringLiteral("/Time/2026/work.mdb");
        Touch(path);
        // Touch has already made "Sync" as a folder, so the marker is added into an existing
        // folder.
        c.mark(top);
        EXPECT_EQ(Described(FindUnsafePlaces(path, Probe(folder)), folder.Path()).toStdString(), c.found);
    }
}

// The same OneDrive folder is reported only once the client's settings folder exists under the
// probe's home. The finding names the OneDrive folder itself.
TEST(UnsafePlace, OneDrivesFolderIsFoundWhereItsClientIsSetUp) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("home/OneDrive/work.mdb"));
    Touch(path);
    EXPECT_TRUE(FindUnsafePlaces(path, Probe(folder)).empty());  // no client: a folder like any
    QDir().mkpath(folder.File(QStringLiteral("home/.config/onedrive")));
    EXPECT_EQ(Described(FindUnsafePlaces(path, Probe(folder)), folder.Path()),
              QStringLiteral("synced OneDrive home/OneDrive"));
}

// A name counts only with the same base name ("work") and the same ".mdb" extension, and in the
// tool's full date form. The short-date Syncthing name does not count. Nextcloud's wording matches
// in either letter case. The finding's path is the copy's name.
TEST(UnsafePlace, ASyncToolsConflictedCopyBesideTheFileIsFound) {
    const struct {
        const char* other;
        const char* tool;  // nullptr: not a conflicted copy of work.mdb
    } cases[] = {
        {"work.sync-conflict-20240108-101500-ABCDEF7.mdb", "Syncthing"},
        {"work (Ann's conflicted copy 2024-01-08).mdb", "Dropbox"},
        {"work (laptop's conflicted copy 2024-01-08 (1)).mdb", "Dropbox"},
        {"work (conflicted copy 2024-01-08 101500).mdb", "Nextcloud"},
        {"work (Conflicted Copy 2024-01-08 101500).mdb", "Nextcloud"},
        {"work (laptop).mdb", nullptr},  // the safe copy
        {"work.bak", nullptr},
        {"work.sync-conflict-2024-ABCDEF7.mdb", nullptr},
        {"other.sync-conflict-20240108-101500-ABCDEF7.mdb", nullptr},
        {"other (Ann's conflicted copy 2024-01-08).mdb", nullptr},
        {"work (conflicted copy 2024-01-08 101500).bak", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        TempFolder folder;
        const QString path = folder.File(QStringLiteral("work.mdb"));
        Touch(path);
        Touch(folder.File(QString::fromUtf8(c.other)));
        EXPECT_EQ(
            Described(FindUnsafePlaces(path, Probe(folder)), folder.Path()),
            c.tool ? QStringLiteral("conflict %1 %2").arg(QLatin1String(c.tool), QString::fromUtf8(c.other))
                   : QString());
    }
}

// The real probe gives a positive type for an existing folder and an empty optional for a missing
// one.
TEST(UnsafePlace, TheSystemProbeTellsTheTypeOfARealDisk) {
    TempFolder folder;
    const auto type = FileSystemType(folder.Path());
    ASSERT_TRUE(type);
    EXPECT_GT(*type, 0);
    EXPECT_FALSE(FileSystemType(folder.File(QStringLiteral("no such folder"))));
}
