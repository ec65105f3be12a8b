#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "TempFolder.h"
#include "Unprivileged.h"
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

// A file in a folder the user may not write to stays where it is, and the system's reason is told.
TEST(SetAside, AFileThatCannotBeMovedIsToldWithTheReason) {
    TempFolder folder;
    ::chmod(QFile::encodeName(folder.Path()).constData(), 0777);
    const ScopedHome home(folder.File(QStringLiteral("home")), false);
    const QString locked = folder.File(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString path = locked + QStringLiteral("/work.mdb");
    WriteFileBytes(path, "old rows");
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    // As an ordinary user, so that the folder's permissions apply even when the tests run as root.
    const int code = RunUnprivileged([&] {
        const SetAsideResult result = SetAsideFile(path);
        if (result.Done) {
            return 1;
        }
        return result.Error.contains(QString::fromLocal8Bit(std::strerror(EACCES))) ? 0 : 2;
    });
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(code, 0) << "1: reported as moved; 2: the reason is not told";
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old rows"));
}
