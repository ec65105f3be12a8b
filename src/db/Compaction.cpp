#include "Compaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/FileSync.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

qsizetype LastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
}

// Keeps the old file under the backup name: a hard link, which costs nothing and leaves the
// database's own name in place throughout, or a synced copy where links are not supported.
bool KeepBackup(const QString& database, const QString& backup) {
    if (HardLink(database, backup)) {
        return true;
    }
    return QFile::copy(database, backup) && SyncFile(backup);
}

}  // namespace

CompactionFiles CompactionFileNames(const QString& databasePath) {
    CompactionFiles files;
    files.Database = databasePath;
    const QString folder = databasePath.left(LastSeparator(databasePath) + 1);
    files.Scratch = folder + QStringLiteral("vaxor000.mdb");
    if (QFileInfo(files.Scratch).absoluteFilePath() == QFileInfo(databasePath).absoluteFilePath()) {
        files.Scratch = folder + QStringLiteral("vaxor001.mdb");  // never the database itself
    }
    files.Backup = databasePath.left(std::max<qsizetype>(0, databasePath.size() - 3)) + QStringLiteral("bak");
    return files;
}

CompactionResult CompactDatabaseFile(const QString& databasePath, const CompactionFault& fault) {
    const CompactionFiles files = CompactionFileNames(databasePath);
    const auto failed = [&](CompactionStep step) { return fault && fault(step); };
    const auto give_up = [&](const QString& why) {
        QFile::remove(files.Scratch);
        return CompactionResult{false, why};
    };
    const bool withBackup = files.Backup != files.Database;

    if (QFileInfo::exists(files.Scratch) &&
        (failed(CompactionStep::RemoveStaleScratch) || !QFile::remove(files.Scratch))) {
        return CompactionResult{
            false, QStringLiteral("The leftover file %1 could not be removed.").arg(files.Scratch)};
    }
    RemoveCompanionFiles(files.Scratch);

    try {
        if (failed(CompactionStep::WriteCompactedCopy)) {
            throw StoreError(10, QStringLiteral("The compacted copy could not be written."));
        }
        Workspace::CompactDatabase(files.Database, files.Scratch);
    } catch (const StoreError& error) {
        return give_up(error.Message());
    }
    if (failed(CompactionStep::SyncCompactedCopy) || !SyncFile(files.Scratch)) {
        return give_up(QStringLiteral("The compacted copy could not be written to disk."));
    }

    if (withBackup) {
        if (QFileInfo::exists(files.Backup) &&
            (failed(CompactionStep::RemoveOldBackup) || !QFile::remove(files.Backup))) {
            return give_up(QStringLiteral("The old backup %1 could not be removed.").arg(files.Backup));
        }
        RemoveCompanionFiles(files.Backup);
        if (failed(CompactionStep::KeepBackup) || !KeepBackup(files.Database, files.Backup)) {
            return give_up(QStringLiteral("The backup %1 could not be made.").arg(files.Backup));
        }
    }

    RemoveCompanionFiles(files.Database);
    if (failed(CompactionStep::ReplaceDatabase) || ReplaceByRename(files.Scratch, files.Database)) {
        return give_up(QStringLiteral("The compacted copy could not take the database's place."));
    }

    const QString folder = QFileInfo(files.Database).absolutePath();
    if (failed(CompactionStep::SyncFolder) || !SyncFolder(folder)) {
        // The rename is done; at worst a power cut brings back the uncompacted file, which is whole.
        return CompactionResult{true, QString()};
    }
    return CompactionResult{true, QString()};
}
