#pragma once

#include <QString>
#include <memory>

#include "db/Database.h"

// Creates, opens and compacts database files.
class Workspace {
  public:
    // Makes a new, empty database file marked as a Horolan database, with the full schema. Raises
    // StoreError when a file of that name exists or it cannot be written.
    static std::unique_ptr<Database> CreateDatabase(const QString& path);

    // Opens a Horolan database for exclusive use. Raises StoreError when the file does not exist,
    // is not a database, is another program's database, is damaged, cannot be written, or is open
    // in another program.
    // A backup the compaction marked (kHorolanBackupApplicationId) opens too, and opened to work
    // in it loses the mark.
    // `forReading` opens it only to read it whole (to compact or copy it): nothing is written.
    static std::unique_ptr<Database> OpenDatabase(const QString& path, bool forReading = false);

    // Writes a compacted copy of the closed database `source` to `destination`, a file that must
    // not exist yet or be empty (made for the copy). The copy is not synced: the caller syncs it
    // before relying on it.
    static void CompactDatabase(const QString& source, const QString& destination);
};
