/*
 * Turns a failed open or write into one Kind by probing the file, its log, its folders and its
 * disk after the fact. OfOpening weighs the store's error number against the file's present state
 * in a fixed order, and OfWriting looks at the place and the free space. The Kind, the path and
 * whether the failure was an opening together pick the sentence Text returns. Unknown falls back
 * to the store's own message.
 */
#include "FileProblem.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "db/DatabaseHeader.h"
#include "db/FileSync.h"
#include "db/StoreError.h"

namespace {

using Kind = FileProblem::Kind;

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// The first folder on the way to path, from the top, that the user may not open; empty when every
// one there is may be opened (or the way ends at a folder that is missing).
QString ClosedFolderOnTheWay(const QString& path) {
    // Walks down from the root, testing each folder built so far for entry before adding the next
    // part: for /a/b/c the checks are /, /a, /a/b and last /a/b/c. A part that is not a folder
    // ends the walk with an empty result.
    const QStringList parts = FolderOf(path).split(u'/', Qt::SkipEmptyParts);
    QString folder;
    for (const QString& part : parts) {
        if (!MayEnter(folder.isEmpty() ? QStringLiteral("/") : folder)) {
            return folder.isEmpty() ? QStringLiteral("/") : folder;
        }
        folder += u'/' + part;
        if (!QFileInfo(folder).isDir()) {
            return {};
        }
    }
    return MayEnter(folder) ? QString() : folder;
}

bool Taken(const QString& path) {
    const QFileInfo info(path);
    // A dangling link counts as taken, since exists() follows links and would report it missing.
    return info.exists() || info.isSymLink();
}

// Why a file cannot be written at path, from the place alone; Unknown when the place looks fine.
Kind PlaceProblem(const QString& path, bool fileMustBeWritable) {
    // The checks go from the outside in. A closed folder hides whether anything below it exists,
    // so it is tested first, and a read-only disk explains any permission failure, so it comes
    // before those checks.
    const QString folder = FolderOf(path);
    if (!ClosedFolderOnTheWay(path).isEmpty()) {
        return Kind::FolderClosed;
    }
    if (!QFileInfo(folder).isDir()) {
        return Kind::FolderMissing;
    }
    if (OnReadOnlyDisk(folder)) {
        return Kind::ReadOnlyDisk;
    }
    // Only an existing file can refuse writes. A missing file would be created, so for it only the
    // folder's permission counts.
    if (fileMustBeWritable && QFileInfo::exists(path) && !MayWrite(path)) {
        return Kind::NoPermissionToWrite;
    }
    if (!MayWrite(folder)) {
        return Kind::NoPermissionToWriteFolder;
    }
    return Kind::Unknown;
}

}  // namespace

FileProblem::FileProblem(Kind kind, bool opening, QString path, QString storeMessage)
    : kind_(kind), opening_(opening), path_(std::move(path)), storeMessage_(std::move(storeMessage)) {}

FileProblem FileProblem::OfOpening(const QString& path, const StoreError& error) {
    const auto made = [&](Kind kind) { return FileProblem(kind, true, path, error.Message()); };
    const int number = error.Number();
    // Busy or locked is reported first, because the file itself may then be fine.
    if (number == SQLITE_BUSY || number == SQLITE_LOCKED) {
        return made(Kind::InUse);
    }
    // The file's state is checked before most error numbers, so a missing, folder or unreadable
    // path is named for what it is, whatever number came with it.
    const QFileInfo file(path);
    if (!file.exists()) {
        if (!ClosedFolderOnTheWay(path).isEmpty()) {
            return made(Kind::FolderClosed);
        }
        return made(QFileInfo(FolderOf(path)).isDir() ? Kind::Missing : Kind::FolderMissing);
    }
    if (file.isDir()) {
        return made(Kind::Folder);
    }
    if (!MayRead(path)) {
        return made(Kind::NoPermissionToRead);
    }
    if (number == SQLITE_NOTADB) {
        return made(Kind::NotAHorolanDatabase);
    }
    // The file may be fine and its log not: another user's program left one the user may not use.
    const QString log = path + QStringLiteral("-wal");
    if (Taken(log) && (!MayRead(log) || !MayWrite(log))) {
        return made(Kind::LogNotUsable);
    }
    if (number == StoreErrorCode::NotAHorolanDatabase) {
        return made(Kind::OtherProgramsDatabase);
    }
    if (number == StoreErrorCode::NewerFormat) {
        return made(Kind::NewerFormat);
    }
    if (number == SQLITE_CORRUPT) {
        // Corruption counts as cut short only when the header can be read and the file is shorter
        // than the header says. Otherwise, including an unreadable header, the file counts as
        // damaged.
        const std::optional<DatabaseHeader> header = ReadDatabaseHeader(path);
        return made(header && header->ShorterThanItsHeader(path) ? Kind::CutShort : Kind::Damaged);
    }
    if (number == SQLITE_FULL) {
        return made(Kind::DiskFull);
    }
    // The file is readable and was not refused for what it holds: it is where it lies that stops
    // it, since a database in use is written to.
    return made(PlaceProblem(path, true));
}

// A message is made only for numbers 1 to 255, taken as SQLite's. Other numbers leave it empty, so
// an Unknown result then has no text.
FileProblem FileProblem::OfWriting(const QString& path, int storeNumber, qint64 bytesNeeded) {
    // A number outside SQLite's own is one of the store's, whose message is not known here.
    const QString storeMessage =
        storeNumber > 0 && storeNumber <= 0xff ? SqliteError(storeNumber, QString()).Message() : QString();
    const auto made = [&](Kind kind) { return FileProblem(kind, false, path, storeMessage); };
    if (QFileInfo(path).isDir()) {
        return made(Kind::Folder);
    }
    // The place is checked before the free space, so an unwritable or missing folder is reported
    // instead of the disk being full.
    const Kind place = PlaceProblem(path, false);
    if (place != Kind::Unknown) {
        return made(place);
    }
    const qint64 free = FreeBytes(FolderOf(path));
    // The disk counts as full when the store said so, when no bytes are free, or when both the
    // needed and free sizes are known and free is smaller. For example, 500 free with 1000 needed
    // gives DiskFull. FreeBytes' -1 for unknown with 1000 needed does not.
    if (storeNumber == SQLITE_FULL || free == 0 || (bytesNeeded > 0 && free >= 0 && free < bytesNeeded)) {
        return made(Kind::DiskFull);
    }
    return made(Kind::Unknown);
}

QString FileProblem::Folder() const {
    return QDir::toNativeSeparators(FolderOf(path_));
}

QString FileProblem::Text() const {
    // For FolderClosed, the closed folder is worked out again here, so it is reported as things
    // stand when Text is called.
    switch (kind_) {
        case Kind::NotAHorolanDatabase:
            return tr("The file is not a Horolan database.");
        case Kind::OtherProgramsDatabase:
            return tr("The file is a database of another program, not a Horolan database.");
        case Kind::Damaged:
            return tr("The file is a Horolan database, but it is damaged.");
        case Kind::CutShort:
            return tr("The file is a Horolan database, but it has been cut short: its end is missing.");
        case Kind::Missing:
            return tr("There is no file of that name.");
        case Kind::FolderMissing:
            return tr("The folder %1 does not exist.").arg(Folder());
        case Kind::FolderClosed:
            return tr("You have no permission to open the folder %1, so the file in it cannot be reached.")
                .arg(QDir::toNativeSeparators(ClosedFolderOnTheWay(path_)));
        case Kind::LogNotUsable:
            return tr("You have no permission to read and change %1, the log of changes beside the file, "
                      "which Horolan needs to open it.")
                .arg(QDir::toNativeSeparators(path_ + QStringLiteral("-wal")));
        case Kind::Folder:
            // Folder, NoPermissionToWriteFolder and ReadOnlyDisk are worded one way for an
            // opening, where the file is the subject, and another way for a writing, where the
            // path or folder is named.
            return opening_ ? tr("That is the name of a folder, not of a file.")
                            : tr("%1 is the name of a folder, not of a file.")
                                  .arg(QDir::toNativeSeparators(path_));
        case Kind::NoPermissionToRead:
            return tr("You have no permission to read the file.");
        case Kind::NoPermissionToWrite:
            return tr(
                "You have no permission to change the file, and Horolan writes to its database as "
                "you work.");
        case Kind::NoPermissionToWriteFolder:
            return opening_ ? tr("You have no permission to write in its folder %1, where Horolan keeps a "
                                 "log of the changes beside the file.")
                                  .arg(Folder())
                            : tr("You have no permission to write in the folder %1.").arg(Folder());
        case Kind::ReadOnlyDisk:
            return opening_ ? tr("The file is on a disk that can only be read, and Horolan writes to its "
                                 "database as you work.")
                            : tr("The folder %1 is on a disk that can only be read.").arg(Folder());
        case Kind::InUse:
            return tr("The file is in use by another program.");
        case Kind::DiskFull:
            return tr("The disk is full.");
        case Kind::NewerFormat:
            return tr(
                "The file was written by a newer version of Horolan, which stores its data in a way "
                "this version does not know: open it with that version.");
        case Kind::Unknown:
            break;
    }
    // Unknown gives the store's message, which may be empty.
    return storeMessage_;
}

QString FileProblem::AsSecondLine() const {
    const QString text = Text();
    // The newline is added only when there is text, so an empty sentence adds no blank line.
    return text.isEmpty() ? QString() : QLatin1Char('\n') + text;
}
