/*
 * Copies a database file, with its log and journal where they exist, into a folder of the
 * snapshot's own so it can be read without touching the original; it also reads fields from a
 * file's header after checking that the header is a database's.
 */
#include "DatabaseSnapshot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "db/DatabaseHeader.h"
#include "db/FileSync.h"
#include "db/WriteAheadLog.h"

namespace {

constexpr int kApplicationIdAt = 68;  // in the file's 100-byte header, big-endian

// Copies `from` to `to` when it exists; false (and why) when it exists and cannot be copied.
bool CopyIfThere(const QString& from, const QString& to, QString* error) {
    if (!QFileInfo::exists(from)) {
        return true;
    }
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = in.errorString();
        }
        return false;
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) {
            *error = out.errorString();
        }
        return false;
    }
    // Copies in 1 MiB blocks; a read of 0 bytes marks the end of the file.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read == 0) {
            return true;
        }
        // A short write fails the copy just as a read error does; the part already written stays
        // in place.
        if (read < 0 || out.write(buffer.constData(), read) != read) {
            if (error) {
                *error = read < 0 ? in.errorString() : out.errorString();
            }
            return false;
        }
    }
}

}  // namespace

std::unique_ptr<DatabaseSnapshot> DatabaseSnapshot::Take(const QString& path, QString* error) {
    std::unique_ptr<DatabaseSnapshot> snapshot(new DatabaseSnapshot);
    // When the folder cannot be made, no copy is attempted.
    if (!snapshot->folder_.isValid()) {
        if (error) {
            *error = snapshot->folder_.errorString();
        }
        return nullptr;
    }
    snapshot->path_ = snapshot->folder_.filePath(QStringLiteral("read.mdb"));
    // The log lies beside the file the links lead to, where SQLite looks for it.
    const QString behind = FileBehindLinks(path);
    // Checked first, so the first copy below never skips the main file as absent; only the log and
    // the journal may be missing.
    if (!QFileInfo(behind).isFile()) {
        if (error) {
            *error = QCoreApplication::translate("DatabaseSnapshot", "It is not a file.");
        }
        return nullptr;
    }
    if (!CopyIfThere(behind, snapshot->path_, error) ||
        !CopyIfThere(LogPathOf(behind), LogPathOf(snapshot->path_), error) ||
        !CopyIfThere(behind + QStringLiteral("-journal"), snapshot->path_ + QStringLiteral("-journal"),
                     error)) {
        return nullptr;
    }
    return snapshot;
}

bool IsSqliteDatabaseFile(const QString& path) {
    return ReadDatabaseHeader(path).has_value();
}

std::optional<qint32> HeaderApplicationId(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(100);
    if (!ParseDatabaseHeader(bytes)) {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + kApplicationIdAt;
    // The four bytes at offset 68 are joined most significant first, then read as signed, so a
    // stored 0xFFFFFFFF gives -1.
    const quint32 id = (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | quint32{p[3]};
    return static_cast<qint32>(id);
}
