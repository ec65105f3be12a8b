#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <functional>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Compaction.h"
#include "db/DatabaseFiles.h"
#include "db/FileSync.h"
#include "db/Schema.h"
#include "db/Workspace.h"

namespace {

constexpr int kSessions = 300;

// A database with rows deleted, so that compaction has room to win.
QString MakeDatabase(const QString& path) {
    FixtureBuilder fixture(path);
    const qint64 client = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 project = fixture.AddProject(QStringLiteral("Garden"), client);
    {
        Database::Transaction batch(fixture.Db());
        for (int i = 0; i < kSessions * 2; ++i) {
            fixture.AddSession(project, DateTime::FromParts(2025, 1, 1) + i * 3600, std::nullopt,
                               QString(500, QLatin1Char('a' + i % 26)));
        }
        batch.Commit();
    }
    fixture.Db().Execute(QStringLiteral("DELETE FROM Sessions WHERE SessionNo % 2 = 0"));
    fixture.Close();
    return path;
}

void ExpectWholeDatabase(const QString& path) {
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), kSessions);
    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 1);
    EXPECT_EQ(CountRows(path, QStringLiteral("Clients")), 1);
}

// The files in the folder, by name.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

// The file as it was, with the mark the compaction gives the backup it made.
QByteArray MarkedAsBackup(QByteArray bytes) {
    qToBigEndian<quint32>(static_cast<quint32>(kHorolanBackupApplicationId), bytes.data() + 68);
    return bytes;
}

// A session committed to the database's log but not folded into the file: what is left when the
// checkpoint at close fails.
void AddSessionOnlyToTheLog(const QString& database) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // As the program's own connection does, the first write is to the file's first page: that is how
    // its log is known as this file's.
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) "
                           "SELECT SessProj, datetime('2030-01-01'), datetime('2030-01-01', '+1 hour'), "
                           "'the last session of the run' FROM Sessions LIMIT 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    ASSERT_GT(QFileInfo(database + QStringLiteral("-wal")).size(), 0);
}

}  // namespace

TEST(Compaction, NamesTheBackupAndTheScratchFolder) {
    const struct {
        const char* database;
        const char* scratchFolder;
        const char* backup;
    } cases[] = {
        {"/logs/work.mdb", "/logs/", "/logs/work.bak"},
        {"/logs/work.db", "/logs/", "/logs/workbak"},  // the last three characters, dot or not
        {"/logs/worklog", "/logs/", "/logs/workbak"},
        {"work.mdb", "", "work.bak"},
        {"/logs/old.bak", "/logs/", "/logs/old.bak"},
    };
    for (const auto& c : cases) {
        const CompactionFiles files = CompactionFileNames(QString::fromLatin1(c.database));
        EXPECT_EQ(files.ScratchFolder.toStdString(), c.scratchFolder) << c.database;
        EXPECT_EQ(files.Backup.toStdString(), c.backup) << c.database;
    }
}

TEST(Compaction, CompactsAndKeepsThePreviousFileAsTheBackup) {
    TempFolder folder;
    const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
    ASSERT_TRUE(CompactDatabaseFile(path).Compacted);  // the last exit's backup
    const QByteArray before = ReadFileBytes(path);

    const CompactionResult result = CompactDatabaseFile(path);
    EXPECT_TRUE(result.Compacted) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.isEmpty());
    EXPECT_TRUE(result.SetAside.isEmpty());  // the backup it made before is replaced, asking nothing
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("work.bak"))), MarkedAsBackup(before));
    EXPECT_TRUE(IsUntouchedBackup(folder.File(QStringLiteral("work.bak"))));
    EXPECT_EQ(FilesIn(folder.Path()), (QStringList{QStringLiteral("work.bak"), QStringLiteral("work.mdb")}));
    ExpectWholeDatabase(path);
    ExpectWholeDatabase(folder.File(QStringLiteral("work.bak")));
}

// The scratch copy is made under a name no file had, created for it: a file of the user's that has
// the name the scratch file once had, or any name like it, is never removed or overwritten.
TEST(Compaction, FilesNamedLikeTheScratchFileAreLeftAlone) {
    TempFolder folder;
    const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
    const QStringList theirs = {QStringLiteral("vaxor000.mdb"), QStringLiteral("vaxor001.mdb"),
                                QStringLiteral("vaxor000.mdb-wal")};
    for (const QString& name : theirs) {
        WriteFileBytes(folder.File(name), name.toUtf8() + " is someone's file");
    }
    QStringList whileCompacting;
    const CompactionResult result = CompactDatabaseFile(path, [&](CompactionStep step) {
        if (step == CompactionStep::SyncCompactedCopy) {
            whileCompacting = FilesIn(folder.Path());
        }
        return false;
    });
    EXPECT_TRUE(result.Compacted) << result.Error.toStdString();
    for (const QString& name : theirs) {
        EXPECT_EQ(ReadFileBytes(folder.File(name)), name.toUtf8() + " is someone's file")
            << name.toStdString();
    }
    // One file more while the copy is made, under a name of its own; none left afterwards.
    QStringList made = whileCompacting;
    for (const QString& name : FilesIn(folder.Path())) {
        made.removeAll(name);
    }
    ASSERT_EQ(made.size(), 1) << whileCompacting.join(u' ').toStdString();
    EXPECT_TRUE(made.front().startsWith(kScratchStem) && made.front().endsWith(QStringLiteral(".mdb")))
        << made.front().toStdString();
    EXPECT_EQ(FilesIn(folder.Path()).size(), theirs.size() + 2);  // and the database and its backup
    ExpectWholeDatabase(path);
}

TEST(Compaction, ADatabaseNamedLikeItsBackupIsCompactedWithoutOne) {
    TempFolder folder;
    const QString path = MakeDatabase(folder.File(QStringLiteral("archive.bak")));
    const qint64 before = QFileInfo(path).size();
    EXPECT_TRUE(CompactDatabaseFile(path).Compacted);
    EXPECT_LT(QFileInfo(path).size(), before);
    ExpectWholeDatabase(path);
}

TEST(Compaction, AFailureAtAnyStepLeavesTheDatabaseWhole) {
    const CompactionStep steps[] = {CompactionStep::MakeScratch,       CompactionStep::WriteCompactedCopy,
                                    CompactionStep::SyncCompactedCopy, CompactionStep::ClearBackupName,
                                    CompactionStep::KeepBackup,        CompactionStep::ReplaceDatabase,
                                    CompactionStep::SyncFolder,        CompactionStep::MarkBackup};
    for (const CompactionStep failing : steps) {
        SCOPED_TRACE(static_cast<int>(failing));
        TempFolder folder;
        const ScopedHome home(folder.File(QStringLiteral("home")), false);
        const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
        ASSERT_TRUE(CompactDatabaseFile(path).Compacted);  // the last exit's backup
        WriteFileBytes(folder.File(QStringLiteral("vaxor000.mdb")), "someone's file");
        const CompactionResult result =
            CompactDatabaseFile(path, [&](CompactionStep step) { return step == failing; });
        if (failing == CompactionStep::SyncFolder || failing == CompactionStep::MarkBackup) {
            EXPECT_TRUE(result.Compacted);  // the rename had happened; both files are whole
        } else {
            EXPECT_FALSE(result.Compacted);
            EXPECT_FALSE(result.Error.isEmpty());
        }
        ExpectWholeDatabase(path);
        for (const QString& name : FilesIn(folder.Path())) {
            EXPECT_FALSE(name.startsWith(kScratchStem)) << "a scratch file is left: " << name.toStdString();
        }
        EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("vaxor000.mdb"))), QByteArray("someone's file"));
        // Run again without a fault: it completes.
        const CompactionResult again = CompactDatabaseFile(path);
        EXPECT_TRUE(again.Compacted);
        // A backup made but not marked cannot be told from a file of the user's: it is set aside. A
        // second name of the database, left by a failed rename, is no backup and simply goes.
        EXPECT_EQ(again.SetAside.isEmpty(),
                  failing != CompactionStep::SyncFolder && failing != CompactionStep::MarkBackup);
        ExpectWholeDatabase(path);
    }
}

// Should the checkpoint at close fail, the run's last sessions are in the database's log alone. The
// log stays until the compacted copy has taken the database's place: a rename that then fails
// leaves the file and its log, with every session.
TEST(Compaction, TheLogStaysUntilTheCompactedCopyStandsInPlace) {
    for (const bool renameFails : {true, false}) {
        SCOPED_TRACE(renameFails);
        TempFolder folder;
        const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
        const CompactionResult result = CompactDatabaseFile(path, [&](CompactionStep step) {
            if (step == CompactionStep::KeepBackup) {
                AddSessionOnlyToTheLog(path);
            }
            return renameFails && step == CompactionStep::ReplaceDatabase;
        });
        EXPECT_EQ(result.Compacted, !renameFails);
        if (renameFails) {
            EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), kSessions + 1);
        } else {
            // In place, the copy holds what it read; a log beside it is of the file it replaced.
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
            ExpectWholeDatabase(path);
        }
    }
}

TEST(Compaction, AFileThatIsNotADatabaseIsLeftAlone) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("notes.mdb"));
    WriteFileBytes(path, "not a database");
    const CompactionResult result = CompactDatabaseFile(path);
    EXPECT_FALSE(result.Compacted);
    EXPECT_EQ(result.Error, QStringLiteral("The file is not a database."));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("not a database"));
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("notes.bak"))));
}

// What has the backup's name is replaced only when it is the backup an earlier compaction made and
// nobody has worked in it since; anything else is set aside whole, with its log, and the result
// says so. A copy of the backup is still the backup.
TEST(Compaction, WhatHasTheBackupsNameIsReplacedOnlyWhenTheCompactionMadeIt) {
    const struct {
        const char* what;
        std::function<void(const QString& database, const QString& backup)> put;
        bool replaced;
    } cases[] = {
        {"the backup the last exit made", [](const QString&, const QString&) {}, true},
        {"a copy of that backup",
         [](const QString&, const QString& backup) {
             const QByteArray bytes = ReadFileBytes(backup);
             QFile::remove(backup);
             WriteFileBytes(backup, bytes);
         },
         true},
        {"a second name of the database",
         [](const QString& database, const QString& backup) {
             QFile::remove(backup);
             ASSERT_TRUE(HardLink(database, backup));
         },
         true},
        {"a file of the user's",
         [](const QString&, const QString& backup) {
             QFile::remove(backup);
             WriteFileBytes(backup, "notes of my own");
         },
         false},
        {"the backup, opened in Horolan and worked in",
         [](const QString&, const QString& backup) { Workspace::OpenDatabase(backup)->Close(); }, false},
        {"the backup, with a log of changes beside it",
         [](const QString&, const QString& backup) {
             WriteFileBytes(backup + QStringLiteral("-wal"), "changes made in it");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const ScopedHome home(folder.File(QStringLiteral("home")), false);
        const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
        const QString backup = folder.File(QStringLiteral("work.bak"));
        ASSERT_TRUE(CompactDatabaseFile(path).Compacted);
        c.put(path, backup);
        const QByteArray theirs = ReadFileBytes(backup);
        const QByteArray theirLog = ReadFileBytes(backup + QStringLiteral("-wal"));
        const QByteArray before = ReadFileBytes(path);

        const CompactionResult result = CompactDatabaseFile(path);
        EXPECT_TRUE(result.Compacted) << result.Error.toStdString();
        ExpectWholeDatabase(path);
        EXPECT_EQ(ReadFileBytes(backup), MarkedAsBackup(before));  // the new backup
        EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral("-wal")));
        const QString keptAs = folder.File(QStringLiteral("work (replaced).bak"));
        if (c.replaced) {
            EXPECT_TRUE(result.SetAside.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(keptAs));
        } else {
            EXPECT_EQ(result.SetAside, backup);
            EXPECT_FALSE(result.SetAsideInTrash);
            EXPECT_EQ(result.SetAsideKeptAs, keptAs);
            EXPECT_EQ(ReadFileBytes(keptAs), theirs);
            EXPECT_EQ(ReadFileBytes(keptAs + QStringLiteral("-wal")), theirLog);
        }
    }
}

// A backup opens as a database, to see or restore what it holds; opened to work in, it is a
// database of its own and no longer the backup.
TEST(Compaction, TheBackupOpensAndLosesItsMarkOnlyWhenWorkedIn) {
    TempFolder folder;
    const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
    const QString backup = folder.File(QStringLiteral("work.bak"));
    ASSERT_TRUE(CompactDatabaseFile(path).Compacted);
    ASSERT_TRUE(IsUntouchedBackup(backup));
    Workspace::OpenDatabase(backup, true)->Close();
    EXPECT_TRUE(IsUntouchedBackup(backup));
    EXPECT_EQ(CountRows(backup, QStringLiteral("Sessions")), kSessions);  // opened to work in
    EXPECT_FALSE(IsUntouchedBackup(backup));
}
