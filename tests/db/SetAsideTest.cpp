#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ChildProcess.h"
#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "Unprivileged.h"
#include "db/DatabaseFiles.h"
#include "db/SetAside.h"
#include "db/Workspace.h"

// A file a new database replaces is set aside where a slip can be undone, its log with it.

namespace {

constexpr unsigned kSecondsAllowed = 20;

// Runs `body` in a child process, as an ordinary user when asked (root passes every permission),
// and ends it after a time limit: a set-aside that hangs fails the test rather than stopping it.
// The child's failed expectations fail the test.
int WithinTimeLimit(bool asOrdinaryUser, const std::function<void()>& body) {
    const auto child = [&] {
        alarm(kSecondsAllowed);
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        return ::testing::Test::HasFailure() ? 1 : 0;
    };
    return asOrdinaryUser ? RunUnprivileged(child) : RunInChild(child);
}

void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// A Horolan database whose last client is only in its log, as a program killed while working
// leaves it.
void MakeDatabaseWithRowsInItsLog(const QString& path) {
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("Acme"));
        fixture.Close();
    }
    ASSERT_TRUE(AddClientLeftInTheLog(path, QStringLiteral("Written before the crash")));
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QString TrashFolder(const QString& home, const char* part) {
    return home + QStringLiteral("/.local/share/Trash/") + QLatin1String(part);
}

}  // namespace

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
    // Each has its entry saying where it came from, and the trash made for it is the user's alone.
    const QString info = TrashFolder(folder.File(QStringLiteral("home")), "info/");
    EXPECT_TRUE(ReadFileBytes(info + QStringLiteral("work.mdb.trashinfo"))
                    .startsWith("[Trash Info]\nPath=" + QFile::encodeName(path) + "\nDeletionDate="));
    EXPECT_TRUE(ReadFileBytes(info + QStringLiteral("work.mdb-wal.trashinfo"))
                    .startsWith("[Trash Info]\nPath=" + QFile::encodeName(path) + "-wal\n"));
    for (const char* made : {"", "files", "info"}) {
        EXPECT_EQ(ModeOf(TrashFolder(folder.File(QStringLiteral("home")), made)), 0700u) << made;
    }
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

// A trash that cannot take the file is found out at once, and the file is kept beside instead: its
// info folder may not be written (a file manager run as root made it), or the name is too long for
// the trash's entry with ".trashinfo" after it. Nothing waits.
TEST(SetAside, ATrashThatCannotTakeTheFileIsPassedOverAtOnce) {
    TempFolder folder;
    SetMode(folder.Path(), 0777);
    const QString homePath = folder.File(QStringLiteral("home"));
    const ScopedHome home(homePath, true);
    for (const char* part : {"", "files", "info"}) {
        ASSERT_TRUE(QDir().mkpath(TrashFolder(homePath, part)));
        SetMode(TrashFolder(homePath, part), 0777);
    }
    SetMode(TrashFolder(homePath, "info"), 0555);
    const QString path = folder.File(QStringLiteral("work.mdb"));
    WriteFileBytes(path, "old rows");
    SetMode(path, 0666);
    EXPECT_EQ(WithinTimeLimit(true,
                              [&] {
                                  const SetAsideResult result = SetAsideFile(path);
                                  EXPECT_TRUE(result.Done);
                                  EXPECT_FALSE(result.InTrash);
                                  EXPECT_EQ(result.KeptAs,
                                            folder.File(QStringLiteral("work (replaced).mdb")));
                              }),
              0);
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("work (replaced).mdb"))), QByteArray("old rows"));
    EXPECT_EQ(Entries(TrashFolder(homePath, "files")), QStringList());
}

// A name of 250 bytes goes into the trash under a shorter one; its entry keeps the name it had.
TEST(SetAside, AVeryLongNameGoesToTheTrashUnderAShorterOne) {
    TempFolder folder;
    const QString homePath = folder.File(QStringLiteral("home"));
    const ScopedHome home(homePath, true);
    const QString name = QString(246, u'a') + QStringLiteral(".mdb");
    const QString path = folder.File(name);
    WriteFileBytes(path, "old rows");
    EXPECT_EQ(WithinTimeLimit(false,
                              [&] {
                                  const SetAsideResult result = SetAsideFile(path);
                                  EXPECT_TRUE(result.Done) << result.Error.toStdString();
                                  EXPECT_TRUE(result.InTrash);
                              }),
              0);
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList trashed = Entries(TrashFolder(homePath, "files"));
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(ReadFileBytes(TrashFolder(homePath, "files/") + trashed.front()), QByteArray("old rows"));
    EXPECT_TRUE(trashed.front().endsWith(QStringLiteral(".mdb")));
    EXPECT_EQ(ReadFileBytes(TrashFolder(homePath, "info/") + trashed.front() + QStringLiteral(".trashinfo"))
                  .split('\n')
                  .value(1),
              "Path=" + QFile::encodeName(path));
}

// The rows a log holds are written into the file before it moves, so the file set aside holds them
// alone, also where the log's own name would be too long to follow it. In the trash and beside.
TEST(SetAside, ALogIsFoldedIntoItsFileBeforeItMoves) {
    for (const bool withTrash : {true, false}) {
        SCOPED_TRACE(withTrash ? "to the trash" : "kept beside");
        TempFolder folder;
        const QString homePath = folder.File(QStringLiteral("home"));
        const ScopedHome home(homePath, withTrash);
        const QString path = folder.File(QString(238, u'w') + QStringLiteral(".mdb"));  // 242 bytes
        MakeDatabaseWithRowsInItsLog(path);
        EXPECT_EQ(WithinTimeLimit(false, [&] { EXPECT_TRUE(SetAsideFile(path).Done); }), 0);
        QStringList left = Entries(folder.Path());
        left.removeOne(QStringLiteral("home"));
        ASSERT_EQ(left.size(), withTrash ? 0 : 1) << left.join(u' ').toStdString();
        const QString kept = withTrash ? TrashFolder(homePath, "files/") + QFileInfo(path).fileName()
                                       : folder.File(left.front());
        EXPECT_TRUE(kept.endsWith(withTrash ? QStringLiteral("w.mdb") : QStringLiteral("w (replaced).mdb")));
        EXPECT_FALSE(QFileInfo::exists(kept + QStringLiteral("-wal")));
        EXPECT_EQ(CountRows(kept, QStringLiteral("Clients")), 2);
    }
}

// A log that can neither be folded in nor go with its file (it belongs to another user, in a folder
// where only a file's owner may move it) keeps the file where it is, with its log, and says why.
TEST(SetAside, AFileWhoseLogCannotGoStaysWithItAndIsToldWhy) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving the log another owner needs root";
    }
    TempFolder folder;
    SetMode(folder.Path(), 01777);
    const QString homePath = folder.File(QStringLiteral("home"));
    const ScopedHome home(homePath, true);
    for (const char* part : {"", "files", "info"}) {
        ASSERT_TRUE(QDir().mkpath(TrashFolder(homePath, part)));
        SetMode(TrashFolder(homePath, part), 0777);
    }
    const QString path = folder.File(QStringLiteral("work.mdb"));
    WriteFileBytes(path, "old rows");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    WriteFileBytes(path + QStringLiteral("-wal"), "old log");
    EXPECT_EQ(WithinTimeLimit(true,
                              [&] {
                                  const SetAsideResult result = SetAsideFile(path);
                                  EXPECT_FALSE(result.Done);
                                  EXPECT_TRUE(result.Error.contains(path + QStringLiteral("-wal")))
                                      << result.Error.toStdString();
                              }),
              0);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old rows"));
    EXPECT_EQ(ReadFileBytes(path + QStringLiteral("-wal")), QByteArray("old log"));
    EXPECT_EQ(Entries(folder.Path()), (QStringList{QStringLiteral("home"), QStringLiteral("work.mdb"),
                                                   QStringLiteral("work.mdb-wal")}));
    EXPECT_EQ(Entries(TrashFolder(homePath, "files")), QStringList());
    EXPECT_EQ(Entries(TrashFolder(homePath, "info")), QStringList());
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
