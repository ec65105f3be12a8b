#pragma once

#include <QString>
#include <optional>

class Database;

// A safe copy for a folder a sync tool keeps (Syncthing, Nextcloud, Dropbox): a whole, consistent
// copy of the open database written by SQLite itself, never the live file, which a sync tool would
// copy half-written. The copy is named after the computer, so that the copies of two computers
// sharing the folder never replace each other: "work (laptop).mdb".

// The copy's file name for the database at `databasePath` on the computer `hostName`: the host name
// made safe for a file name on any system (no separators, no characters Windows refuses, no
// leading or trailing dots or blanks, not too long).
QString SafeCopyName(const QString& databasePath, const QString& hostName);

// Writes the copy of the open database into `folder`: VACUUM INTO an empty file of a unique,
// hidden name in that folder (so that it lies on the copy's disk and the sync tool skips it),
// synced, then renamed over the copy's name and the folder synced; a copy already there is
// replaced in one step. The database is only read. Returns why it failed, or nothing; a failed copy
// leaves no file of its own behind and the previous copy as it was.
std::optional<QString> WriteSafeCopy(Database& db, const QString& folder, const QString& hostName);
