#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Compaction.h"
#include "db/DatabaseFiles.h"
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

}  // namespace

TEST(Compaction, NamesTheScratchAndBackupFiles) {
    const struct {
        const char* database;
        const char* scratch;
        const char* backup;
    } cases[] = {
        {"/logs/work.mdb", "/logs/vaxor000.mdb", "/logs/work.bak"},
        {"/logs/work.db", "/logs/vaxor000.mdb", "/logs/workbak"},  // the last three characters, dot or not
        {"/logs/worklog", "/logs/vaxor000.mdb", "/logs/workbak"},
        {"work.mdb", "vaxor000.mdb", "work.bak"},
        {"/logs/old.bak", "/logs/vaxor000.mdb", "/logs/old.bak"},
        {"/logs/vaxor000.mdb", "/logs/vaxor001.mdb", "/logs/vaxor000.bak"},
    };
    for (const auto& c : cases) {
        const CompactionFiles files = CompactionFileNames(QString::fromLatin1(c.database));
        EXPECT_EQ(files.Scratch.toStdString(), c.scratch) << c.database;
        EXPECT_EQ(files.Backup.toStdString(), c.backup) << c.database;
    }
}

TEST(Compaction, CompactsAndKeepsThePreviousFileAsTheBackup) {
    TempFolder folder;
    const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
    const QByteArray before = ReadFileBytes(path);
    WriteFileBytes(folder.File(QStringLiteral("work.bak")), "an older backup");

    const CompactionResult result = CompactDatabaseFile(path);
    EXPECT_TRUE(result.Compacted) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.isEmpty());
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("work.bak"))), before);
    EXPECT_LT(QFileInfo(path).size(), before.size());
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("vaxor000.mdb"))));
    ExpectWholeDatabase(path);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        EXPECT_FALSE(QFile::exists(path + QLatin1String(suffix))) << suffix;
    }
}

TEST(Compaction, RemovesAStaleScratchFileFirst) {
    TempFolder folder;
    const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
    WriteFileBytes(folder.File(QStringLiteral("vaxor000.mdb")), "left by an interrupted exit");
    EXPECT_TRUE(CompactDatabaseFile(path).Compacted);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("vaxor000.mdb"))));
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
    const CompactionStep steps[] = {CompactionStep::RemoveStaleScratch, CompactionStep::WriteCompactedCopy,
                                    CompactionStep::SyncCompactedCopy,  CompactionStep::RemoveOldBackup,
                                    CompactionStep::KeepBackup,         CompactionStep::ReplaceDatabase,
                                    CompactionStep::SyncFolder};
    for (const CompactionStep failing : steps) {
        SCOPED_TRACE(static_cast<int>(failing));
        TempFolder folder;
        const QString path = MakeDatabase(folder.File(QStringLiteral("work.mdb")));
        WriteFileBytes(folder.File(QStringLiteral("vaxor000.mdb")), "stale");
        WriteFileBytes(folder.File(QStringLiteral("work.bak")), "old backup");
        const CompactionResult result =
            CompactDatabaseFile(path, [&](CompactionStep step) { return step == failing; });
        if (failing == CompactionStep::SyncFolder) {
            EXPECT_TRUE(result.Compacted);  // the rename had happened; both files are whole
        } else {
            EXPECT_FALSE(result.Compacted);
            EXPECT_FALSE(result.Error.isEmpty());
        }
        ExpectWholeDatabase(path);
        if (failing != CompactionStep::RemoveStaleScratch) {
            EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("vaxor000.mdb"))));
        }
        // Run again without a fault: it completes.
        EXPECT_TRUE(CompactDatabaseFile(path).Compacted);
        ExpectWholeDatabase(path);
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
