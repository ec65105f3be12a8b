#include <gtest/gtest.h>

#include <QFile>

#include "ChildProcess.h"
#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/FileCopy.h"
#include "db/Workspace.h"

TEST(FileCopy, CopiesByteForByteReplacingTheTarget) {
    TempFolder folder;
    const QString source = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(source);
        fixture.AddClient(QStringLiteral("Acme"));
        fixture.Close();
    }
    const QString target = folder.File(QStringLiteral("copy.mdb"));
    WriteFileBytes(target, "an older file of that name");
    EXPECT_EQ(CopyDatabaseFile(source, target), std::nullopt);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    EXPECT_EQ(CountRows(target, QStringLiteral("Clients")), 1);
}

TEST(FileCopy, ReportsWhatWentWrongAndLeavesNoPartialFile) {
    TempFolder folder;
    const QString source = folder.File(QStringLiteral("work.mdb"));
    WriteFileBytes(source, "data");
    const auto missingSource =
        CopyDatabaseFile(folder.File(QStringLiteral("absent.mdb")), folder.File("x.mdb"));
    ASSERT_TRUE(missingSource.has_value());
    EXPECT_EQ(*missingSource, QStringLiteral("No such file or directory"));
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("x.mdb"))));
    const auto missingFolder = CopyDatabaseFile(source, folder.File(QStringLiteral("no/such/copy.mdb")));
    ASSERT_TRUE(missingFolder.has_value());
    EXPECT_FALSE(missingFolder->isEmpty());
}

TEST(FileCopy, FoldsInALogLeftByAKilledProgramBeforeCopying) {
    TempFolder folder;
    const QString source = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(source);
        fixture.Close();
    }
    // The child adds a client and dies without closing: the row is only in the log.
    ASSERT_EQ(RunInChild([&]() -> int {
                  auto db = Workspace::OpenDatabase(source);
                  auto clients = OpenClientsTable(*db);
                  clients->AddNew();
                  clients->SetField(QStringLiteral("Client"), QStringLiteral("Written before the crash"));
                  clients->Update();
                  _exit(0);  // no destructor closes the database
              }),
              0);
    ASSERT_TRUE(QFile::exists(source + QStringLiteral("-wal")));
    const QString target = folder.File(QStringLiteral("copy.mdb"));
    EXPECT_EQ(CopyDatabaseFile(source, target), std::nullopt);
    EXPECT_EQ(CountRows(target, QStringLiteral("Clients")), 1);
}
