#pragma once

#include <QString>
#include <optional>

// The file-system calls that keep a database whole across a crash or a power cut. Everything
// platform-specific about files lives here: this is the POSIX form; a Windows form
// (FlushFileBuffers, CreateHardLinkW, MoveFileExW with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH) and a macOS form (F_FULLFSYNC) would sit beside it.

// Flushes a file, or a folder's entries, to disk; false when that failed.
bool SyncFile(const QString& path);
bool SyncFolder(const QString& folder);
// Flushes an open file by its descriptor.
bool SyncDescriptor(int descriptor);

// Gives `existing` a second name; false where the file system has no hard links.
bool HardLink(const QString& existing, const QString& newName);

// Puts `source` in the place of `target` in one step, replacing any file there: a reader sees the
// old file or the new one, never neither. The system's description of the failure, or nothing.
std::optional<QString> ReplaceByRename(const QString& source, const QString& target);

// Gives `source` the name `target` in one step, but only while no file has that name: an existing
// one is never replaced. Works across folders of one disk only. The system's description of the
// failure, or nothing.
std::optional<QString> MoveWithoutReplacing(const QString& source, const QString& target);

// True when both paths (files or folders that exist) lie on one disk, so a rename can join them.
bool OnSameDisk(const QString& a, const QString& b);

// The longest name, in bytes, a file in `folder` may have.
int LongestFileName(const QString& folder);

// True when both names lead to one file (the same name, a link or another path to it).
bool SameFile(const QString& a, const QString& b);

// The file a path leads to, every symbolic link on the way followed: where SQLite keeps the
// database's log, and where a database reached through a link is compacted and backed up, so that
// the link stays a link. The path itself when it leads to no file.
QString FileBehindLinks(const QString& path);

// Whether anything, even a dangling symbolic link, has this name.
bool NameTaken(const QString& path);

// How many names the file has (hard links); 0 when it cannot be told.
int LinkCount(const QString& path);

// Creates an empty file in `folder` under a name no file had, `stem` and random letters followed by
// `suffix`, with no log or journal of that name beside it either; created exclusively, so two
// programs never get the same name. The name, or nothing when none could be made (`error` then says
// why).
std::optional<QString> CreateUniqueFile(const QString& folder, const QString& stem, const QString& suffix,
                                        QString* error = nullptr);

// Gives `target` the permission bits of `source` (a compacted copy keeps the database's sharing).
bool CopyPermissions(const QString& source, const QString& target);

// Removes the files SQLite may keep beside a database (its log and journal), so that no stale log
// is replayed into another file put under that name.
void RemoveCompanionFiles(const QString& path);

// What the running user may do, as the system decides (so root passes where permissions would
// stop anyone else); false when the path does not exist. Writing to a folder is creating and
// removing files in it.
bool MayRead(const QString& path);
bool MayWrite(const QString& path);
// Whether the running user may open the folder to reach what lies in it.
bool MayEnter(const QString& folder);
// Whether the disk that holds `path` (a file or folder that exists) can only be read.
bool OnReadOnlyDisk(const QString& path);
// The type of the file system that holds `path` (statfs's f_type: 0x6969 for NFS, ...); nothing when
// it cannot be told.
std::optional<qint64> FileSystemType(const QString& path);
// Bytes the running user may still write on the disk that holds `path`; -1 when unknown.
qint64 FreeBytes(const QString& path);
