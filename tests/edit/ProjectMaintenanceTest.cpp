/*
 * Tests adding, retitling, moving between clients and deleting projects on the edit window's
 * project tab (tab 2), checked against the Projects and Sessions tables read back through the
 * harness. A deletion raises a chain of scripted boxes: a confirmation, then, only when the
 * project has sessions, a question whose Yes deletes them and whose No moves them to a "No Project
 * Allocated" placeholder. The helpers below queue those boxes in that order with their captions.
 * Some tests break the database under the form, with an authorizer that denies reads of Sessions
 * or triggers that abort changes to it. They check that a failed deletion leaves the rows,
 * caption, position and SuppressEditEvents as they were. In the standard data Garden holds three
 * sessions, Shed one and Kitchen none.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "EditHarness.h"
#include "edit/ComboText.h"

namespace {

// Kept in one place so the helpers match the exact wording the form shows.
const QString SureToDelete = QStringLiteral("Are you sure you want to delete this record?");
const QString SessionsQuestion =
    QStringLiteral("Do you want to delete the sessions allocated to this project?");

// Queues the confirmation answered Yes. Every deletion here meets it first, so it must be queued
// before ExpectSessionsQuestion.
void ExpectSure(EditHarness& h) {
    h.Script.ExpectMsgBox(SureToDelete, QStringLiteral("Horolan Edit"), MsgIcon::Exclamation,
                          MsgButtons::YesNo, MsgResult::Yes);
}

// answer may be Yes, No or Cancel, the last standing for Escape or the close box.
void ExpectSessionsQuestion(EditHarness& h, MsgResult answer) {
    h.Script.ExpectMsgBox(SessionsQuestion, QStringLiteral("Horolan Delete Project"), MsgIcon::Exclamation,
                          MsgButtons::YesNo, answer);
}

// Ordered by ProjectNo, so the standard data reads Garden, Shed, Kitchen and a newly made project,
// the placeholder among them, comes last.
QStringList Titles(EditHarness& h) {
    return h.Column(QStringLiteral("SELECT ProjTitle FROM Projects ORDER BY ProjectNo"));
}

// Counts by key rather than title, so it still works after a project is retitled or deleted.
qint64 SessionsOf(EditHarness& h, qint64 project) {
    return h.Number(QStringLiteral("SELECT count(*) FROM Sessions WHERE SessProj = ?1"), {project});
}

}  // namespace

// Picking a client writes the project's ProjClient with no box raised.
TEST(ProjectMaintenance, PickingAClientMovesTheProjectAtOnce) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    // Bloggs is picked twice, so a pick of the client already chosen must still leave it stored
    // and shown. "No Client" then moves the project back.
    for (const auto& [name, client] :
         {std::pair{"Bloggs", f.Bloggs}, std::pair{"Bloggs", f.Bloggs}, std::pair{"No Client", f.NoClient}}) {
        Pick(w.ClientDb1, QLatin1String(name));
        EXPECT_EQ(
            h.Number(QStringLiteral("SELECT ProjClient FROM Projects WHERE ProjectNo = ?1"), {f.Garden}),
            client);
        EXPECT_EQ(ComboText(w.ClientDb1), QLatin1String(name));
    }
    EXPECT_TRUE(h.Script.Calls().empty());
    // The pick must leave SuppressEditEvents cleared.
    EXPECT_FALSE(h.Form->SuppressEditEvents);
}

// A title being typed is not written by a client pick; it keeps its own question for the move.
TEST(ProjectMaintenance, APickLeavesATitleBeingTypedToItsQuestion) {
    // The pick writes only the client. The title stays "Garden" on disk until the move's question
    // is answered.
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    w.ProjectEditText->setText(QStringLiteral("Orchard"));
    Pick(w.ClientDb1, QStringLiteral("Bloggs"));
    EXPECT_EQ(Titles(h).front(), QStringLiteral("Garden"));
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Orchard"));
    h.Script.ExpectMsgBox(QStringLiteral("Project Title has been altered. Save the changes?"),
                          QStringLiteral("Database Alteration"), MsgIcon::None, MsgButtons::YesNo,
                          MsgResult::Yes);
    Click(w.DataProject->NextButton);
    // Both changes end up on the one row: "Orchard" from the question and Bloggs's number from the
    // earlier pick.
    EXPECT_EQ(
        h.Column(QStringLiteral("SELECT ProjTitle || '/' || ProjClient FROM Projects WHERE ProjectNo = ?1"),
                 {f.Garden}),
        QStringList({QStringLiteral("Orchard/%1").arg(f.Bloggs)}));
}

// "SHED" matches "Shed" when case is ignored, so Yes is followed by a refusal. The move does not
// happen, and the typed text stays in the box.
TEST(ProjectMaintenance, ARefusedTitleOnAMoveIsToldAndKept) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    w.ProjectEditText->setText(QStringLiteral("SHED"));
    h.Script.ExpectMsgBox(QStringLiteral("Project Title has been altered. Save the changes?"),
                          QStringLiteral("Database Alteration"), MsgIcon::None, MsgButtons::YesNo,
                          MsgResult::Yes);
    h.Script.ExpectMsgBox(QStringLiteral("There is already a project with this title: \"Shed\"."),
                          QStringLiteral("Database Alteration"), MsgIcon::Exclamation, MsgButtons::OK);
    Click(w.DataProject->NextButton);
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("SHED"));
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 3"));
    EXPECT_EQ(Titles(h), QStringList({"Garden", "Shed", "Kitchen"}));
}

// A new project belongs to "No Client"; the session tab's list offers it, and its box goes on
// naming the project whose sessions are listed.
TEST(ProjectMaintenance, AnAddedProjectBelongsToNoClient) {
    // With three arguments, "Pond" is the answer typed into the prompt.
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    h.Script.ExpectInputBox(QStringLiteral("Enter Project Title"),
                            QStringLiteral("Add New Project to Database"), QStringLiteral("Pond"));
    Click(w.AddNewRecord[1]);
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Pond"));
    // The new row goes last and becomes current: 4 of 4.
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 4 of 4"));
    EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("No Client"));
    EXPECT_EQ(h.Number(QStringLiteral("SELECT ProjClient FROM Projects WHERE ProjTitle = 'Pond'")),
              f.NoClient);
    EXPECT_EQ(Entries(w.SessionProjectList), QStringList({"Garden", "Shed", "Kitchen", "Pond"}));
    // The list gains "Pond" at its end, but stays on Garden, whose sessions are still listed.
    EXPECT_EQ(w.SessionProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(*w.ListedProject(), f.Garden);
}

// A duplicate title, in any case or script, is refused with the reason; the prompt comes again with
// the title as typed, and cancelling it adds nothing.
TEST(ProjectMaintenance, ADuplicateTitleIsNotAdded) {
    // The first answer "garden" is refused. The second prompt, pre-filled with "garden", is
    // answered with nullopt, which cancels.
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    const QString prompt = QStringLiteral("Enter Project Title");
    const QString title = QStringLiteral("Add New Project to Database");
    // The Expect calls chain, so the three boxes are queued in the order they must come.
    h.Script.ExpectInputBox(prompt, title, QStringLiteral("garden"))
        .ExpectMsgBox(
            QStringLiteral("New Project record could not be added\nThere is already a project with this "
                           "title: \"Garden\"."),
            QStringLiteral("New Record"), MsgIcon::None, MsgButtons::OK)
        .ExpectInputBox(prompt, title, std::nullopt, QStringLiteral("garden"));
    Click(w.AddNewRecord[1]);
    EXPECT_EQ(Titles(h), QStringList({"Garden", "Shed", "Kitchen"}));
    // After the cancelled add, the row current before it, Garden, is still shown.
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Garden"));
}

// The sessions question comes whenever the project has sessions, whatever the session tab shows;
// Yes deletes them, No passes them to "No Project Allocated", made once with the client "No Client".
TEST(ProjectMaintenance, DeletingAProjectWithSessionsAlwaysAsksAboutThem) {
    // Runs once per answer, each on a fresh harness.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        EditHarness h;
        const EditFixture f = h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        // The session tab lists Kitchen, which has none.
        h.ChooseTab(3);
        // Listing Kitchen, which has no sessions, shows that the question depends on the deleted
        // project's own sessions, not the listed ones.
        Pick(w.SessionProjectList, QStringLiteral("Kitchen"));
        h.ChooseTab(2);
        ExpectSure(h);
        ExpectSessionsQuestion(h, answer);
        Click(w.DeleteCurrentRecord[1]);
        EXPECT_EQ(SessionsOf(h, f.Garden), 0);
        if (answer == MsgResult::Yes) {
            EXPECT_EQ(Titles(h), QStringList({"Shed", "Kitchen"}));
            // Only Shed's one session is left.
            EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Sessions")), 1);
        } else {
            // The placeholder is made as a new row after Kitchen, so three projects remain and the
            // caption below reads 1 of 3 rather than 1 of 2.
            EXPECT_EQ(Titles(h), QStringList({"Shed", "Kitchen", "No Project Allocated"}));
            const qint64 placeholder = h.Number(
                QStringLiteral("SELECT ProjectNo FROM Projects WHERE ProjTitle = 'No Project Allocated'"));
            EXPECT_EQ(SessionsOf(h, placeholder), 3);
            EXPECT_EQ(h.Number(QStringLiteral("SELECT ProjClient FROM Projects WHERE ProjectNo = ?1"),
                               {placeholder}),
                      f.NoClient);
        }
        // The first row was deleted: the next one is current.
        EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Shed"));
        EXPECT_EQ(w.DataProject->Caption(), answer == MsgResult::Yes ? QStringLiteral("Record 1 of 2")
                                                                     : QStringLiteral("Record 1 of 3"));
        // Shed's own client is now shown.
        EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("Bloggs"));
        // Kitchen stays listed, since it was not the deleted project.
        EXPECT_EQ(w.SessionProjectList->currentText(), QStringLiteral("Kitchen"));
    }
}

// Escape or the close box on the sessions question (answered neither Yes nor No) backs out of the
// whole deletion: the project and its sessions stay, and no placeholder is made.
TEST(ProjectMaintenance, BackingOutOfTheSessionsQuestionCancelsTheDeletion) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    ExpectSure(h);
    ExpectSessionsQuestion(h, MsgResult::Cancel);
    Click(w.DeleteCurrentRecord[1]);
    EXPECT_EQ(Titles(h), QStringList({"Garden", "Shed", "Kitchen"}));
    // Garden keeps all three sessions, and no placeholder appears in Titles above.
    EXPECT_EQ(SessionsOf(h, f.Garden), 3);
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Garden"));
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 3"));
    // The position stays 1 and the flag cleared, so the form is not left halfway through the
    // deletion.
    EXPECT_EQ(h.Form->ProjectPosition, 1);
    EXPECT_EQ(Entries(w.SessionProjectList), QStringList({"Garden", "Shed", "Kitchen"}));
    EXPECT_FALSE(h.Form->SuppressEditEvents);
    // The window goes on as before.
    Click(w.DataProject->NextButton);
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 2 of 3"));
}

TEST(ProjectMaintenance, AProjectWithoutSessionsGoesWithoutTheQuestion) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    // Last makes Kitchen current. It has no sessions, so only the confirmation is queued.
    Click(w.DataProject->LastButton);
    ExpectSure(h);
    Click(w.DeleteCurrentRecord[1]);
    EXPECT_EQ(Titles(h), QStringList({"Garden", "Shed"}));
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Shed"));
    // With the last row gone, the row before it, Shed, becomes current as 2 of 2.
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 2 of 2"));
    EXPECT_EQ(Entries(w.SessionProjectList), QStringList({"Garden", "Shed"}));
}

// The listed project deleted: the session tab lists the first title's sessions.
TEST(ProjectMaintenance, DeletingTheListedProjectListsTheFirstTitle) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    // Shed is listed, then deleted from tab 2 after Next makes it current there.
    Pick(w.SessionProjectList, QStringLiteral("Shed"));
    h.ChooseTab(2);
    Click(w.DataProject->NextButton);
    ExpectSure(h);
    ExpectSessionsQuestion(h, MsgResult::Yes);
    Click(w.DeleteCurrentRecord[1]);
    EXPECT_EQ(w.SessionProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(*w.ListedProject(), f.Garden);
    // The session navigator now counts Garden's three sessions.
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 1 of 3"));
}

TEST(ProjectMaintenance, DeletingTheOnlyProjectEmptiesTheNavigator) {
    EditHarness h;
    h.UseStandardDatabase();
    // Only Kitchen is kept. It has no sessions, so the confirmation alone is asked.
    h.State.CurrentDb->Execute(QStringLiteral("DELETE FROM Projects WHERE ProjTitle <> 'Kitchen'"));
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    ExpectSure(h);
    Click(w.DeleteCurrentRecord[1]);
    EXPECT_TRUE(Titles(h).isEmpty());
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("No Records"));
    EXPECT_EQ(w.ProjectEditText->text(), QString());
    EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("No Client"));
    // With no rows, the position is 0, the caption reads "No Records" and the client box shows "No
    // Client".
    EXPECT_EQ(h.Form->ProjectPosition, 0);
    EXPECT_EQ(w.SessionProjectList->count(), 0);
    // Nothing is left to delete, so nothing is asked.
    Click(w.DeleteCurrentRecord[1]);
    Click(w.DataProject->NextButton);
    EXPECT_TRUE(h.Script.Finished());
}

// Deleting the only project and keeping its sessions leaves "No Project Allocated", made for them,
// as the one row: it is current and the caption counts it.
TEST(ProjectMaintenance, DeletingTheOnlyProjectKeepingItsSessionsShowsThePlaceholder) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    // Only Garden and its three sessions are kept.
    h.State.CurrentDb->Execute(QStringLiteral("DELETE FROM Projects WHERE ProjectNo <> ?1"), {f.Garden});
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    ExpectSure(h);
    ExpectSessionsQuestion(h, MsgResult::No);
    Click(w.DeleteCurrentRecord[1]);
    EXPECT_EQ(Titles(h), QStringList({"No Project Allocated"}));
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("No Project Allocated"));
    // The placeholder made for the sessions is the one row, counted and current at position 1.
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 1"));
    EXPECT_EQ(h.Form->ProjectPosition, 1);
    EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("No Client"));
    // Next on the only row stays on it.
    Click(w.DataProject->NextButton);
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 1"));
}

// When whether the project has sessions cannot be read, nothing is deleted: its sessions would be
// left pointing at nothing.
TEST(ProjectMaintenance, AFailedReadOfTheProjectsSessionsStopsTheDeletion) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    // The authorizer is set on the connection handle the form shares, so the form's own reads of
    // Sessions meet it.
    sqlite3* handle = h.State.CurrentDb->SharedConnection()->Handle();
    // Every read of the sessions is refused from here.
    sqlite3_set_authorizer(
        handle,
        [](void*, int action, const char* table, const char*, const char*, const char*) {
            // Returns SQLITE_DENY for a read of any column of Sessions and SQLITE_OK for every
            // other action and table.
            return action == SQLITE_READ && table != nullptr && std::strcmp(table, "Sessions") == 0
                       ? SQLITE_DENY
                       : SQLITE_OK;
        },
        nullptr);
    ExpectSure(h);
    h.Script.ExpectMsgBox(QStringLiteral("Unable to delete record\nAuthorization denied."),
                          QStringLiteral("Delete Record"), MsgIcon::Exclamation, MsgButtons::OK);
    Click(w.DeleteCurrentRecord[1]);
    // The authorizer is removed before the read-backs, since SessionsOf reads Sessions.
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    EXPECT_EQ(Titles(h), QStringList({"Garden", "Shed", "Kitchen"}));
    EXPECT_EQ(SessionsOf(h, f.Garden), 3);
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 3"));
    // The refused read leaves the caption and the flag as they were.
    EXPECT_FALSE(h.Form->SuppressEditEvents);
}

// Deleting the placeholder project itself passes its sessions to a new placeholder.
TEST(ProjectMaintenance, DeletingNoProjectAllocatedKeepsItsSessions) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    // Garden is given the placeholder's title, so the deleted project is itself the placeholder.
    h.State.CurrentDb->Execute(
        QStringLiteral("UPDATE Projects SET ProjTitle = 'No Project Allocated' WHERE ProjectNo = ?1"),
        {f.Garden});
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    ExpectSure(h);
    ExpectSessionsQuestion(h, MsgResult::No);
    Click(w.DeleteCurrentRecord[1]);
    const qint64 placeholder =
        h.Number(QStringLiteral("SELECT ProjectNo FROM Projects WHERE ProjTitle = 'No Project Allocated'"));
    // A different ProjectNo shows that a new placeholder was made rather than the deleted row
    // kept.
    EXPECT_NE(placeholder, f.Garden);
    EXPECT_EQ(SessionsOf(h, placeholder), 3);
    // No session may point at a ProjectNo that is no longer in Projects.
    EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Sessions s WHERE NOT EXISTS (SELECT 1 FROM "
                                      "Projects p WHERE p.ProjectNo = s.SessProj)")),
              0);
}

TEST(ProjectMaintenance, AFailedDeletionChangesNothing) {
    // Yes deletes sessions and No moves them to the placeholder, an update, so the two triggers
    // make both answers fail.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        EditHarness h;
        const EditFixture f = h.UseStandardDatabase();
        // Each trigger aborts with "refused", which the expected message quotes.
        h.State.CurrentDb->SharedConnection()->Exec(
            "CREATE TRIGGER refuseDelete BEFORE DELETE ON Sessions BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON Sessions BEGIN SELECT RAISE(ABORT, 'refused'); "
            "END");
        editForm& w = h.OpenForm();
        h.ChooseTab(2);
        ExpectSure(h);
        ExpectSessionsQuestion(h, answer);
        h.Script.ExpectMsgBox(
            QStringLiteral("Unable to delete record\nThe change breaks a rule of the database: refused"),
            QStringLiteral("Delete Record"), MsgIcon::Exclamation, MsgButtons::OK);
        Click(w.DeleteCurrentRecord[1]);
        // Titles also shows that no placeholder row survives the failed No.
        EXPECT_EQ(Titles(h), QStringList({"Garden", "Shed", "Kitchen"}));
        EXPECT_EQ(SessionsOf(h, f.Garden), 3);
        EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Garden"));
        EXPECT_FALSE(h.Form->SuppressEditEvents);
    }
}
