#pragma once

#include <QString>
#include <memory>

#include "db/Database.h"

// What opening a database did beside it that the user is told of.
struct OpenNotes {
    QString LogSetAsideAs;  // a log that did not belong to the file, kept under this name
};

// Creates, opens and compacts database files.
class Workspace {
  public:
    // Makes a new, empty database file marked as a Horolan database, with the full schema. Raises
    // StoreError when a file of that name exists or it cannot be written.
    static std::unique_ptr<Database> CreateDatabase(const QString& path);

    // Opens a Horolan database for exclusive use. Raises StoreError when the file does not exist,
    // is not a database, is another program's database, is of a newer format, is damaged, cannot
    // be written, or is open in another program. The file, and any log beside it, are checked
    // whole through a connection that cannot write before anything is written: a refused file
    // stays as it was. A log that does not fit the file is set aside (told in `notes`), never
    // folded in. A file lacking one of the tables is opened to read only.
    // A backup the compaction marked (kHorolanBackupApplicationId) opens too, and opened to work
    // in it loses the mark.
    // `forReading` opens it only to read it whole (to compact or copy it): nothing is written.
    static std::unique_ptr<Database> OpenDatabase(const QString& path, bool forReading = false,
                                                  OpenNotes* notes = nullptr);

    // Whether the closed database file, with any log beside it, passes the full check; read
    // through a connection that cannot write. False also when it cannot be read at all.
    static bool IsWhole(const QString& path);

    // Writes a compacted copy of the closed database `source` to `destination`, a file that must
    // not exist yet or be empty (made for the copy). The copy is not synced: the caller syncs it
    // before relying on it.
    static void CompactDatabase(const QString& source, const QString& destination);
};
