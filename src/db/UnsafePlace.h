#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Where a database file is at risk: SQLite's log of changes (WAL) needs every program that uses the
// file on one computer, and a sync tool that copies the file while it is written, without its log,
// carries a damaged or stale copy to the other computer and may bring one back over it.
struct UnsafePlace {
    enum class Kind {
        NetworkDisk,     // NFS, SMB/CIFS, FUSE (sshfs and the like) and other network file systems
        SyncedFolder,    // inside a folder a sync tool keeps (its marker files)
        ConflictedCopy,  // a sync tool's "conflicted copy" of the file lies beside it
    };
    Kind What;
    QString Tool;  // the file system ("NFS") or the sync tool ("Syncthing")
    QString Path;  // the synced folder, or the conflicted copy; empty for a network disk
};

// What the finding looks at, replaceable in tests.
struct PlaceProbe {
    // The file system type of the disk that holds a folder (statfs's f_type); nothing when unknown.
    std::function<std::optional<qint64>(const QString& folder)> FileSystemType;
    // The user's home folder, where OneDrive's client keeps its folder and its settings.
    QString Home;
};
// The probe of this computer.
PlaceProbe SystemPlaceProbe();

// The risks found for the database at `databasePath`, in the order of the kinds; none for a file on
// a local disk in a folder of its own.
std::vector<UnsafePlace> FindUnsafePlaces(const QString& databasePath,
                                          const PlaceProbe& probe = SystemPlaceProbe());

// The name of a network file system type; empty for a local one.
QString NetworkFileSystemName(qint64 type);
