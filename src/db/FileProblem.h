#pragma once

#include <QCoreApplication>
#include <QString>

class StoreError;

// Why a database file could not be opened, or a new one (a new database, a copy) could not be
// written: found from the store's error and from the file, its folder and its disk as they are
// now, and told in one sentence of plain words. The messages that name the file show it as their
// second line.
class FileProblem {
    Q_DECLARE_TR_FUNCTIONS(FileProblem)

  public:
    enum class Kind {
        Unknown,                // none of the others; the store's own message is told
        NotAHorolanDatabase,    // not a database at all: text, an empty file, noise
        OtherProgramsDatabase,  // a database of another program
        Damaged,
        CutShort,  // shorter than its own header says
        Missing,
        FolderMissing,
        FolderClosed,  // a folder on the way to the file that the user may not open
        Folder,        // the name is a folder's
        NoPermissionToRead,
        NoPermissionToWrite,        // the file itself
        NoPermissionToWriteFolder,  // the folder, where the file's log is kept beside it
        LogNotUsable,               // the log beside the file, left by another user
        ReadOnlyDisk,
        InUse,  // another program has it open
        DiskFull,
        NewerFormat,  // written by a newer version of Horolan
    };

    // Why `path` could not be opened as a database, the store having raised `error`.
    static FileProblem OfOpening(const QString& path, const StoreError& error);
    // Why a new file at `path` could not be written. `storeNumber` is the store's error number
    // when the store wrote it (0 otherwise); `bytesNeeded` the size it needs, when known.
    static FileProblem OfWriting(const QString& path, int storeNumber = 0, qint64 bytesNeeded = 0);

    Kind What() const { return kind_; }
    // The sentence; empty when nothing is known beyond what the message already says.
    QString Text() const;
    // The sentence as the second line of a message whose first names the file; empty without one.
    QString AsSecondLine() const;

  private:
    FileProblem(Kind kind, bool opening, QString path, QString storeMessage = {});
    QString Folder() const;

    Kind kind_;
    bool opening_;
    QString path_;
    QString storeMessage_;
};
