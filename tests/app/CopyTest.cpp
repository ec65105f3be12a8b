/*
 * Drives the main window's File Copy command through MainWindowHarness. Each test builds a
 * database in the harness folder and loads the window with it. It then queues on h.Script the
 * save-file answer and each message box expected, triggers a copy action, and checks the state,
 * the path label, the remembered StartUp setting and the files on disk. The expectations are
 * queued before the trigger because the command's dialogs are answered from that queue while the
 * trigger runs. Cases cover success, declining to overwrite, cancelling, no open database, an
 * unwritable target, replacing an existing file and a copy that cannot be opened.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {
// Title of the "File copy failed" boxes; the overwrite question uses "File Exists" and the failed
// open uses "Database Error" instead.
const QString CopyFile = QStringLiteral("Copy File");
}

TEST(CopyDatabase, TheCopyBecomesTheCurrentDatabase) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString copy = h.Path(QStringLiteral("copy.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);

    h.Script.ExpectSaveFile(copy);
    // Both dbCopy and mnuFileCopy start the copy in this file; this test uses dbCopy.
    w.dbCopy->trigger();
    // front() is the first scripted call, the save dialog, and Setup records what the command
    // asked of that dialog.
    const FileDialogSetup& setup = h.Script.Calls().front().Setup;
    EXPECT_EQ(setup.Title, QStringLiteral("select name and path for new database"));
    EXPECT_EQ(setup.Filter, QStringLiteral("Database (*.mdb)|*.mdb"));
    EXPECT_TRUE(setup.ConfirmOverwrite);

    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, copy);
    EXPECT_EQ(w.DataBaseFile->text(), copy);
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), copy);
    EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
    // The window is closed before counting so both files are read once the window has let go of
    // them; two Sessions rows in each shows the source was left as it was and the copy is whole.
    w.close();
    EXPECT_EQ(CountRows(copy, QStringLiteral("Sessions")), 2);
    EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), 2);
}

TEST(CopyDatabase, AnsweringNoAtFileExistsChangesNothing) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString taken = h.Path(QStringLiteral("taken.mdb"));
    MakeStandardDatabase(path);
    // Plain bytes rather than a database, so the check below can compare them exactly.
    WriteFileBytes(taken, "someone else's");
    frmMain& w = h.LoadWith(path);

    // The final MsgResult::No is the scripted answer to the File Exists question.
    h.Script.ExpectSaveFile(taken).ExpectMsgBox(
        QStringLiteral("Database file ") + taken + QStringLiteral(" exists. Continue?"),
        QStringLiteral("File Exists"), MsgIcon::None, MsgButtons::YesNo, MsgResult::No);
    w.mnuFileCopy->trigger();
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, path);
    EXPECT_EQ(ReadFileBytes(taken), QByteArray("someone else's"));
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path);
}

TEST(CopyDatabase, CancelIsReportedAsAFailedCopy) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);

    // std::nullopt scripts a cancelled save dialog; the cancel is reported like any other failure,
    // with DialogCancelledText() after the prefix.
    h.Script.ExpectSaveFile(std::nullopt)
        .ExpectMsgBox(QStringLiteral("File copy failed: ") + DialogCancelledText(), CopyFile,
                      MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileCopy->trigger();
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, path);
}

TEST(CopyDatabase, WithNoDatabaseOpenThereIsNothingToCopy) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    const QString copy = h.Path(QStringLiteral("copy.mdb"));
    // The save dialog is still shown with no database open; the refusal comes after it, and the
    // chosen path must not be created.
    h.Script.ExpectSaveFile(copy).ExpectMsgBox(
        QStringLiteral("File copy failed: No database is open, so there is no file to copy."), CopyFile,
        MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileCopy->trigger();
    EXPECT_FALSE(h.State.DatabaseOpen);
    // "No current database" is the text the state holds when nothing is open.
    EXPECT_EQ(h.State.CurrentDatabase, QStringLiteral("No current database"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST(CopyDatabase, AFailedCopyOpensTheDatabaseAgain) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString nowhere = h.Path(QStringLiteral("no such folder/copy.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);

    // The message names the missing folder, not the file that was chosen inside it.
    h.Script.ExpectSaveFile(nowhere).ExpectMsgBox(QStringLiteral("File copy failed: The folder ") +
                                                      h.Path(QStringLiteral("no such folder")) +
                                                      QStringLiteral(" does not exist."),
                                                  CopyFile, MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileCopy->trigger();
    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, path);
    // An enabled dbCopy shows the reopen restored the controls that the cannot-be-opened case
    // leaves disabled.
    EXPECT_TRUE(w.dbCopy->isEnabled());
    EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
}

// Copy over another file sets that file aside as New does, whole with the rows its log holds: to the
// trash, or where there is none, beside under a name the user is told.
TEST(CopyDatabase, CopyOverAnotherFileSetsItAside) {
    // The same scenario is run with and without a trash in the ScopedHome, because where the file
    // goes and whether an extra message appears depend on it.
    for (const bool withTrash : {true, false}) {
        SCOPED_TRACE(withTrash ? "to the trash" : "kept beside");
        MainWindowHarness h;
        const ScopedHome home(h.Path(QStringLiteral("home")), withTrash);
        const QString path = h.Path(QStringLiteral("work.mdb"));
        const QString taken = h.Path(QStringLiteral("taken.mdb"));
        // " (replaced)" before the extension is the name the taken file is expected to be kept
        // under when there is no trash.
        const QString kept = h.Path(QStringLiteral("taken (replaced).mdb"));
        MakeStandardDatabase(path);
        {
            FixtureBuilder fixture(taken);
            fixture.AddClient(QStringLiteral("Someone else's"));
            fixture.Close();
        }
        frmMain& w = h.LoadWith(path);

        h.Script.ExpectSaveFile(taken).ExpectMsgBox(
            QStringLiteral("Database file ") + taken + QStringLiteral(" exists. Continue?"),
            QStringLiteral("File Exists"), MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
        // Without a trash, one Information box telling the new name follows the Yes answer.
        if (!withTrash) {
            h.Script.ExpectMsgBox(
                QStringLiteral("The file that had the name\n%1\nis kept as\n%2").arg(taken, kept),
                QStringLiteral("File Exists"), MsgIcon::Information, MsgButtons::OK);
        }
        w.mnuFileCopy->trigger();
        EXPECT_TRUE(h.State.DatabaseOpen);
        EXPECT_EQ(h.State.CurrentDatabase, taken);
        EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
        // An empty path means no trashed file was found; the ASSERT ends this pass before
        // CountRows would read it.
        const QString setAside = withTrash ? home.Trashed(QStringLiteral("taken.mdb")) : kept;
        ASSERT_FALSE(setAside.isEmpty());
        // One Clients row, the fixture's single client, shows the file set aside is still a
        // readable database.
        EXPECT_EQ(CountRows(setAside, QStringLiteral("Clients")), 1);
    }
}

TEST(CopyDatabase, ACopyThatCannotBeOpenedLeavesNoDatabaseOpenAndNamesTheCopy) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const QString copy = h.Path(QStringLiteral("copy.mdb"));
    MakeStandardDatabase(path);
    // The copy itself is written, but its log cannot be created beside it: a folder holds the name.
    ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("-wal/in the way")));
    frmMain& w = h.LoadWith(path);

    h.Script.ExpectSaveFile(copy).ExpectMsgBox(
        QStringLiteral("Can't open ") + copy +
            QStringLiteral("\nThe file cannot be opened: check that its folder exists and "
                           "can be written to."),
        QStringLiteral("Database Error"), MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileCopy->trigger();
    // The copy exists but cannot be opened, so no database is open and CurrentDb is empty, yet
    // CurrentDatabase names the copy and the copy action is disabled.
    EXPECT_FALSE(h.State.DatabaseOpen);
    EXPECT_FALSE(h.State.CurrentDb);
    EXPECT_EQ(h.State.CurrentDatabase, copy);
    EXPECT_FALSE(w.dbCopy->isEnabled());
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path) << "only a copy that opens is remembered";
    // The source still holds its two sessions, so the failed open did not touch it.
    EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), 2);
}
