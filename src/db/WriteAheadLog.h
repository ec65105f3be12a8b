#pragma once

#include <QString>
#include <optional>

// What the write-ahead log beside a database holds, read from its bytes before SQLite sees it. The
// log names no database: its header gives the page size and two salts, and each frame carries the
// salts and a running checksum, so what can be read from it alone is whether it is a log at all,
// how many changes it would fold in, and whether its pages are the size of the file's.
struct LogSummary {
    bool IsLog = false;           // a header SQLite accepts (magic, version, checksum)
    quint32 PageSize = 0;         // of the pages it holds
    quint32 CommittedFrames = 0;  // frames up to the last commit whose salts and checksums hold
};

// The path of the log SQLite keeps beside the database at `databasePath`.
QString LogPathOf(const QString& databasePath);

// The log's summary; nothing is folded in from a file that is not a log or holds no commit.
LogSummary ReadLogSummary(const QString& logPath);

// Moves the log beside the database out of SQLite's way, to a free name beside it
// ("work.mdb-wal (set aside)", then "(set aside 2)" ...), and drops the index SQLite keeps of it
// (the -shm file, rebuilt from the log when needed). The new name, or nothing when it could not
// be moved.
std::optional<QString> SetLogAside(const QString& databasePath);

// Gives a log set aside its name beside the database again; false when that failed.
bool PutLogBack(const QString& databasePath, const QString& asideName);
