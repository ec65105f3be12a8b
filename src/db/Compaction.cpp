#include "Compaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "db/FileSync.h"
#include "db/Schema.h"
#include "db/SetAside.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("Compaction", text);
}

qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
}

// Where an SQLite file keeps its application id: bytes 68 to 71 of its header, most significant first.
constexpr qint64 kApplicationIdOffset = 68;
const QByteArray kSqliteMagic("SQLite format 3\0", 16);

// Keeps the old file under the backup name: a hard link, which costs nothing and leaves the
// database's own name in place throughout, or a synced copy where links are not supported.
bool KeepBackup(const QString& database, const QString& backup) {
    if (HardLink(database, backup)) {
        return true;
    }
    return QFile::copy(database, backup) && SyncFile(backup);
}

// Marks the backup as one the compaction made. Only a file that has no other name is marked: until
// the compacted copy took the database's place the backup was a second name of the database, and a
// mark written then would have gone into the database too. The mark is the header's application id,
// which SQLite reads and keeps as it is; a backup left unmarked is merely set aside next time.
bool MarkBackup(const QString& backup, const QString& database) {
    if (LinkCount(backup) != 1 || SameFile(backup, database)) {
        return false;
    }
    QFile file(backup);
    if (!file.open(QIODevice::ReadWrite) || file.read(kSqliteMagic.size()) != kSqliteMagic ||
        !file.seek(kApplicationIdOffset)) {
        return false;
    }
    uchar id[4];
    qToBigEndian<quint32>(static_cast<quint32>(kHorolanBackupApplicationId), id);
    return file.write(reinterpret_cast<const char*>(id), sizeof id) == sizeof id && file.flush() &&
           SyncDescriptor(file.handle());
}

bool HasChangesBeside(const QString& path) {
    for (const char* companion : {"-wal", "-journal"}) {
        if (QFileInfo(path + QLatin1String(companion)).size() > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsUntouchedBackup(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = file.read(kApplicationIdOffset + 4);
    if (header.size() < kApplicationIdOffset + 4 || !header.startsWith(kSqliteMagic)) {
        return false;
    }
    const quint32 id = qFromBigEndian<quint32>(header.constData() + kApplicationIdOffset);
    // A log or journal with changes means someone worked in it after the compaction made it.
    return id == static_cast<quint32>(kHorolanBackupApplicationId) && !HasChangesBeside(path);
}

CompactionFiles CompactionFileNames(const QString& databasePath) {
    CompactionFiles files;
    files.Database = databasePath;
    files.ScratchFolder = databasePath.left(LastSeparator(databasePath) + 1);
    files.Backup = databasePath.left(std::max<qsizetype>(0, databasePath.size() - 3)) + QStringLiteral("bak");
    return files;
}

QString BackupOf(const QString& databasePath) {
    const CompactionFiles files = CompactionFileNames(FileBehindLinks(databasePath));
    return files.Backup == files.Database ? QString() : files.Backup;
}

CompactionResult CompactDatabaseFile(const QString& databasePath, const CompactionFault& fault) {
    // Through a symbolic link, the file it leads to is compacted, and the backup kept beside it:
    // renaming the compacted copy over the link would make the link a plain file and leave the
    // file it led to behind.
    const CompactionFiles files = CompactionFileNames(FileBehindLinks(databasePath));
    const auto failed = [&](CompactionStep step) { return fault && fault(step); };
    CompactionResult result;
    QString scratch;
    const auto give_up = [&](const QString& why) {
        if (!scratch.isEmpty()) {
            QFile::remove(scratch);
            RemoveCompanionFiles(scratch);  // a name of our own: nobody else's log
        }
        result.Compacted = false;
        result.Error = why;
        return result;
    };
    const bool withBackup = files.Backup != files.Database;

    // A name nobody uses, made exclusively: no file of the user's, nor another program's scratch
    // file, is ever overwritten or removed.
    QString why;
    const std::optional<QString> made =
        failed(CompactionStep::MakeScratch)
            ? std::nullopt
            : CreateUniqueFile(files.ScratchFolder, kScratchStem, QStringLiteral(".mdb"), &why);
    if (!made) {
        const QString folder = QFileInfo(files.Database).absolutePath();
        return give_up(Tr("No temporary file could be made in %1: %2").arg(folder, why));
    }
    scratch = *made;

    try {
        if (failed(CompactionStep::WriteCompactedCopy)) {
            throw StoreError(10, Tr("The compacted copy could not be written."));
        }
        Workspace::CompactDatabase(files.Database, scratch);
    } catch (const StoreError& error) {
        return give_up(error.Message());
    }
    CopyPermissions(files.Database, scratch);  // a file shared with others stays shared
    if (failed(CompactionStep::SyncCompactedCopy) || !SyncFile(scratch)) {
        return give_up(Tr("The compacted copy could not be written to disk."));
    }

    if (withBackup) {
        if (NameTaken(files.Backup)) {
            if (SameFile(files.Backup, files.Database) || IsUntouchedBackup(files.Backup)) {
                // The previous backup, or a second name of the database left by a compaction that
                // stopped half-way: either can go, the database keeps every record.
                if (failed(CompactionStep::ClearBackupName) || !QFile::remove(files.Backup)) {
                    return give_up(Tr("The old backup %1 could not be removed.").arg(files.Backup));
                }
            } else {
                // A file the user put there, or a backup someone has worked in since: never replaced.
                SetAsideResult aside;
                if (failed(CompactionStep::ClearBackupName)) {
                    aside.Error = QStringLiteral("injected");
                } else {
                    aside = SetAsideFile(files.Backup);
                }
                if (!aside.Done) {
                    return give_up(Tr("The file %1 has the backup's name and could not be moved out of the "
                                      "way: %2")
                                       .arg(files.Backup, aside.Error));
                }
                result.SetAside = files.Backup;
                result.SetAsideInTrash = aside.InTrash;
                result.SetAsideKeptAs = aside.KeptAs;
            }
        }
        RemoveCompanionFiles(files.Backup);  // with no file of that name, no log can be anyone's
        if (failed(CompactionStep::KeepBackup) || !KeepBackup(files.Database, files.Backup)) {
            return give_up(Tr("The backup %1 could not be made.").arg(files.Backup));
        }
    }

    // The database's log stays until the copy stands in its place: should the rename fail, a log
    // the close could not fold into the file still holds the run's last sessions.
    if (failed(CompactionStep::ReplaceDatabase) || ReplaceByRename(scratch, files.Database)) {
        return give_up(Tr("The compacted copy could not take the database's place."));
    }
    scratch.clear();
    // The compacted copy holds everything the log held; replayed into it, the log would damage it.
    RemoveCompanionFiles(files.Database);
    result.Compacted = true;

    const QString folder = QFileInfo(files.Database).absolutePath();
    // Should the folder's sync fail, at worst a power cut brings back the uncompacted file, which is
    // whole; the backup is then not marked, and is set aside rather than replaced next time.
    if (failed(CompactionStep::SyncFolder) || !SyncFolder(folder)) {
        return result;
    }
    if (withBackup && !failed(CompactionStep::MarkBackup)) {
        MarkBackup(files.Backup, files.Database);
    }
    return result;
}
