/*
 * Tests choosing a database through New and Open in the main window. Each test makes its files in
 * the harness's folder, then queues on h.Script the file dialog answers and message boxes in the
 * exact order the window must show them. It fires a menu or toolbar action, or calls
 * ChooseDatabase directly. Last it checks h.State, the stored StartUp/CurrentDatabase setting, the
 * project list and, after the window closes, the files on disk. The cases cover refusal of the
 * file in use, replacing or keeping an existing file, cancel paths and files that fail to open.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <cstdio>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "TempFolder.h"
#include "Unprivileged.h"
#include "db/Workspace.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

// The one title shared by the refusal, the overwrite question and the kept-beside notice.
const QString FileExists = QStringLiteral("File Exists");

// The Yes/No/Cancel question shown when the name chosen for a new database already exists.
QString ExistsQuestion(const QString& path) {
    return QStringLiteral("Database file ") + path + QStringLiteral(" exists. Continue?");
}

// Reads client names in ClientName index order, which is why expectations list No Client before
// Zenith.
QStringList ClientNames(const QString& path) {
    auto db = Workspace::OpenDatabase(path);
    auto clients = db->OpenTable(QStringLiteral("Clients"), QStringLiteral("ClientName"));
    QStringList names;
    for (clients->MoveFirst(); !clients->IsEOF(); clients->MoveNext()) {
        names << clients->Field(QStringLiteral("Client")).ToText();
    }
    return names;
}

}  // namespace

// New never replaces the database in use, under its own name or another that leads to it: it says
// so and asks for a name again, starting at the one given. Nothing of the database is lost.
TEST(ChooseDatabase, NewNeverReplacesTheDatabaseInUse) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString link = h.Path(QStringLiteral("link.mdb"));
    MakeStandardDatabase(path);
    // The link is a second name that leads to the same file, used to show that refusal goes by the
    // file and not the spelling of its name.
    ASSERT_TRUE(QFile::link(path, link));
    frmMain& w = h.LoadWith(path);
    const auto refusal = [](const QString& name) {
        return name + QStringLiteral(
                          " is the database in use. A new database cannot take its place: choose "
                          "another name.");
    };
    // Five calls in turn: save at the path, its refusal, save at the link, its refusal, then a
    // cancelled save dialog (nullopt), which ends the New.
    h.Script.ExpectSaveFile(path)
        .ExpectMsgBox(refusal(path), FileExists, MsgIcon::Exclamation, MsgButtons::OK)
        .ExpectSaveFile(link)
        .ExpectMsgBox(refusal(link), FileExists, MsgIcon::Exclamation, MsgButtons::OK)
        .ExpectSaveFile(std::nullopt);
    w.mnuFileNew->trigger();

    // The save dialog was set up for a database, and asked again at the name given.
    ASSERT_EQ(h.Script.Calls().size(), 5u);
    const FileDialogSetup& setup = h.Script.Calls().front().Setup;
    EXPECT_EQ(setup.Title, QStringLiteral("select name and path for new database"));
    EXPECT_EQ(setup.Filter, QStringLiteral("Database (*.mdb)|*.mdb"));
    EXPECT_EQ(setup.DefaultExt, QStringLiteral("mdb"));
    EXPECT_TRUE(setup.ConfirmOverwrite);
    // Calls 2 and 4 are the second and third save dialogs; each opens at the name just refused.
    EXPECT_EQ(h.Script.Calls()[2].Setup.InitialPath, path);
    EXPECT_EQ(h.Script.Calls()[4].Setup.InitialPath, link);

    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, path);
    EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
    w.close();
    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 2);
    EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), 2);
    const QString backup = h.Path(QStringLiteral("work.bak"));
    // The .bak file beside the database also holds both sessions.
    EXPECT_EQ(CountRows(backup, QStringLiteral("Sessions")), 2);
}

// New over another existing file puts that file in the desktop's trash, whole, and opens the new,
// empty database; the window then names no project of the file before.
TEST(ChooseDatabase, NewOverAnotherFileMovesItToTheTrash) {
    MainWindowHarness h;
    // The true argument gives the scoped home a trash; the next test passes false to run without
    // one.
    const ScopedHome home(h.Path(QStringLiteral("home")), true);
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString other = h.Path(QStringLiteral("other.mdb"));
    MakeStandardDatabase(path);
    MakeStandardDatabase(other);
    frmMain& w = h.LoadWith(path);

    // Yes to the overwrite question lets New go ahead over other.mdb.
    h.Script.ExpectSaveFile(other).ExpectMsgBox(ExistsQuestion(other), FileExists, MsgIcon::None,
                                                MsgButtons::YesNoCancel, MsgResult::Yes);
    w.mnuFileNew->trigger();

    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, other);
    // The list shows its placeholder line because the new database has no project.
    EXPECT_EQ(ListedProjects(w), QStringList{QStringLiteral("No Projects in Database.")});
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), other);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: No Current Project"));
    EXPECT_EQ(w.projectClient->text(), QString());
    w.close();
    EXPECT_EQ(ClientNames(other), QStringList{QStringLiteral("No Client")});
    // An empty result means nothing named other.mdb reached the trash, so the row count below is
    // guarded by an assert.
    const QString trashed = home.Trashed(QStringLiteral("other.mdb"));
    ASSERT_FALSE(trashed.isEmpty());
    // The trashed copy still holds both sessions of the standard database.
    EXPECT_EQ(CountRows(trashed, QStringLiteral("Sessions")), 2);
}

// Where there is no trash, the file is kept beside under a free name, and the user told which.
TEST(ChooseDatabase, NewOverAnotherFileWithoutATrashKeepsItBeside) {
    MainWindowHarness h;
    const ScopedHome home(h.Path(QStringLiteral("home")), false);
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString other = h.Path(QStringLiteral("other.mdb"));
    // The free name the replaced file is expected to be kept under.
    const QString kept = h.Path(QStringLiteral("other (replaced).mdb"));
    MakeStandardDatabase(path);
    // Other is plain bytes, not a database; it is moved aside all the same.
    WriteFileBytes(other, "keep me");
    frmMain& w = h.LoadWith(path);

    h.Script.ExpectSaveFile(other)
        .ExpectMsgBox(ExistsQuestion(other), FileExists, MsgIcon::None, MsgButtons::YesNoCancel,
                      MsgResult::Yes)
        .ExpectMsgBox(QStringLiteral("The file that had the name\n%1\nis kept as\n%2").arg(other, kept),
                      FileExists, MsgIcon::Information, MsgButtons::OK);
    w.mnuFileNew->trigger();
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, other);
    // The kept file still holds exactly the bytes written before New.
    EXPECT_EQ(ReadFileBytes(kept), QByteArray("keep me"));
}

TEST(ChooseDatabase, NewAnsweringNoAsksAgainAndCancelChangesNothing) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString other = h.Path(QStringLiteral("other.mdb"));
    MakeStandardDatabase(path);
    WriteFileBytes(other, "keep me");
    frmMain& w = h.LoadWith(path);
    // Written after load, so the check at the end shows that cancelling New leaves the setting
    // untouched.
    h.Settings.Write(S::StartUp, S::CurrentDatabase, QStringLiteral("as before"));

    // No brings back the save dialog for the same name; Cancel in the repeated question ends New
    // with the old database still open.
    h.Script.ExpectSaveFile(other)
        .ExpectMsgBox(ExistsQuestion(other), FileExists, MsgIcon::None, MsgButtons::YesNoCancel,
                      MsgResult::No)
        .ExpectSaveFile(other)
        .ExpectMsgBox(ExistsQuestion(other), FileExists, MsgIcon::None, MsgButtons::YesNoCancel,
                      MsgResult::Cancel);
    w.mnuFileNew->trigger();

    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, path);
    EXPECT_EQ(w.DataBaseFile->text(), path);
    EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), QStringLiteral("as before"));
    EXPECT_EQ(ReadFileBytes(other), QByteArray("keep me"));
}

TEST(ChooseDatabase, CancelInTheDialogChangesNothing) {
    // The same cancel is checked for both dialogs: ChooseDatabase(true) goes through the save
    // dialog and false through the open dialog.
    for (const bool isNew : {true, false}) {
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        frmMain& w = h.LoadWith(path);
        if (isNew) {
            h.Script.ExpectSaveFile(std::nullopt);
        } else {
            h.Script.ExpectOpenFile(std::nullopt);
        }
        w.ChooseDatabase(isNew);
        EXPECT_TRUE(h.State.DatabaseOpen) << isNew;
        EXPECT_EQ(h.State.CurrentDatabase, path);
        EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path);
    }
}

TEST(ChooseDatabase, ANewNameTypedWithoutAnExtensionGetsMdb) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    // The name is typed without an extension; .mdb is added, and no file is made under the bare
    // name.
    h.Script.ExpectSaveFile(h.Path(QStringLiteral("fresh")));
    w.dbNew->trigger();

    const QString created = h.Path(QStringLiteral("fresh.mdb"));
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, created);
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), created);
    // The copy action becomes usable once the new database is open.
    EXPECT_TRUE(w.dbCopy->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(h.Path(QStringLiteral("fresh"))));
}

// A place that cannot take a new database is found before the open database is closed: it stays
// open, as if New had not been chosen.
TEST(ChooseDatabase, AFailedCreationIsReportedWithItsNumberAndKeepsTheOpenDatabase) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);
    // A path inside a folder that does not exist, so creation must fail.
    const QString nowhere = h.Path(QStringLiteral("no such folder/new.mdb"));

    // The message joins the error number with a sentence naming the missing folder.
    h.Script.ExpectSaveFile(nowhere).ExpectMsgBox(
        QStringLiteral("Database creation failed with error:  14\nThe folder ") +
            h.Path(QStringLiteral("no such folder")) + QStringLiteral(" does not exist."),
        QStringLiteral("Database Failure"), MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileNew->trigger();
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, path);
    EXPECT_EQ(w.DataBaseFile->text(), path);
    // Logging in and editing stay usable, since the open database was never closed.
    EXPECT_TRUE(w.comLogIn->isEnabled());
    EXPECT_TRUE(w.dbEdit->isEnabled());
    EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path);
}

TEST(ChooseDatabase, OpeningAFileThatIsNotADatabaseFallsBackToThePreviousOne) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString notes = h.Path(QStringLiteral("notes.mdb"));
    MakeStandardDatabase(path);
    // A file with the database extension whose content is plain text.
    WriteFileBytes(notes, "These are not the rows you are looking for.");
    frmMain& w = h.LoadWith(path);

    h.Script.ExpectOpenFile(notes).ExpectMsgBox(
        QStringLiteral("Can't open ") + notes + QStringLiteral("\nThe file is not a Horolan database."),
        QStringLiteral("Database Error"), MsgIcon::Exclamation, MsgButtons::OK);
    w.dbOpen->trigger();
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, path);
    EXPECT_EQ(w.DataBaseFile->text(), path);
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path);
    EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
    // Failing to open the file leaves its bytes untouched.
    EXPECT_EQ(ReadFileBytes(notes), QByteArray("These are not the rows you are looking for."));
}

TEST(ChooseDatabase, OpeningAFailingFileWithNoDatabaseBeforeGivesOneMessage) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    const QString notes = h.Path(QStringLiteral("notes.mdb"));
    WriteFileBytes(notes, "plain text");

    h.Script.ExpectOpenFile(notes).ExpectMsgBox(
        QStringLiteral("Can't open ") + notes + QStringLiteral("\nThe file is not a Horolan database."),
        QStringLiteral("Database Error"), MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileOpen->trigger();
    EXPECT_FALSE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, QStringLiteral("No current database"));
    EXPECT_EQ(w.DataBaseFile->text(), QStringLiteral("No current database"));
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), QStringLiteral("No current database"));
    // Only the open dialog and one message: no second message for the fallback when there was no
    // database before.
    EXPECT_EQ(h.Script.Calls().size(), 2u);
}

TEST(ChooseDatabase, OpenSwitchesToAnotherDatabaseAndAddsItsMissingNoClientQuietly) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString other = h.Path(QStringLiteral("other.mdb"));
    MakeStandardDatabase(path);
    {
        FixtureBuilder fixture(other);
        // The other database has only Zenith as client, so opening it must add No Client, with no
        // message scripted for that.
        const qint64 client = fixture.AddClient(QStringLiteral("Zenith"));
        fixture.AddProject(QStringLiteral("Porch"), client);
        fixture.Close();
    }
    frmMain& w = h.LoadWith(path);

    h.Script.ExpectOpenFile(other);
    w.mnuFileOpen->trigger();
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), other);
    EXPECT_EQ(ListedProjects(w), QStringList{QStringLiteral("Porch")});
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Zenith"));
    // The remembered project becomes Porch, the only project in the opened database.
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QStringLiteral("Porch"));
    w.close();
    EXPECT_EQ(ClientNames(other), (QStringList{QStringLiteral("No Client"), QStringLiteral("Zenith")}));
    // The previous database was closed and can be opened again.
    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 2);
}

// A database file that opens but lacks one of its tables names the table, under the wait pointer,
// and is left closed; the pointer is back to normal afterwards.
TEST(ChooseDatabase, ATableThatCannotBeOpenedIsNamed) {
    // Each case drops one table and gives the name the error message uses for it.
    const struct {
        const char* table;
        const char* named;
    } cases[] = {
        {"Projects", "Project Table"},
        {"Clients", "Client Table"},
        {"Sessions", "Session Table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        MainWindowHarness h;
        const QString broken = h.Path(QStringLiteral("broken.mdb"));
        MakeStandardDatabase(broken);
        {
            auto file = Workspace::OpenDatabase(broken);
            // The table is removed through a direct connection, which is closed before the window
            // loads.
            file->Execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(c.table)));
            file->Close();
        }
        frmMain& w = h.Load();
        h.Script.ExpectOpenFile(broken).ExpectMsgBox(QStringLiteral("Can't open ") + QLatin1String(c.named),
                                                     QStringLiteral("Database Error"), MsgIcon::Exclamation,
                                                     MsgButtons::OK);
        w.mnuFileOpen->trigger();
        EXPECT_FALSE(h.State.DatabaseOpen);
        // No connection is kept after the failure.
        EXPECT_FALSE(h.State.CurrentDb);
        EXPECT_EQ(h.State.CurrentDatabase, QStringLiteral("No current database"));
        ASSERT_EQ(h.Script.Calls().size(), 2u);
        // Call 1 is the message box; it must be shown while the wait cursor is in force, and the
        // override cursor must be gone once it is dismissed.
        EXPECT_TRUE(h.Script.Calls()[1].UnderWaitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// New over a file whose log can neither be written into it nor go with it (another user's, in a
// folder where only a file's owner may move it): nothing is moved, the user is told why, naming
// the log, and the database that was open stays open.
TEST(ChooseDatabase, NewOverAFileWhoseLogCannotGoChangesNothingAndSaysWhy) {
    // Changing a file's owner with chown needs root, so the test is skipped otherwise.
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving the log another owner needs root";
    }
    TempFolder shared;
    // Mode 01777 lets anyone write in the folder, but the sticky bit lets only a file's owner move
    // or delete its files.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.Path()).constData(), 01777), 0);
    const ScopedHome home(shared.File(QStringLiteral("home")), false);
    const QString other = shared.File(QStringLiteral("other.mdb"));
    const QString log = other + QStringLiteral("-wal");
    WriteFileBytes(other, "keep me");
    // The database file gets another owner; the log, written after this, stays root's.
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
    WriteFileBytes(log, "and my log");
    // The window runs inside RunUnprivileged; the lambda returns 1 if any expectation inside it
    // failed, and the outer test checks for 0.
    const int verdict = RunUnprivileged([&] {
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        frmMain& w = h.LoadWith(path);
        h.Script.ExpectSaveFile(other)
            .ExpectMsgBox(ExistsQuestion(other), FileExists, MsgIcon::None, MsgButtons::YesNoCancel,
                          MsgResult::Yes)
            .ExpectMsgBox(
                QStringLiteral("The file %1 could not be moved out of the way: %2, kept beside it, cannot "
                               "go with it: Operation not permitted\nNothing was changed.")
                    .arg(other, log),
                QStringLiteral("Database Failure"), MsgIcon::Exclamation, MsgButtons::OK);
        w.mnuFileNew->trigger();
        EXPECT_TRUE(h.State.DatabaseOpen);
        EXPECT_EQ(h.State.CurrentDatabase, path);
        // Output printed by the tests inside the lambda is flushed before its verdict is returned.
        std::fflush(stdout);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(verdict, 0);
    // Nothing was moved: both the file and its log keep their bytes.
    EXPECT_EQ(ReadFileBytes(other), QByteArray("keep me"));
    EXPECT_EQ(ReadFileBytes(log), QByteArray("and my log"));
    // The folder holds only home, the file and its log: no kept copy and no new database were left
    // behind.
    EXPECT_EQ(
        QDir(shared.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("home"), QStringLiteral("other.mdb"), QStringLiteral("other.mdb-wal")}));
}
