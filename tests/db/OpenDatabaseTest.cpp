/*
 * Tests for Workspace::OpenDatabase and how it opens and closes a database file. A damaged,
 * foreign or missing file must be refused with a StoreError whose number and message are checked,
 * and the file must be left byte for byte as it was. An open database must shut out a second
 * process until it is closed, and closing must leave a single file with no side files. Read-only
 * or unreadable files and folders, a dropped table, a checkpoint cut off partway and a log left
 * beside the file are each checked for the error or the outcome they produce. OpenFailure turns
 * the throw into an optional so that table-driven cases can compare it, and
 * MakeInterruptedCheckpoint builds the cut-off state shared by two tests.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "BadFiles.h"
#include "ChildProcess.h"
#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "Unprivileged.h"
#include "db/DatabaseFiles.h"
#include "db/FileCopy.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

// Returns the StoreError that opening throws, or nullopt if the file opens; any other exception
// type passes through and fails the test. The handle that is returned is not kept.
std::optional<StoreError> OpenFailure(const QString& path) {
    try {
        Workspace::OpenDatabase(path);
        return std::nullopt;
    } catch (const StoreError& error) {
        return error;
    }
}

}  // namespace

TEST(OpenDatabase, RefusesFilesThatAreNotHorolanDatabasesWithoutTouchingThem) {
    // The numbers mix SQLite result codes with StoreErrorCode values, so Number() must carry both
    // kinds, and the two kinds must not collide for these comparisons to mean anything.
    const struct {
        const char* file;
        int number;
        const char* message;
    } cases[] = {
        {"text", SQLITE_NOTADB, "The file is not a database."},
        {"empty", SQLITE_NOTADB, "The file is not a database."},
        {"noise", SQLITE_NOTADB, "The file is not a database."},
        {"another program's database", StoreErrorCode::NotAHorolanDatabase,
         "The file is not a Horolan database; it may belong to another program."},
        {"cut short", SQLITE_CORRUPT, "The database file is damaged: it is shorter than its contents need."},
        {"damaged", SQLITE_CORRUPT, "The database file is damaged."},
        {"an index disagreeing with its table", SQLITE_CORRUPT, "The database file is damaged."},
        {"of a newer format", StoreErrorCode::NewerFormat,
         "The database was written by a newer version of Horolan (format 99; this version knows format 1)."},
        {"absent", SQLITE_CANTOPEN, "The file does not exist."},
        {"in a missing folder", SQLITE_CANTOPEN, "The file does not exist."},
        {"a folder", SQLITE_NOTADB, "The file is not a database."},
    };
    for (const auto& c : cases) {
        // The bytes are read before the attempt so that a refusal that writes anything, even one
        // page, shows up as "changed"; the -wal check catches a log created just by opening.
        TryBadFile(BadFileNamed(c.file), [&](const QString& path) {
            const QByteArray before = ReadFileBytes(path);
            const auto failure = OpenFailure(path);
            // ASSERT_TRUE returns only from this lambda, so a failed case still lets the loop go
            // on to the next one.
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->Number(), c.number);
            EXPECT_EQ(failure->Message().toStdString(), c.message);
            EXPECT_EQ(ReadFileBytes(path), before) << "changed";
            EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        });
    }
}

TEST(OpenDatabase, IsExclusiveAgainstASecondProcess) {
    TempFolder folder;
    const QString path = MakeHorolanDatabase(folder.File(QStringLiteral("work.mdb")));
    auto db = Workspace::OpenDatabase(path);
    // The child reports 7 only for a refusal carrying SQLITE_BUSY and the exact in-use message. It
    // reports 0 if it opened the file and 1 for any other error, so the parent can tell which of
    // these happened.
    const int childResult = RunInChild([&] {
        try {
            Workspace::OpenDatabase(path);
            return 0;
        } catch (const StoreError& error) {
            return error.Number() == SQLITE_BUSY &&
                           error.Message() == QLatin1String("The database is in use by another program.")
                       ? 7
                       : 1;
        }
    });
    EXPECT_EQ(childResult, 7);
    // Once the parent closes, a fresh child must be able to open the file; it returns 0 when
    // OpenDatabase hands back a non-null handle.
    db->Close();
    EXPECT_EQ(RunInChild([&] { return Workspace::OpenDatabase(path) ? 0 : 1; }), 0);
}

TEST(OpenDatabase, ClosingLeavesOneWholeFileWithNothingBesideIt) {
    TempFolder folder;
    const QString path = MakeHorolanDatabase(folder.File(QStringLiteral("work.mdb")));
    auto db = Workspace::OpenDatabase(path);
    auto sessions = OpenSessionsTable(*db);
    sessions->MoveFirst();
    sessions->Edit();
    sessions->SetField(QStringLiteral("Memo"), QStringLiteral("changed"));
    sessions->Update();
    db->Close();
    // These are SQLite's write-ahead log, its shared-memory index and its rollback journal; none
    // may remain once the file is closed.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(QFile::exists(path + QLatin1String(suffix))) << suffix;
    }
    // The edit changes a row, not how many there are, so the fixture's three sessions are still
    // there when the closed file is read on its own.
    EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), 3);
}

TEST(OpenDatabase, RefusesAReadOnlyFileAndAReadOnlyFolderClearly) {
    // The folder is opened to everyone next, so that the unprivileged child can reach the file
    // inside it.
    TempFolder folder;
    ::chmod(folder.Path().toUtf8().constData(), 0777);
    const QString path = MakeHorolanDatabase(folder.File(QStringLiteral("locked.mdb")));
    // Kept to show at the end that none of the refused opens wrote to the file.
    const QByteArray before = ReadFileBytes(path);
    ::chmod(path.toUtf8().constData(), 0444);
    // As an ordinary user, so that permissions apply even when the tests run as root.
    const auto openAsUser = [&] {
        // The child reports 10 for SQLITE_READONLY, 11 for SQLITE_CANTOPEN, 0 if the file opened
        // and 1 for any other error.
        return RunUnprivileged([&] {
            try {
                Workspace::OpenDatabase(path);
                return 0;
            } catch (const StoreError& error) {
                if (error.Number() == SQLITE_READONLY) {
                    return 10;
                }
                return error.Number() == SQLITE_CANTOPEN ? 11 : 1;
            }
        });
    };
    // A file with mode 0444 can be read but not written, so it must be refused as read-only.
    EXPECT_EQ(openAsUser(), 10);

    ::chmod(path.toUtf8().constData(), 0666);
    ::chmod(folder.Path().toUtf8().constData(), 0555);
    // The file is writable but its folder (0555) is not, so side files cannot be made beside it;
    // either a read-only or a cannot-open refusal is accepted here.
    const int inReadOnlyFolder = openAsUser();
    EXPECT_TRUE(inReadOnlyFolder == 10 || inReadOnlyFolder == 11) << inReadOnlyFolder;
    ::chmod(folder.Path().toUtf8().constData(), 0777);

    ::chmod(path.toUtf8().constData(), 0000);  // unreadable
    // With mode 0000 the file cannot even be read, so it must be refused as cannot-open, not as
    // read-only.
    EXPECT_EQ(openAsUser(), 11);
    ::chmod(path.toUtf8().constData(), 0666);
    // Permissions are restored first so the file can be read; its bytes must be unchanged and its
    // three sessions still present.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), 3);
}

TEST(OpenDatabase, TellsAMissingTableFromAFileThatCannotBeOpened) {
    TempFolder folder;
    const QString path = MakeHorolanDatabase(folder.File(QStringLiteral("work.mdb")));
    {
        // A raw SQLite connection drops Sessions outside the workspace, and its return codes are
        // not checked. The block closes that connection before the file is opened exclusively.
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "DROP TABLE Sessions", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    // The file itself still opens; the missing table only shows when that table is opened.
    auto db = OpenDatabaseExclusive(path);
    // The other tables open with their indexes, so the failure stays confined to Sessions.
    EXPECT_EQ(OpenProjectsTable(*db)->Index(), QStringLiteral("ProjectTitle"));
    EXPECT_EQ(OpenClientsTable(*db)->Index(), QStringLiteral("ClientName"));
    try {
        OpenSessionsTable(*db);
        FAIL() << "a missing table opened";
    } catch (const StoreError& error) {
        // TableMissing, with the table's name in the message, keeps this case apart from the
        // cannot-open refusals above.
        EXPECT_EQ(error.Number(), StoreErrorCode::TableMissing);
        EXPECT_TRUE(error.Message().contains(QLatin1String("Sessions")));
    }
}

namespace {

// The state a checkpoint leaves when it is killed after writing the first page: the header counts
// the pages of the grown database, the file still has its old length, and the log beside it holds
// every page that was being copied back.
QString MakeInterruptedCheckpoint(const TempFolder& folder, qint64* sessionsWritten) {
    const QString path = MakeHorolanDatabase(folder.File(QStringLiteral("interrupted.mdb")));
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // With automatic checkpoints off, the committed inserts stay in the -wal, so `before` is the
    // file without them and `log` holds all of them.
    sqlite3_exec(raw, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    // 400 rows with 300-character memos make the file grow. Row i falls on day 1 + i/24 at hour
    // i%24, and its memo repeats letter 'b' + i%20; for example i = 25 gives 2026-02-02 01:00:00
    // and a memo of 'c's.
    for (int i = 0; i < 400; ++i) {
        const QString sql = QStringLiteral(
                                "INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) VALUES "
                                "(1, '2026-02-%1 %2:00:00', NULL, '%3')")
                                .arg(1 + i / 24, 2, 10, QLatin1Char('0'))
                                .arg(i % 24, 2, 10, QLatin1Char('0'))
                                .arg(QString(300, QLatin1Char('b' + i % 20)));
        EXPECT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    const QByteArray before = ReadFileBytes(path);
    const QByteArray log = ReadFileBytes(path + QStringLiteral("-wal"));
    // A TRUNCATE checkpoint copies the log's pages into the file and empties the log, so `after`
    // is the fully grown file.
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    const QByteArray after = ReadFileBytes(path);
    sqlite3_close(raw);
    const int pageSize = 4096;
    // At least ten pages of growth are needed, so that the spliced file is well short of the page
    // count its header states.
    EXPECT_GT(after.size(), before.size() + 10 * pageSize);
    // The first 4096-byte page, which holds the header with the grown page count, comes from
    // `after`, and the rest comes from `before` at its old length. This relies on the file using
    // 4096-byte pages.
    WriteFileBytes(path, after.left(pageSize) + before.mid(pageSize));
    // The log from before the checkpoint is put back, so every page that was being copied can be
    // found again. The shared-memory file is removed so that the next open starts without it.
    WriteFileBytes(path + QStringLiteral("-wal"), log);
    QFile::remove(path + QStringLiteral("-shm"));
    *sessionsWritten = 3 + 400;
    // The count written out is the fixture's three sessions plus the 400 inserted.
    return path;
}

}  // namespace

TEST(OpenDatabase, ADatabaseWhoseCheckpointWasInterruptedOpensWithEveryRow) {
    TempFolder folder;
    qint64 sessions = 0;
    const QString path = MakeInterruptedCheckpoint(folder, &sessions);
    // The test means something only if a non-empty log is actually lying beside the cut-short
    // file.
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);

    // A copy taken from it holds every row too, and so does the file itself once opened and closed.
    const QString copy = folder.File(QStringLiteral("copy.mdb"));
    // CopyDatabaseFile returns nullopt on success; the copy must count every row, which only the
    // log beside the file can supply.
    EXPECT_EQ(CopyDatabaseFile(path, copy), std::nullopt);
    EXPECT_EQ(CountRows(copy, QStringLiteral("Sessions")), sessions);
    {
        // Opening reads the log in, so the table already counts every row; Close then leaves the
        // file holding all of them, with no -wal beside it.
        auto db = Workspace::OpenDatabase(path);
        auto table = OpenSessionsTable(*db);
        EXPECT_EQ(table->RecordCount(), sessions);
        db->Close();
    }
    EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), sessions);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

TEST(OpenDatabase, ADatabaseCutShortWithNoLogBesideItIsStillRefusedClearly) {
    TempFolder folder;
    qint64 sessions = 0;
    const QString path = MakeInterruptedCheckpoint(folder, &sessions);
    // With the log gone, nothing can supply the missing pages. The file must be refused as cut
    // short with the same message as the "cut short" bad file, and left unchanged.
    QFile::remove(path + QStringLiteral("-wal"));
    const QByteArray before = ReadFileBytes(path);
    const auto failure = OpenFailure(path);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Number(), SQLITE_CORRUPT);
    EXPECT_EQ(failure->Message().toStdString(),
              "The database file is damaged: it is shorter than its contents need.");
    EXPECT_EQ(ReadFileBytes(path), before);
}

// The log Horolan leaves beside its own file when it is killed is the file's: it is read in, with
// every change it holds, and nothing is set aside. The same log beside another file is not.
TEST(OpenDatabase, TheLogHorolanLeftBesideItsOwnFileIsReadInAndBesideAnotherIsSetAside) {
    TempFolder folder;
    // The second argument sets how many sessions the file holds; `other` is given 40, which it
    // must still count at the end.
    const QString path = MakeHorolanDatabase(folder.File(QStringLiteral("work.mdb")), 20);
    const QString other = MakeHorolanDatabase(folder.File(QStringLiteral("other.mdb")), 40);
    // The file's bytes before the update, used below to recreate the state a crash leaves.
    const QByteArray file = ReadFileBytes(path);
    QByteArray log;
    {
        // The log is read while the database is still open, so it holds the update before any
        // checkpoint at close moves it into the file.
        auto db = Workspace::OpenDatabase(path);
        db->Execute(
            QStringLiteral("UPDATE Sessions SET Memo = 'typed before the crash' WHERE SessionNo = 3"));
        log = ReadFileBytes(path + QStringLiteral("-wal"));
    }
    // A write-ahead log begins with a 32-byte header, so anything longer holds at least one
    // written frame.
    ASSERT_GT(log.size(), 32);
    WriteFileBytes(path, file);  // as the crash left it: the change only in the log
    WriteFileBytes(path + QStringLiteral("-wal"), log);
    WriteFileBytes(other + QStringLiteral("-wal"), log);

    OpenNotes notes;
    {
        auto db = Workspace::OpenDatabase(path, false, &notes);
        // Exactly one row carrying the memo written before the crash shows that the log was read
        // into `path`.
        EXPECT_EQ(db->Execute(QStringLiteral("UPDATE Sessions SET DateOff = NULL WHERE Memo = 'typed before "
                                             "the crash'")),
                  1);
    }
    // Nothing was set aside for the database's own log.
    EXPECT_TRUE(notes.LogSetAsideAs.isEmpty());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal (set aside)")));

    OpenNotes otherNotes;
    {
        auto db = Workspace::OpenDatabase(other, false, &otherNotes);
        // `other` keeps its own 40 rows, so the foreign log was not applied to it.
        EXPECT_EQ(OpenSessionsTable(*db)->RecordCount(), 40);
    }
    // The foreign log is renamed with " (set aside)" appended, its bytes kept as they were, and
    // the new name is reported through the notes.
    EXPECT_EQ(otherNotes.LogSetAsideAs, other + QStringLiteral("-wal (set aside)"));
    EXPECT_EQ(ReadFileBytes(other + QStringLiteral("-wal (set aside)")), log);
}
