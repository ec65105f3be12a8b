/*
 * Tests SafeCopyName, which turns a database path and a computer's name into a file name, and
 * WriteSafeCopy, which writes a whole copy of an open database into another folder under that
 * name. The copy must be the only file left in the folder and must need no log beside it. The
 * source file and its log must not change. A later copy must replace the earlier one, and a
 * failure must return a message without leaving a file of its own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseHeader.h"
#include "db/SafeCopy.h"
#include "db/Workspace.h"

namespace {

// Builds a time on a given day and hour in March 2026.
DateTime At(int day, int hour) {
    return DateTime::FromParts(2026, 3, day, hour);
}

QStringList FilesIn(const QString& folder) {
    // Hidden and system entries are listed too, so a temporary file left beside the copy would
    // show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(SafeCopy, IsNamedByTheComputerInANameSafeForFiles) {
    struct Case {
        const char* database;
        const char* host;
        const char* name;
    };
    // Each character unsafe in file names becomes '-'. Leading and trailing blanks and dots are
    // dropped, a name left with nothing becomes "this computer", and a path without an extension
    // still gets ".mdb". For example, "my/pc:1*?\"<>|\\" maps '/' and ':' and the seven characters
    // after the 1 to dashes.
    const Case cases[] = {
        {"/home/ann/work.mdb", "laptop", "work (laptop).mdb"},
        {"/home/ann/Time log.v2.mdb", "desk", "Time log.v2 (desk).mdb"},
        {"/home/ann/work.mdb", "my/pc:1*?\"<>|\\", "work (my-pc-1-------).mdb"},
        {"/home/ann/work.mdb", " .hidden. ", "work (hidden).mdb"},
        {"/home/ann/work.mdb", "..", "work (this computer).mdb"},
        {"/home/ann/work", "laptop", "work (laptop).mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(SafeCopyName(QString::fromUtf8(c.database), QString::fromUtf8(c.host)).toStdString(),
                  c.name);
    }
    // A 200-character computer name is cut to 60 characters between the parentheses.
    EXPECT_EQ(SafeCopyName(QStringLiteral("work.mdb"), QString(200, u'x')).size(),
              QStringLiteral("work ().mdb").size() + 60);
}

TEST(SafeCopy, AWholeCopyAppearsUnderTheComputersNameAndTheDatabaseIsOnlyRead) {
    TempFolder home;
    TempFolder synced;
    FixtureBuilder builder(home.File(QStringLiteral("work.mdb")));
    const qint64 project =
        builder.AddProject(QStringLiteral("Website"), builder.AddClient(QStringLiteral("Acme")));
    builder.AddSession(project, At(2, 9), At(2, 10));
    // A session with no log-off is still logging; the copy must hold it too, making two rows.
    builder.AddSession(project, At(2, 11));  // logging
    const QString copy = synced.File(QStringLiteral("work (laptop).mdb"));
    const QByteArray fileBefore = ReadFileBytes(home.File(QStringLiteral("work.mdb")));
    // The source runs with a write-ahead log, which is read so that the copy can be shown to leave
    // it untouched.
    const QByteArray logBefore = ReadFileBytes(home.File(QStringLiteral("work.mdb-wal")));

    ASSERT_EQ(WriteSafeCopy(builder.Db(), synced.Path(), QStringLiteral("laptop")), std::nullopt);
    EXPECT_EQ(FilesIn(synced.Path()), QStringList{QStringLiteral("work (laptop).mdb")});
    EXPECT_EQ(ReadFileBytes(home.File(QStringLiteral("work.mdb"))), fileBefore);
    EXPECT_EQ(ReadFileBytes(home.File(QStringLiteral("work.mdb-wal"))), logBefore);
    // A file of its own, needing no log beside it: what the sync tool carries is whole.
    const QByteArray header = ReadFileBytes(copy).left(100);
    // Byte 18 of an SQLite header is the write version: 1 for a rollback journal and 2 for a
    // write-ahead log. A 1 means the copy opens without needing a log beside it.
    EXPECT_EQ(header[18], 1) << "the copy is marked for a write-ahead log";
    EXPECT_TRUE(Workspace::IsWhole(copy));
    EXPECT_EQ(CountRows(copy, QStringLiteral("Sessions")), 2);

    // The next copy replaces it in one step.
    builder.AddSession(project, At(3, 9), At(3, 10));
    // Still exactly one file, now holding the third session.
    ASSERT_EQ(WriteSafeCopy(builder.Db(), synced.Path(), QStringLiteral("laptop")), std::nullopt);
    EXPECT_EQ(FilesIn(synced.Path()), QStringList{QStringLiteral("work (laptop).mdb")});
    EXPECT_EQ(CountRows(copy, QStringLiteral("Sessions")), 3);
}

TEST(SafeCopy, AFailureIsToldAndLeavesNoFileOfItsOwn) {
    TempFolder home;
    TempFolder synced;
    FixtureBuilder builder(home.File(QStringLiteral("work.mdb")));
    builder.AddSession(
        builder.AddProject(QStringLiteral("Website"), builder.AddClient(QStringLiteral("Acme"))), At(2, 9),
        At(2, 10));
    // Missing folder.
    const auto missing =
        WriteSafeCopy(builder.Db(), synced.File(QStringLiteral("gone")), QStringLiteral("laptop"));
    // A destination folder that does not exist is reported in the returned message, not by an
    // exception.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->contains(QStringLiteral("does not exist")));
    // A folder where the copy would go: the rename fails, the folder and what is in it stay.
    ASSERT_TRUE(QDir(synced.Path()).mkpath(QStringLiteral("work (laptop).mdb/inside")));
    const auto blocked = WriteSafeCopy(builder.Db(), synced.Path(), QStringLiteral("laptop"));
    ASSERT_TRUE(blocked);
    EXPECT_FALSE(blocked->isEmpty());
    // Only the blocking folder remains, and its contents stay put, so the failed attempt left no
    // temporary file behind.
    EXPECT_EQ(FilesIn(synced.Path()), QStringList{QStringLiteral("work (laptop).mdb")});
    EXPECT_TRUE(QFileInfo(synced.File(QStringLiteral("work (laptop).mdb/inside"))).isDir());
}
