#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QDir>

#include <QAction>
#include <QFile>
#include <QFileInfo>

#include "BadFiles.h"
#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "db/Workspace.h"

// A file is checked whole, with any log beside it, before anything writes to it; a log that is
// not the file's is set aside and told; a damaged file is told at the start and never becomes its
// own backup at the exit.

namespace {

const QString DatabaseError = QStringLiteral("Database Error");

QString SetAsideMessage(const QString& path) {
    return QStringLiteral(
               "A log of changes lay beside the database %1 that does not belong to it: it may have been "
               "left by another file that had this name, or by this file before it was replaced. It was "
               "not used, and is kept as %2.")
        .arg(path, path + QStringLiteral("-wal (set aside)"));
}

// Overwrites one page of the file in place, as a disk that wrote to the wrong place would.
void SpoilPage(const QString& path, int page) {
    QByteArray bytes = ReadFileBytes(path);
    for (int i = 0; i < 4096; ++i) {
        bytes[page * 4096 + i] = static_cast<char>(0x5A ^ i);
    }
    WriteFileBytes(path, bytes);
}

}  // namespace

// Each stray log: the database opens with its own rows, the log is kept byte for byte under the
// name the user is told, and after the exit the file and the backup it made are whole.
TEST(WholeFile, ALogThatIsNotTheFilesIsSetAsideToldAndNeverFoldedIn) {
    for (const StrayLog& stray : StrayLogs()) {
        SCOPED_TRACE(stray.Name);
        MainWindowHarness h;
        const QString path = stray.Make(h.Folder.Path());
        const QByteArray log = ReadFileBytes(path + QStringLiteral("-wal"));
        QFile::remove(h.Path(QStringLiteral("work.bak")));
        frmMain& w = h.Load();
        h.Script.ExpectOpenFile(path).ExpectMsgBox(SetAsideMessage(path), QStringLiteral("Horolan"),
                                                   MsgIcon::Exclamation, MsgButtons::OK);
        w.mnuFileOpen->trigger();
        EXPECT_TRUE(h.Script.Finished());
        ASSERT_TRUE(h.State.DatabaseOpen);
        EXPECT_EQ(h.State.SessionsRS->RecordCount(), stray.Sessions);
        EXPECT_EQ(ReadFileBytes(path + QStringLiteral("-wal (set aside)")), log);
        w.close();
        EXPECT_TRUE(Workspace::IsWhole(path));
        EXPECT_TRUE(Workspace::IsWhole(h.Path(QStringLiteral("work.bak"))));
        EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), stray.Sessions);
        EXPECT_EQ(CountRows(h.Path(QStringLiteral("work.bak")), QStringLiteral("Sessions")), stray.Sessions);
    }
}

// A file that lacks a table is refused by the table's name, and nothing was written to it first:
// no switch of its log, no write to prove it writable.
TEST(WholeFile, AFileRefusedForAMissingTableStaysByteForByteAsItWas) {
    MainWindowHarness h;
    const QString path = MakeHorolanDatabase(h.Path(QStringLiteral("work.mdb")));
    {
        sqlite3* raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "PRAGMA journal_mode = DELETE; DROP TABLE Sessions", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    const QByteArray before = ReadFileBytes(path);
    frmMain& w = h.Load();
    h.Script.ExpectOpenFile(path).ExpectMsgBox(QStringLiteral("Can't open Session Table"), DatabaseError,
                                               MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileOpen->trigger();
    EXPECT_TRUE(h.Script.Finished());
    EXPECT_FALSE(h.State.DatabaseOpen);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
}

// A damaged file that was closed cleanly is refused at the start with what to do; its backup is
// left as it was. Opened through a link, the backup named is the one beside the file the link leads to.
TEST(WholeFile, ADamagedFileIsToldAtTheStartWithItsBackup) {
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a link" : "the file itself");
        MainWindowHarness h;
        const QString folder = throughLink ? h.Path(QStringLiteral("real/")) : h.Path(QString());
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = MakeIndexDisagreeing(folder + QStringLiteral("/work.mdb"));
        const QString backup = MakeHorolanDatabase(folder + QStringLiteral("/work.bak"), 5);
        const QString path = throughLink ? h.Path(QStringLiteral("work.mdb")) : file;
        if (throughLink) {
            ASSERT_TRUE(QFile::link(file, path));
        }
        const QByteArray before = ReadFileBytes(file);
        const QByteArray kept = ReadFileBytes(backup);
        h.Remember(path);
        h.Script.ExpectMsgBox(
            QStringLiteral(
                "Can't open %1\nThe file is a Horolan database, but it is damaged.\n\nIts backup %2, "
                "made when Horolan last closed it, was left as it was. Copy the backup to a new name "
                "ending in \".mdb\" and open the copy (File > Open) to go on working; keep the "
                "damaged file as it is.")
                .arg(path, QFileInfo(backup).canonicalFilePath()),
            DatabaseError, MsgIcon::Exclamation, MsgButtons::OK);
        frmMain& w = h.Load();
        EXPECT_TRUE(h.Script.Finished());
        EXPECT_FALSE(h.State.DatabaseOpen);
        w.close();
        EXPECT_EQ(ReadFileBytes(file), before);
        EXPECT_EQ(ReadFileBytes(backup), kept);
    }
}

// Damage met at the exit: no compaction, the backup left as it was, and a message that says what
// to do instead of calling the damaged file usable.
TEST(WholeFile, DamageMetAtTheExitLeavesTheBackupAndSaysWhatToDo) {
    MainWindowHarness h;
    const QString path = MakeHorolanDatabase(h.Path(QStringLiteral("work.mdb")), 200);
    const QString backup = MakeHorolanDatabase(h.Path(QStringLiteral("work.bak")), 5);
    const QByteArray kept = ReadFileBytes(backup);
    frmMain& w = h.LoadWith(path);
    ASSERT_TRUE(h.State.DatabaseOpen);
    // A page of sessions spoilt on the disk while the file is open.
    SpoilPage(path, static_cast<int>(QFileInfo(path).size() / 4096 / 2));
    h.Script.ExpectMsgBox(
        QStringLiteral("The database %1 is damaged, so Horolan did not compact it as it closed and left its "
                       "backup %2, made when Horolan last closed it, as it was.\nCopy the backup to a new "
                       "name ending in \".mdb\" and open the copy (File > Open) to go on working. Keep the "
                       "damaged file: what was logged since the backup was made is only in it.")
            .arg(path, backup),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    w.close();
    EXPECT_TRUE(h.Script.Finished());
    EXPECT_EQ(ReadFileBytes(backup), kept);
    EXPECT_FALSE(Workspace::IsWhole(path));
}
