#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "ChildProcess.h"
#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/FileCopy.h"
#include "db/Workspace.h"

// The file that had the target's name is set aside, here kept beside (there is no trash).
TEST(FileCopy, CopiesByteForByteSettingTheTargetAside) {
    TempFolder folder;
    const ScopedHome home(folder.File(QStringLiteral("home")), false);
    const QString source = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(source);
        fixture.AddClient(QStringLiteral("Acme"));
        fixture.Close();
    }
    const QString target = folder.File(QStringLiteral("copy.mdb"));
    WriteFileBytes(target, "an older file of that name");
    SetAsideResult replaced;
    EXPECT_EQ(CopyDatabaseFile(source, target, &replaced), std::nullopt);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    EXPECT_EQ(CountRows(target, QStringLiteral("Clients")), 1);
    const QString kept = folder.File(QStringLiteral("copy (replaced).mdb"));
    EXPECT_TRUE(replaced.Done);
    EXPECT_EQ(replaced.KeptAs, kept);
    EXPECT_EQ(ReadFileBytes(kept), QByteArray("an older file of that name"));
}

// A target that is a link is followed: the copy takes the place of the file the link leads to,
// which is set aside, and the link stays a link, leading to the copy. A link to the source itself
// leaves the source as it is.
TEST(FileCopy, ALinkAsTheTargetIsFollowedAndStaysALink) {
    TempFolder folder;
    const ScopedHome home(folder.File(QStringLiteral("home")), false);
    const QString source = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(source);
        fixture.AddClient(QStringLiteral("Acme"));
        fixture.Close();
    }
    const QString shared = folder.File(QStringLiteral("shared.mdb"));
    const QString link = folder.File(QStringLiteral("link.mdb"));
    WriteFileBytes(shared, "the shared file before");
    ASSERT_TRUE(QFile::link(shared, link));
    EXPECT_EQ(CopyDatabaseFile(source, link), std::nullopt);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), shared);
    EXPECT_EQ(ReadFileBytes(shared), ReadFileBytes(source));
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("shared (replaced).mdb"))),
              QByteArray("the shared file before"));

    const QString toSource = folder.File(QStringLiteral("to work.mdb"));
    ASSERT_TRUE(QFile::link(source, toSource));
    const QByteArray before = ReadFileBytes(source);
    EXPECT_EQ(CopyDatabaseFile(source, toSource), std::nullopt);
    EXPECT_EQ(ReadFileBytes(source), before);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("work (replaced).mdb"))));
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
    ASSERT_TRUE(AddClientLeftInTheLog(source, QStringLiteral("Written before the crash")));
    ASSERT_TRUE(QFile::exists(source + QStringLiteral("-wal")));
    const QString target = folder.File(QStringLiteral("copy.mdb"));
    EXPECT_EQ(CopyDatabaseFile(source, target), std::nullopt);
    EXPECT_EQ(CountRows(target, QStringLiteral("Clients")), 1);
}
