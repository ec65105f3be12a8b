/*
 * Tests the edit window's Undo and Redo menu actions against the database. Each test snapshots
 * every row, takes a step through the window, and compares the snapshots. Steps are made either
 * with the window's own buttons or directly through Catalogue and SessionLog. The expected message
 * boxes are queued on h.Script before the action that raises them, each with the answer it should
 * get.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "EditHarness.h"
#include "db/Catalogue.h"
#include "db/SessionLog.h"
#include "db/TableRecordset.h"
#include "kit/UndoCommands.h"

namespace {

QStringList AllRows(EditHarness& h) {
    // Each row becomes one string tagged by table and counter. hex() makes text compare byte for
    // byte, and quote() keeps NULL, such as a session's empty DateOff, apart from other values.
    return h.Column(QStringLiteral("SELECT 'C' || ClientNo || ':' || hex(Client) FROM Clients")) +
           h.Column(QStringLiteral(
               "SELECT 'P' || ProjectNo || ':' || quote(ProjClient) || hex(ProjTitle) FROM Projects")) +
           h.Column(QStringLiteral(
               "SELECT 'S' || SessionNo || ':' || quote(SessProj) || DateOn || quote(DateOff) || "
               "hex(Memo) FROM Sessions"));
}

QAction* Action(editForm& w, const char* name) {
    // Finds the action by its object name, and gives null if no action has that name.
    return w.findChild<QAction*>(QLatin1String(name));
}

}  // namespace

// A project deleted with its sessions comes back by Undo (Ctrl+Z), and the tabs show it at once;
// Redo deletes it again.
TEST(EditUndo, DeletedProjectComesBackAndTheTabsShowIt) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    const QStringList before = AllRows(h);
    h.ChooseTab(2);
    h.Script.ExpectMsgBox(QStringLiteral("Are you sure you want to delete this record?"),
                          QStringLiteral("Horolan Edit"), MsgIcon::Exclamation, MsgButtons::YesNo,
                          MsgResult::Yes);
    h.Script.ExpectMsgBox(QStringLiteral("Do you want to delete the sessions allocated to this project?"),
                          QStringLiteral("Horolan Delete Project"), MsgIcon::Exclamation, MsgButtons::YesNo,
                          MsgResult::Yes);
    // Both questions are answered Yes, so Garden, the current project (1 of 3), is deleted
    // together with its three sessions.
    Click(w.DeleteCurrentRecord[1]);
    ASSERT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 2"));
    const QStringList after = AllRows(h);

    QAction* undo = Action(w, "mnuEditUndo");
    QAction* redo = Action(w, "mnuEditRedo");
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                      QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    // With WindowShortcut, the keys act only while this window is active.
    EXPECT_EQ(undo->shortcutContext(), Qt::WindowShortcut);
    undo->trigger();
    EXPECT_EQ(AllRows(h), before);
    // Garden is counted again, and the navigator is expected at 2 of 3 rather than back on record
    // 1.
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 2 of 3"));
    EXPECT_EQ(Entries(w.SessionProjectList), QStringList({"Garden", "Shed", "Kitchen"}));
    // All three Garden sessions return with the project, not only the project row.
    EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Sessions WHERE SessProj = ?1"), {f.Garden}), 3);

    redo->trigger();
    EXPECT_EQ(AllRows(h), after);
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 2"));
    // A second Redo, with nothing left on the redo side, leaves the rows as they were.
    redo->trigger();  // nothing left to redo
    EXPECT_EQ(AllRows(h), after);
}

// The running session's steps are the main window's: refused here, with the reason.
TEST(EditUndo, LogInIsTakenBackOnlyInTheMainWindow) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    {
        // The session is started straight on the table before the form opens, so Log In is the
        // newest step. The table handle is dropped at the end of the block.
        auto sessions = h.State.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
        SessionLog(*sessions).Start(DateTime::FromParts(2026, 5, 1, 9, 0, 0), f.Shed);
    }
    editForm& w = h.OpenForm();
    const QStringList before = AllRows(h);
    h.Script.ExpectMsgBox(
        QStringLiteral("Undo Log In cannot be done: A log-in, a log-out or a move of the running "
                       "session is taken back in the main window, once this window is closed."
                       "\n\nNothing has been changed."),
        QStringLiteral("Horolan Edit"), MsgIcon::Exclamation, MsgButtons::OK);
    Action(w, "mnuEditUndo")->trigger();
    // The running session on Shed is still there, unchanged.
    EXPECT_EQ(AllRows(h), before);
}

// A name typed and not yet saved is not lost to a step taken back: the step waits, with the reason.
TEST(EditUndo, NameTypedAndNotSavedHoldsTheStepBack) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    // The rename is made outside the window, so it is the newest step to undo.
    Catalogue::RenameProject(*h.State.CurrentDb, f.Shed, QStringLiteral("Barn"));
    // Moves one row, onto Acme.
    Click(w.DataClient->NextButton);                             // past "No Client", which keeps its name
    w.ClientEditText->setText(QStringLiteral("Acme Holdings"));  // typed, no Enter
    const QStringList before = AllRows(h);
    h.Script.ExpectMsgBox(
        QStringLiteral("Undo Rename Project \"Shed\" to \"Barn\" cannot be done: A name typed in its "
                       "box is not saved yet. Save it with Enter, or take it back in its box with "
                       "Ctrl+Z, first.\n\nNothing has been changed."),
        QStringLiteral("Horolan Edit"), MsgIcon::Exclamation, MsgButtons::OK);
    Action(w, "mnuEditUndo")->trigger();
    EXPECT_EQ(AllRows(h), before);
    // The unsaved text stays in its box.
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Acme Holdings"));
}
