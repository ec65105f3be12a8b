#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the write-ahead log beside a database holds, read from its bytes before SQLite sees it. The
// log names no database: its header gives the page size and two salts, and each frame carries the
// salts and a running checksum, so what can be read from it alone is whether it is a log at all,
// how many changes it would fold in, whether its pages are the size of the file's, and what its
// copies of the file's first page (the header and the list of tables) hold.
struct LogSummary {
    bool IsLog = false;              // a header SQLite accepts (magic, version, checksum)
    quint32 PageSize = 0;            // of the pages it holds
    quint32 CommittedFrames = 0;     // frames up to the last commit whose salts and checksums hold
    quint32 CheckpointSequence = 0;  // 0 for a log begun beside a file that had none
    bool StartsWithPageOne = false;  // its first frame is the database's first page
    // The first and the last committed copies of the database's first page, when it holds any.
    QByteArray FirstPageOne;
    QByteArray LastPageOne;
};

// The path of the log SQLite keeps beside the database at `databasePath`.
QString LogPathOf(const QString& databasePath);

// The log's summary; nothing is folded in from a file that is not a log or holds no commit.
LogSummary ReadLogSummary(const QString& logPath);

// Whether the log can have been written on the file whose first page is `pageOne` as it is now:
//  - a checkpoint copied the log's last first page into the file, and was perhaps cut short;
//  - or the log was begun beside a file that had none, as the opening of a file always begins it,
//    with a copy of the first page that differs from the file's only in the change counter SQLite
//    raises by one (and the version fields it writes with it);
//  - or, for a log restarted after a checkpoint, its first copy of the first page carries the
//    file's change counter plus one, or it holds no first page at all.
// A log of another file, or of this file before another copy was put in its place, starts from a
// first page that is not this file's. What this cannot tell (two files with the same first page)
// the full check of the file with the log read in is left to tell.
bool LogFitsFile(const LogSummary& log, const QByteArray& pageOne);

// Moves the log beside the database out of SQLite's way, to a free name beside it
// ("work.mdb-wal (set aside)", then "(set aside 2)" ...), and drops the index SQLite keeps of it
// (the -shm file, rebuilt from the log when needed). The new name, or nothing when it could not
// be moved.
std::optional<QString> SetLogAside(const QString& databasePath);

// Gives a log set aside its name beside the database again; false when that failed.
bool PutLogBack(const QString& databasePath, const QString& asideName);
