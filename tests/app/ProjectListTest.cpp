/*
 * Drives the editable project list of a loaded main window over small databases built with
 * FixtureBuilder, covering picks by index, typed titles, keys and the mouse wheel, along with
 * empty, orphaned and client-less cases. After each pick the tests check the client panel, the
 * state's LogProjectNo, the project title remembered in the settings and the window title, which
 * reads "(not logging)" when idle and shows the elapsed time while logging. While logging, a pick
 * also moves the running session to the new project. If the store refuses the move, a scripted
 * message box must appear and everything stays with the old project.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "RealWindows.h"
#include "app/PanelLabel.h"
#include "app/SettingNames.h"
#include "db/TableRecordset.h"
#include "db/Workspace.h"

namespace S = SettingNames;

namespace {

// Chooses an entry of the list as a user does.
void Choose(frmMain& window, int index) {
    // setCurrentIndex does not emit activated, which is the signal a user's pick raises, so it is
    // emitted by hand after the index is set.
    window.ProjectList->setCurrentIndex(index);
    emit window.ProjectList->activated(index);
}

}  // namespace

TEST(ProjectList, ChoosingAProjectShowsItsClientAndRemembersIt) {
    MainWindowHarness h;
    // The list shows Garden at index 0 and Shed at index 1, which the picks below rely on.
    const StandardDatabase db = MakeStandardDatabase(h.Path(QStringLiteral("work.mdb")));
    frmMain& w = h.LoadWith(h.Path(QStringLiteral("work.mdb")));

    Choose(w, 1);
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Bloggs"));
    EXPECT_EQ(h.State.LogProjectNo, db.Shed);
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QStringLiteral("Shed"));
    // The trailing space belongs to the expected idle title.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed (not logging) "));

    Choose(w, 0);
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Acme"));
    EXPECT_EQ(h.State.LogProjectNo, db.Garden);
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QStringLiteral("Garden"));
}

TEST(ProjectList, AProjectWhoseClientIsMissingShowsNoClient) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("No Client"));
        // The client number given here matches no client row in this file, so the project is
        // orphaned.
        fixture.AddProject(QStringLiteral("Orphan"), 404);
        fixture.Close();
    }
    // Opening repairs nothing here: the database has its "No Client".
    frmMain& w = h.LoadWith(path);
    // Orphan is the only project, so it is shown first, and its client panel falls back to "No
    // Client".
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Orphan"));
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("No Client"));
}

TEST(ProjectList, ATypedTitleIsChosenAndOneThatNamesNoProjectChoosesTheFirst) {
    MainWindowHarness h;
    const StandardDatabase db = MakeStandardDatabase(h.Path(QStringLiteral("work.mdb")));
    frmMain& w = h.LoadWith(h.Path(QStringLiteral("work.mdb")));
    // The window is shown before keys are typed into the list's line edit.
    w.show();
    // selectAll makes the typed title replace the current text rather than add to it.
    w.ProjectList->lineEdit()->selectAll();
    QTest::keyClicks(w.ProjectList->lineEdit(), QStringLiteral("Shed"));
    QTest::keyClick(w.ProjectList->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Bloggs"));
    EXPECT_EQ(h.State.LogProjectNo, db.Shed);

    w.ProjectList->lineEdit()->selectAll();
    // This title matches no project, so the list falls back to its first entry, Garden, and every
    // other check follows that pick.
    QTest::keyClicks(w.ProjectList->lineEdit(), QStringLiteral("Greenhouse"));
    QTest::keyClick(w.ProjectList->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Acme"));
    EXPECT_EQ(h.State.LogProjectNo, db.Garden);
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QStringLiteral("Garden"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden (not logging) "));
}

TEST(ProjectList, ChoosingWhileLoggingMovesTheRunningSession) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const StandardDatabase db = MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);

    // A running session, as log-on leaves it: its row current in SessionsRS.
    h.State.SessionsRS->SetIndex(QStringLiteral("SessionID"));
    h.State.SessionsRS->Seek(qint64{1});
    // A true NoMatch here would mean the seek found no row to act on.
    ASSERT_FALSE(h.State.SessionsRS->NoMatch());
    h.State.IsLogging = true;
    w.TimeElapsed->setText(QStringLiteral("01:05"));

    Choose(w, 1);
    EXPECT_EQ(h.State.SessionsRS->Field(QStringLiteral("SessProj")).ToLong(), db.Shed);
    // While logging, the title carries the elapsed text in place of "(not logging)", after two
    // spaces.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed  01:05"));

    // Logging is cleared before closing so the window closes as if idle; the file is then reopened
    // on its own to check that the move was written, not only held in the recordset.
    h.State.IsLogging = false;
    w.close();
    auto file = Workspace::OpenDatabase(path);
    auto sessions = file->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
    sessions->Seek(qint64{1});
    EXPECT_EQ(sessions->Field(QStringLiteral("SessProj")).ToLong(), db.Shed);
}

TEST(ProjectList, ADatabaseWithoutProjectsListsTheirAbsence) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("empty.mdb"));
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("No Client"));
        fixture.Close();
    }
    frmMain& w = h.LoadWith(path);
    // A single placeholder entry stands in for the missing projects.
    EXPECT_EQ(ListedProjects(w), QStringList{QStringLiteral("No Projects in Database.")});
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("No Projects in Database."));
    Choose(w, 0);  // nothing to choose
    // Picking the placeholder leaves the client panel empty and writes no project setting, which
    // the "<absent>" marker shows.
    EXPECT_TRUE(w.projectClient->text().isEmpty());
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QStringLiteral("<absent>"));
}

TEST(ProjectList, AProjectWithAnEmptyClientNumberIsChosenWholeWithNoClient) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    qint64 loose = 0;
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("No Client"));
        const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
        fixture.AddProject(QStringLiteral("Garden"), acme);
        loose = fixture.AddProject(QStringLiteral("Loose"), acme);
        // The client number is set to NULL after insertion because AddProject takes a number; such
        // a project must still be pickable.
        fixture.Db().Execute(QStringLiteral("UPDATE Projects SET ProjClient = NULL WHERE ProjectNo = ?"),
                             {loose});
        fixture.Close();
    }
    frmMain& w = h.LoadWith(path);
    ASSERT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Loose")}));
    // Garden is picked first so that picking Loose is a real change of project.
    Choose(w, 0);
    Choose(w, 1);
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("No Client"));
    EXPECT_EQ(h.State.LogProjectNo, loose);
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QStringLiteral("Loose"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Loose (not logging) "));
}

TEST(ProjectList, ARunningSessionThatCannotBeMovedIsToldAndStaysWithItsProject) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const StandardDatabase db = MakeStandardDatabase(path);
    {
        // The store refuses every change of a session's project, as a full disk would.
        auto file = Workspace::OpenDatabase(path);
        // The trigger aborts any update of SessProj, so moving the session fails inside the
        // database itself.
        file->Execute(
            QStringLiteral("CREATE TRIGGER RefuseMove BEFORE UPDATE OF SessProj ON Sessions "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        file->Close();
    }
    frmMain& w = h.LoadWith(path);
    Choose(w, 0);
    h.State.SessionsRS->SetIndex(QStringLiteral("SessionID"));
    h.State.SessionsRS->Seek(qint64{1});  // Garden's session, running
    ASSERT_EQ(h.State.SessionsRS->Field(QStringLiteral("SessProj")).ToLong(), db.Garden);
    h.State.IsLogging = true;
    w.TimeElapsed->setText(QStringLiteral("01:05"));

    // The message box is scripted before the pick; its text, title, icon and buttons must match
    // exactly.
    h.Script.ExpectMsgBox(
        QStringLiteral("The running session could not be moved to the project Shed: The change "
                       "breaks a rule of the database: refused It stays with its project."),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    Choose(w, 1);
    // After the refusal the pick is undone: the list, client panel, title and session row all
    // still name Garden.
    EXPECT_EQ(h.State.LogProjectNo, db.Garden);
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Acme"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden  01:05"));
    EXPECT_EQ(h.State.SessionsRS->Field(QStringLiteral("SessProj")).ToLong(), db.Garden);
    h.State.IsLogging = false;
}

// A pointer crossing the list with the wheel turning, the description having the keyboard, moves
// neither the list nor the running session; keys in the list pick as a click in it does.
TEST(ProjectList, TheWheelWithoutTheFocusLeavesTheRunningSessionWithItsProject) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const StandardDatabase db = MakeStandardDatabase(path);
    // Garden is stored as the start-up project, so the window opens on it.
    h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
    frmMain& w = h.LoadWith(path);
    w.show();
    w.activateWindow();
    // Waiting for an active window makes focus and the clicks below behave as they would for a
    // user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Logging on starts a session and moves the keyboard focus to the description.
    w.comLogIn->click();
    ASSERT_TRUE(h.State.IsLogging);
    ASSERT_TRUE(w.SessionDescription->hasFocus());
    // The running session's number as the settings hold it; it is 0 if none was written.
    const qint64 session = h.Settings.ReadInt32(S::Operation, S::Session, 0);
    // Reads the session's project from a freshly opened table, so the check sees what was stored
    // rather than the window's own recordset.
    const auto storedProject = [&] {
        auto sessions = h.State.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
        sessions->Seek(session);
        return sessions->Field(QStringLiteral("SessProj")).ToLong();
    };

    // Wheel turns in both directions and of more than one notch; any of them would move an
    // unfocused list that accepted wheel events.
    for (const int notches : {-1, 1, -2}) {
        WheelOver(w.ProjectList, notches);
    }
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(h.State.LogProjectNo, db.Garden);
    EXPECT_EQ(storedProject(), db.Garden);
    EXPECT_TRUE(w.SessionDescription->hasFocus());

    w.ProjectList->setFocus();
    // With the focus in the list, Down picks the next entry, Shed, and moves the session as a
    // click would.
    QTest::keyClick(w.ProjectList, Qt::Key_Down);
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Shed"));
    EXPECT_EQ(storedProject(), db.Shed);
    // No message box was shown at any point.
    EXPECT_TRUE(h.Script.Calls().empty());
}
