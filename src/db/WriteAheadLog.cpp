/*
 * Reads the bytes of an SQLite write-ahead log to judge it before SQLite opens the database beside
 * it. ReadLogSummary checks the header and walks the frames with the same running checksum SQLite
 * uses, keeping the copies of page one that a commit covers. LogFitsFile compares those copies
 * with the file's present first page. SetLogAside and PutLogBack move a log that does not fit out
 * of the way and back, syncing the folder after each rename.
 */
#include "WriteAheadLog.h"

#include <QFile>
#include <QFileInfo>

#include "db/FileSync.h"

namespace {

constexpr quint32 kMagic = 0x377f0682;  // the low bit says the checksums are read big-endian
constexpr quint32 kVersion = 3007000;
constexpr int kHeaderSize = 32;
constexpr int kFrameHeaderSize = 24;

quint32 BigEndian(const uchar* p) {
    return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | quint32{p[3]};
}

quint32 LittleEndian(const uchar* p) {
    return (quint32{p[3]} << 24) | (quint32{p[2]} << 16) | (quint32{p[1]} << 8) | quint32{p[0]};
}

// SQLite's running checksum over `bytes` (a multiple of 8), continuing from `sum`.
void Checksum(const uchar* bytes, qsizetype size, bool bigEndian, quint32 sum[2]) {
    for (qsizetype i = 0; i + 8 <= size; i += 8) {
        const quint32 a = bigEndian ? BigEndian(bytes + i) : LittleEndian(bytes + i);
        const quint32 b = bigEndian ? BigEndian(bytes + i + 4) : LittleEndian(bytes + i + 4);
        sum[0] += a + sum[1];
        sum[1] += b + sum[0];
    }
}

QString FreeAsideName(const QString& log) {
    // Tries " (set aside)", then " (set aside 2)", " (set aside 3)" and so on, returning the first
    // name no file holds yet.
    for (int n = 1;; ++n) {
        const QString name =
            log + (n == 1 ? QStringLiteral(" (set aside)") : QStringLiteral(" (set aside %1)").arg(n));
        if (!QFileInfo::exists(name)) {
            return name;
        }
    }
}

}  // namespace

QString LogPathOf(const QString& databasePath) {
    return databasePath + QStringLiteral("-wal");
}

LogSummary ReadLogSummary(const QString& logPath) {
    LogSummary summary;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return summary;
    }
    const QByteArray bytes = file.readAll();
    // A missing, unreadable or short file gives the default summary, with IsLog false and no
    // frames.
    if (bytes.size() < kHeaderSize) {
        return summary;
    }
    const auto* h = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 magic = BigEndian(h);
    const quint32 pageSize = BigEndian(h + 8);
    // The page size must be a power of two from 512 to 65536; for 4096, 4096 & 4095 is 0, while
    // 3000 & 2999 is not.
    if ((magic & ~1u) != kMagic || BigEndian(h + 4) != kVersion || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0) {
        return summary;
    }
    const bool bigEndian = (magic & 1u) != 0;
    quint32 sum[2] = {0, 0};
    // The header's checksum covers its first 24 bytes, and the frames' sums go on from it rather
    // than from zero.
    Checksum(h, 24, bigEndian, sum);
    if (sum[0] != BigEndian(h + 24) || sum[1] != BigEndian(h + 28)) {
        return summary;
    }
    summary.IsLog = true;
    summary.PageSize = pageSize;
    // Frames count only while their salts are the header's and the running checksum holds, and
    // only up to the last one that ends a commit: that is what SQLite itself would fold in.
    summary.CheckpointSequence = BigEndian(h + 12);
    quint32 frames = 0;
    QByteArray first;    // the first copy of the first page
    QByteArray pending;  // the latest copy, kept once its commit is seen
    // A trailing part shorter than a whole frame is not read.
    for (qsizetype at = kHeaderSize; at + kFrameHeaderSize + pageSize <= bytes.size();
         at += kFrameHeaderSize + pageSize) {
        const uchar* frame = h + at;
        // A frame whose salts differ from the header's was left over from before the log
        // restarted, so it and all after it are ignored.
        if (BigEndian(frame + 8) != BigEndian(h + 16) || BigEndian(frame + 12) != BigEndian(h + 20)) {
            break;
        }
        Checksum(frame, 8, bigEndian, sum);
        Checksum(frame + kFrameHeaderSize, pageSize, bigEndian, sum);
        if (sum[0] != BigEndian(frame + 16) || sum[1] != BigEndian(frame + 20)) {
            break;
        }
        ++frames;
        // Frame bytes 0 to 3 give the page number, and bytes 4 to 7 are nonzero only on the frame
        // that ends a commit.
        if (BigEndian(frame) == 1) {
            const QByteArray page(reinterpret_cast<const char*>(frame + kFrameHeaderSize),
                                  static_cast<qsizetype>(pageSize));
            if (frames == 1) {
                summary.StartsWithPageOne = true;
            }
            // `pending` is never emptied again, so `first` takes only the first copy of page one
            // in the log.
            if (pending.isEmpty() && summary.FirstPageOne.isEmpty()) {
                first = page;
            }
            pending = page;
        }
        if (BigEndian(frame + 4) != 0) {
            summary.CommittedFrames = frames;
            // Page-one copies seen after the last commit never reach LastPageOne, since only a
            // commit frame copies `pending` into the summary.
            if (!pending.isEmpty()) {
                summary.FirstPageOne = summary.FirstPageOne.isEmpty() ? first : summary.FirstPageOne;
                summary.LastPageOne = pending;
            }
        }
    }
    return summary;
}

namespace {

// Equal but for the change counter (bytes 24 to 27), raised by one in `later`, and the two fields
// SQLite writes with it (92 to 99: the counter again and its own version).
bool OneChangeOn(const QByteArray& earlier, const QByteArray& later) {
    // At least 100 bytes, because the comparison reads up to byte 99.
    if (earlier.size() != later.size() || earlier.size() < 100) {
        return false;
    }
    const auto* e = reinterpret_cast<const uchar*>(earlier.constData());
    const auto* l = reinterpret_cast<const uchar*>(later.constData());
    return BigEndian(l + 24) == BigEndian(e + 24) + 1 && earlier.left(24) == later.left(24) &&
           earlier.mid(28, 92 - 28) == later.mid(28, 92 - 28) && earlier.mid(100) == later.mid(100);
}

}  // namespace

bool LogFitsFile(const LogSummary& log, const QByteArray& pageOne) {
    // The cases are tried in order: a log whose last copy already matches the file fits whatever
    // its sequence.
    if (!log.LastPageOne.isEmpty() && log.LastPageOne == pageOne) {
        return true;
    }
    if (log.CheckpointSequence == 0) {
        return log.StartsWithPageOne && OneChangeOn(pageOne, log.FirstPageOne);
    }
    if (log.FirstPageOne.isEmpty()) {
        return true;
    }
    // For example, a file whose counter is 7 fits a log whose first copy of page one has counter
    // 8.
    return pageOne.size() >= 28 &&
           BigEndian(reinterpret_cast<const uchar*>(log.FirstPageOne.constData()) + 24) ==
               BigEndian(reinterpret_cast<const uchar*>(pageOne.constData()) + 24) + 1;
}

std::optional<QString> SetLogAside(const QString& databasePath) {
    const QString log = LogPathOf(databasePath);
    const QString aside = FreeAsideName(log);
    // QFile::rename does not replace a file, so if the free name was taken since it was chosen,
    // this fails and nothing else is touched.
    if (!QFile::rename(log, aside)) {
        return std::nullopt;
    }
    // The -shm file is removed only after the log has moved, so it is never left describing a log
    // that is no longer there.
    QFile::remove(databasePath + QStringLiteral("-shm"));
    SyncFolder(QFileInfo(databasePath).absolutePath());
    return aside;
}

bool PutLogBack(const QString& databasePath, const QString& asideName) {
    // The folder is synced whether or not the rename worked.
    const bool back = QFile::rename(asideName, LogPathOf(databasePath));
    SyncFolder(QFileInfo(databasePath).absolutePath());
    return back;
}
