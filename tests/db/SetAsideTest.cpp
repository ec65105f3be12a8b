#include <gtest/gtest.h>

#include <QFileInfo>

#include "TempFolder.h"
#include "db/SetAside.h"

// A file a new database replaces is set aside where a slip can be undone, its log with it.

TEST(SetAside, AFileGoesToTheTrashWithItsLog) {
    TempFolder folder;
    const ScopedHome home(folder.File(QStringLiteral("home")), true);
    const QString path = folder.File(QStringLiteral("work.mdb"));
    WriteFileBytes(path, "old rows");
    WriteFileBytes(path + QStringLiteral("-wal"), "old log");
    const SetAsideResult result = SetAsideFile(path);
    EXPECT_TRUE(result.Done);
    EXPECT_TRUE(result.InTrash);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(ReadFileBytes(home.Trashed(QStringLiteral("work.mdb"))), QByteArray("old rows"));
    EXPECT_EQ(ReadFileBytes(home.Trashed(QStringLiteral("work.mdb-wal"))), QByteArray("old log"));
}

TEST(SetAside, WithoutATrashAFileIsKeptBesideUnderAFreeName) {
    TempFolder folder;
    const ScopedHome home(folder.File(QStringLiteral("home")), false);
    const QString path = folder.File(QStringLiteral("work.mdb"));
    const QString earlier = folder.File(QStringLiteral("work (replaced).mdb"));
    WriteFileBytes(earlier, "kept the time before");
    WriteFileBytes(path, "old rows");
    WriteFileBytes(path + QStringLiteral("-wal"), "old log");
    const SetAsideResult result = SetAsideFile(path);
    const QString kept = folder.File(QStringLiteral("work (replaced 2).mdb"));
    EXPECT_TRUE(result.Done);
    EXPECT_FALSE(result.InTrash);
    EXPECT_EQ(result.KeptAs, kept);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    EXPECT_EQ(ReadFileBytes(kept), QByteArray("old rows"));
    EXPECT_EQ(ReadFileBytes(kept + QStringLiteral("-wal")), QByteArray("old log"));
    EXPECT_EQ(ReadFileBytes(earlier), QByteArray("kept the time before"));
}

TEST(SetAside, AFileThatCannotBeMovedIsToldWithTheReason) {
    TempFolder folder;
    const ScopedHome home(folder.File(QStringLiteral("home")), false);
    const SetAsideResult result = SetAsideFile(folder.File(QStringLiteral("no such folder/work.mdb")));
    EXPECT_FALSE(result.Done);
    EXPECT_FALSE(result.Error.isEmpty());
}
