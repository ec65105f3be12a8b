#pragma once

#include <QString>
#include <functional>

// The files involved in compacting a database.
struct CompactionFiles {
    QString Database;
    QString ScratchFolder;  // the compacted copy is made here, under a name of its own
    QString Backup;         // the database's name with its last three characters replaced by "bak"
};
CompactionFiles CompactionFileNames(const QString& databasePath);

// The backup the compaction keeps of a database: beside the file its links lead to. Empty when the
// file's own name is the backup's (a database named "*.bak").
QString BackupOf(const QString& databasePath);

// The beginning of the scratch file's name; random letters and ".mdb" follow.
inline const QString kScratchStem = QStringLiteral("vaxor000-");

// The steps of a compaction, in order; tests make any one of them fail.
enum class CompactionStep {
    MakeScratch,
    WriteCompactedCopy,
    SyncCompactedCopy,
    ClearBackupName,  // the previous backup removed, or another file of that name set aside
    KeepBackup,
    ReplaceDatabase,
    SyncFolder,
    MarkBackup,
};
using CompactionFault = std::function<bool(CompactionStep)>;  // true: make that step fail

struct CompactionResult {
    bool Compacted = false;
    QString Error;  // why the database was not compacted; empty when it was
    // A file that had the backup's name but was not a backup the compaction made: where it went.
    QString SetAside;  // its name; empty when there was none
    bool SetAsideInTrash = false;
    QString SetAsideKeptAs;  // when not in the trash
};

// Whether the file at `path` is a backup the compaction made and nobody has worked in since: it
// carries the backup mark and has no log or journal with changes beside it.
bool IsUntouchedBackup(const QString& path);

// Compacts the closed database file, keeping the file as it was under the backup name. The
// database is never lost: the compacted copy is complete and on disk before it replaces the file,
// the replacement is one atomic rename, the database's log stays until the copy stands in its
// place, and a failure at any step leaves the database file (with its log) as it was. A database
// reached through symbolic links is compacted where it lies, with its backup beside it; the links
// stay. The previous backup is replaced only if it is one this compaction made and nothing changed
// since; any other file of that name is set aside. A database whose name ends in "bak" is
// compacted without a backup.
CompactionResult CompactDatabaseFile(const QString& databasePath, const CompactionFault& fault = {});
