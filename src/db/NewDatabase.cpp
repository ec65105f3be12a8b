/*
 * Builds a new database under a random hidden name beside the target, then moves it onto the
 * target without replacing anything. The destructor deletes the draft and its companion files
 * unless it was placed.
 */
#include "NewDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "db/DatabaseFiles.h"
#include "db/FileSync.h"
#include "db/StoreError.h"

namespace {

constexpr int kTries = 100;

bool Taken(const QString& path) {
    const QFileInfo info(path);
    // isSymLink also catches a dangling link, which exists() reports as absent.
    return info.exists() || info.isSymLink();
}

// A hidden name in the folder of `path` that nothing else has, nor a log of it.
QString FreeDraftName(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    for (int n = 0; n < kTries; ++n) {
        // Eight hex digits from a random 32-bit number; a name is free only if its -wal and
        // -journal files are free too.
        const QString name =
            folder + QStringLiteral("/.horolan-new-%1.mdb")
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!Taken(name) && !Taken(name + QStringLiteral("-wal")) &&
            !Taken(name + QStringLiteral("-journal"))) {
            return name;
        }
    }
    // An empty name after 100 taken tries; Create turns it into FileExists.
    return {};
}

}  // namespace

NewDatabaseDraft::NewDatabaseDraft(QString path) : path_(std::move(path)) {}

NewDatabaseDraft::~NewDatabaseDraft() {
    if (!placed_ && !draft_.isEmpty()) {
        QFile::remove(draft_);
        RemoveCompanionFiles(draft_);
    }
}

qint64 NewDatabaseDraft::Create() {
    if (QFileInfo(path_).isDir()) {
        return StoreErrorCode::FileExists;  // a folder is never set aside for a database
    }
    draft_ = FreeDraftName(path_);
    if (draft_.isEmpty()) {
        return StoreErrorCode::FileExists;
    }
    return CreateNewDatabase(draft_);
}

std::optional<QString> NewDatabaseDraft::PutInPlace() {
    if (const std::optional<QString> failure = MoveWithoutReplacing(draft_, path_)) {
        return failure;
    }
    placed_ = true;
    // Syncs the folder so the move itself reaches the disk.
    SyncFolder(QFileInfo(path_).absolutePath());
    return std::nullopt;
}
