#pragma once

#include <QString>
#include <functional>

// The files involved in compacting a database.
struct CompactionFiles {
    QString Database;
    QString Scratch;  // "vaxor000.mdb" in the database's folder
    QString Backup;   // the database's name with its last three characters replaced by "bak"
};
CompactionFiles CompactionFileNames(const QString& databasePath);

// The steps of a compaction, in order; tests make any one of them fail.
enum class CompactionStep {
    RemoveStaleScratch,
    WriteCompactedCopy,
    SyncCompactedCopy,
    RemoveOldBackup,
    KeepBackup,
    ReplaceDatabase,
    SyncFolder,
};
using CompactionFault = std::function<bool(CompactionStep)>;  // true: make that step fail

struct CompactionResult {
    bool Compacted = false;
    QString Error;  // why the database was not compacted; empty when it was
};

// Compacts the closed database file, keeping the file as it was under the backup name. The
// database is never lost: the compacted copy is complete and on disk before it replaces the file,
// the replacement is one atomic rename, and a failure at any step leaves the database file as it
// was. A database whose name ends in "bak" is compacted without a backup.
CompactionResult CompactDatabaseFile(const QString& databasePath, const CompactionFault& fault = {});
