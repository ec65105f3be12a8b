/*
 * Drives the edit window's client tab through an EditHarness and checks what each rename, add and
 * delete leaves in the Clients table, on the navigator and in the project tab's client list. Each
 * test opens the standard database (clients No Client, Acme and Bloggs in ClientNo order) or a
 * fixture of its own. It queues on h.Script every dialog it expects, in the order they must appear
 * and with the answer to give, and then presses the form's buttons. No Client is the placeholder
 * that takes over a deleted client's projects, so both its name and its row are protected.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "EditHarness.h"
#include "FixtureBuilder.h"
#include "edit/ComboText.h"

namespace {

// Asked when the navigator leaves a client whose name box was changed; Alteration is the title of
// that question and of the refusals that follow it.
const QString ClientAltered = QStringLiteral("Client has been altered. Save the changes?");
const QString Alteration = QStringLiteral("Database Alteration");
const QString SureToDelete = QStringLiteral("Are you sure you want to delete this record?");

// Queues the confirmation that every deletion asks first; answer is what the scripted user
// presses, Yes or No.
void ExpectSure(EditHarness& h, MsgResult answer) {
    h.Script.ExpectMsgBox(SureToDelete, QStringLiteral("Horolan Edit"), MsgIcon::Exclamation,
                          MsgButtons::YesNo, answer);
}

// Reads the stored names in ClientNo order, so rows added later come last, as the expected lists
// assume.
QStringList ClientsInDatabase(EditHarness& h) {
    return h.Column(QStringLiteral("SELECT Client FROM Clients ORDER BY ClientNo"));
}

}  // namespace

TEST(ClientMaintenance, ARenameIsSavedOnTheMoveOnlyWhenTheUserSaysYes) {
    // Both answers leave Acme for Bloggs; only Yes writes the new name, and the project tab's list
    // must agree with the table in either case.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        EditHarness h;
        h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        // Moves from No Client to Acme, the second row, so the rename is not the placeholder's.
        Click(w.DataClient->NextButton);
        w.ClientEditText->setText(QStringLiteral("Acme & Sons"));
        h.Script.ExpectMsgBox(ClientAltered, Alteration, MsgIcon::None, MsgButtons::YesNo, answer);
        Click(w.DataClient->NextButton);
        const QString stored =
            answer == MsgResult::Yes ? QStringLiteral("Acme & Sons") : QStringLiteral("Acme");
        EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", stored, "Bloggs"}));
        EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Bloggs"));
        EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 3 of 3"));
        // The project tab's list offers the name as stored.
        EXPECT_EQ(Entries(w.ClientDb1), QStringList({"No Client", stored, "Bloggs"}));
    }
}

// "No Client" keeps its name on a move, without a question, and says so.
TEST(ClientMaintenance, NoClientKeepsItsNameWithoutAQuestionAndSaysSo) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    w.ClientEditText->setText(QStringLiteral("Somebody"));
    // Refused with an OK-only notice and no save question; the move still goes ahead, to record 2
    // of 3.
    h.Script.ExpectMsgBox(
        QStringLiteral(
            "\"No Client\" keeps its name: it holds the projects that have no client of their own."),
        Alteration, MsgIcon::Exclamation, MsgButtons::OK);
    Click(w.DataClient->NextButton);
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 2 of 3"));
    Click(w.DataClient->FirstButton);
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("No Client"));
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Acme", "Bloggs"}));
    EXPECT_TRUE(h.Script.Finished());
}

// A rename the store refuses is told with the store's words; the typed text stays and so does the
// navigator, and nothing is written.
TEST(ClientMaintenance, ARefusedRenameKeepsTheTextAndTheRow) {
    // Each case is refused after the user says Yes: a name equal to Bloggs but for case, an empty
    // one, one of 51 characters (one past the limit of 50), and one of blanks alone.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"bloggs", "There is already a client with this name: \"Bloggs\"."},
        {"", "A client must have a name."},
        {"123456789012345678901234567890123456789012345678901",
         "A client name can be at most 50 characters long."},
        {"   ", "A client must have a name."},  // blanks alone are no name, as on Add
    };
    for (const auto& c : cases) {
        EditHarness h;
        h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        Click(w.DataClient->NextButton);
        w.ClientEditText->setText(QLatin1String(c.typed));
        h.Script.ExpectMsgBox(ClientAltered, Alteration, MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
        h.Script.ExpectMsgBox(QLatin1String(c.message), Alteration, MsgIcon::Exclamation, MsgButtons::OK);
        // The Next press asks, is told Yes, then gets the refusal; the move is cancelled, so the
        // caption and ClientPosition both stay at row 2, and the box keeps the typed text for
        // correction.
        Click(w.DataClient->NextButton);
        EXPECT_EQ(w.ClientEditText->text(), QLatin1String(c.typed));
        EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 2 of 3"));
        EXPECT_EQ(h.Form->ClientPosition, 2);
        EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Acme", "Bloggs"}));
    }
}

// The list of clients follows a rename, so picking the new name moves the project to that client.
TEST(ClientMaintenance, PickingARenamedClientMovesTheProjectToIt) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    // Last goes to Bloggs; the later First press is what raises the save question.
    Click(w.DataClient->LastButton);
    w.ClientEditText->setText(QStringLiteral("Bloggs Bros"));
    h.Script.ExpectMsgBox(ClientAltered, Alteration, MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
    Click(w.DataClient->FirstButton);
    h.ChooseTab(2);
    // Choosing the new name in the project tab's list stores Bloggs's number as Garden's client,
    // so the list entry is tied to the renamed row.
    Pick(w.ClientDb1, QStringLiteral("Bloggs Bros"));
    EXPECT_EQ(h.Number(QStringLiteral("SELECT ProjClient FROM Projects WHERE ProjectNo = ?1"), {f.Garden}),
              f.Bloggs);
    EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("Bloggs Bros"));
}

TEST(ClientMaintenance, AnAddedClientIsCurrentAndOfferedOnTheProjectTab) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    h.ChooseTab(1);
    // Exactly 50 characters, the longest name accepted, since 51 are refused in the tests around
    // this one.
    const QString fifty(50, QLatin1Char('x'));
    h.Script.ExpectInputBox(QStringLiteral("Enter Client Name"), QStringLiteral("Add New Client to Database"),
                            fifty);
    // AddNewRecord[0] is the client tab's Add button; the new row becomes current as 4 of 4.
    Click(w.AddNewRecord[0]);
    EXPECT_EQ(w.ClientEditText->text(), fifty);
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 4 of 4"));
    EXPECT_EQ(h.Form->ClientPosition, 4);
    EXPECT_EQ(Entries(w.ClientDb1).last(), fifty);
    // Refilling the list by code is no pick: the current project keeps its client.
    EXPECT_EQ(h.Number(QStringLiteral("SELECT ProjClient FROM Projects WHERE ProjectNo = ?1"), {f.Garden}),
              f.Acme);
    // Moves go on as before.
    Click(w.DataClient->PreviousButton);
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 3 of 4"));
}

// Names are kept as typed, whatever they hold, but for the blanks before and after them.
TEST(ClientMaintenance, NamesAreStoredAsTypedWithoutTheBlanksAround) {
    // Each pair is the answer typed into the add prompt and the name expected in both the table
    // and the box. Text that reads as SQL and quote characters are kept as typed. Leading and
    // trailing blanks, a tab and a non-breaking space among them, are dropped, while inner blanks
    // stay: "Padded  Name" keeps its two spaces.
    const struct {
        QString typed;
        QString kept;
    } names[] = {
        {QStringLiteral("O'Brien; DROP TABLE Clients; --"),
         QStringLiteral("O'Brien; DROP TABLE Clients; --")},
        {QStringLiteral("\"Quoted\""), QStringLiteral("\"Quoted\"")},
        {QStringLiteral("  Padded  Name  "), QStringLiteral("Padded  Name")},
        {QStringLiteral("\tTabbed\u00a0"), QStringLiteral("Tabbed")},
        {QStringLiteral("Ünïcødé Ltd"), QStringLiteral("Ünïcødé Ltd")},
    };
    for (const auto& name : names) {
        EditHarness h;
        h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        h.Script.ExpectInputBox(QStringLiteral("Enter Client Name"),
                                QStringLiteral("Add New Client to Database"), name.typed);
        Click(w.AddNewRecord[0]);
        EXPECT_EQ(ClientsInDatabase(h).last(), name.kept);
        EXPECT_EQ(w.ClientEditText->text(), name.kept);
    }
}

// A rename loses the blanks around the name too, and the box shows the name as kept.
TEST(ClientMaintenance, ARenameIsStoredWithoutTheBlanksAround) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    Click(w.DataClient->NextButton);
    // Blanks on both sides; after Yes the table holds "Acme Ltd", and going back to the row shows
    // the trimmed name, not the typed one.
    w.ClientEditText->setText(QStringLiteral(" Acme Ltd "));
    h.Script.ExpectMsgBox(ClientAltered, Alteration, MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
    Click(w.DataClient->NextButton);
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Acme Ltd", "Bloggs"}));
    Click(w.DataClient->PreviousButton);
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Acme Ltd"));
}

// An answer the store refuses is told with its reason on a second line, and the prompt comes again
// with the text as typed; cancelling it then adds nothing. An empty answer or Cancel says nothing.
TEST(ClientMaintenance, AnAnswerThatCannotBeStoredAddsNothing) {
    // answer is what the prompt returns: a text, an empty text, or nullopt for Cancel.
    const struct {
        std::optional<QString> answer;
        const char* why;  // the store's reason, told after "could not be added"; nullptr: nothing said
    } cases[] = {
        {QString(51, QLatin1Char('x')), "A client name can be at most 50 characters long."},
        {QStringLiteral("ACME"), "There is already a client with this name: \"Acme\"."},
        {QStringLiteral("no client"), "There is already a client with this name: \"No Client\"."},
        {QStringLiteral(" Bloggs "), "There is already a client with this name: \"Bloggs\"."},
        {QStringLiteral("   "), "A client must have a name."},
        {QString(), nullptr},
        {std::nullopt, nullptr},
    };
    // "ACME" and "no client" clash with stored names whatever the case, and " Bloggs " clashes
    // once its blanks are dropped; the reason always quotes the stored spelling.
    for (const auto& c : cases) {
        EditHarness h;
        h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        Click(w.DataClient->NextButton);
        h.Script.ExpectInputBox(QStringLiteral("Enter Client Name"),
                                QStringLiteral("Add New Client to Database"), c.answer);
        // Only a refused answer gets the notice and a second prompt; that prompt is preset with
        // the refused text and answered with Cancel, which ends the add.
        if (c.why != nullptr) {
            h.Script.ExpectMsgBox(
                QStringLiteral("New Client record could not be added\n") + QLatin1String(c.why),
                QStringLiteral("New Record"), MsgIcon::None, MsgButtons::OK);
            h.Script.ExpectInputBox(QStringLiteral("Enter Client Name"),
                                    QStringLiteral("Add New Client to Database"), std::nullopt, *c.answer);
        }
        Click(w.AddNewRecord[0]);
        // In every case nothing is added, Acme stays current at 2 of 3, SuppressEditEvents is
        // cleared again, and a following Next still moves, so a refused add leaves the navigator
        // working.
        EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Acme", "Bloggs"}));
        EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Acme"));
        EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 2 of 3"));
        EXPECT_FALSE(h.Form->SuppressEditEvents);
        Click(w.DataClient->NextButton);
        EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 3 of 3"));
    }
}

// After a refusal the prompt offers the text as typed; the corrected name is added and current.
TEST(ClientMaintenance, ARefusedAddAsksAgainWithTheTypedTextAndTakesTheCorrection) {
    EditHarness h;
    h.UseStandardDatabase();
    // A fourth client is added through the recordset, with AddNew, SetField and Update in that
    // order, before the form opens. The form therefore starts with four rows, and the duplicate
    // check must compare accented letters without regard to case.
    h.State.ClientsRS->AddNew();
    h.State.ClientsRS->SetField(QStringLiteral("Client"), QStringLiteral("École Élan"));
    h.State.ClientsRS->Update();
    editForm& w = h.OpenForm();
    const QString prompt = QStringLiteral("Enter Client Name");
    const QString title = QStringLiteral("Add New Client to Database");
    const QString refused = QStringLiteral(
        "New Client record could not be added\nThere is already a client with this name: \"École Élan\".");
    // Three prompts in turn: each refused answer comes back as the next prompt's preset text, and
    // the third answer, a new name, is added as the fifth row.
    h.Script.ExpectInputBox(prompt, title, QStringLiteral("ÉCOLE ÉLAN"))
        .ExpectMsgBox(refused, QStringLiteral("New Record"), MsgIcon::None, MsgButtons::OK)
        .ExpectInputBox(prompt, title, QStringLiteral("école élan"), QStringLiteral("ÉCOLE ÉLAN"))
        .ExpectMsgBox(refused, QStringLiteral("New Record"), MsgIcon::None, MsgButtons::OK)
        .ExpectInputBox(prompt, title, QStringLiteral("École Élan Nord"), QStringLiteral("école élan"));
    Click(w.AddNewRecord[0]);
    EXPECT_EQ(ClientsInDatabase(h),
              QStringList({"No Client", "Acme", "Bloggs", "École Élan", "École Élan Nord"}));
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("École Élan Nord"));
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 5 of 5"));
    EXPECT_TRUE(h.Script.Finished());
}

// A rename typed before Add gets its question before the new row becomes current.
TEST(ClientMaintenance, APendingRenameIsAskedAboutBeforeAdding) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    Click(w.DataClient->NextButton);
    w.ClientEditText->setText(QStringLiteral("Acme Ltd"));
    // Queued ahead of the input box, in the order they must appear; Yes stores "Acme Ltd" before
    // "Carter" is added.
    h.Script.ExpectMsgBox(ClientAltered, Alteration, MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
    h.Script.ExpectInputBox(QStringLiteral("Enter Client Name"), QStringLiteral("Add New Client to Database"),
                            QStringLiteral("Carter"));
    Click(w.AddNewRecord[0]);
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Acme Ltd", "Bloggs", "Carter"}));
}

TEST(ClientMaintenance, DeletingNoClientIsRefused) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    // The form opens on No Client, so the confirmation comes and only then the refusal; afterwards
    // SuppressEditEvents must be false again.
    ExpectSure(h, MsgResult::Yes);
    h.Script.ExpectMsgBox(QStringLiteral("Cannot delete this record!"), QStringLiteral("Delete Record"),
                          MsgIcon::Exclamation, MsgButtons::OK);
    Click(w.DeleteCurrentRecord[0]);
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Acme", "Bloggs"}));
    EXPECT_FALSE(h.Form->SuppressEditEvents);
}

TEST(ClientMaintenance, AnsweringNoDeletesNothing) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    Click(w.DataClient->NextButton);
    ExpectSure(h, MsgResult::No);
    Click(w.DeleteCurrentRecord[0]);
    EXPECT_EQ(ClientsInDatabase(h).size(), 3);
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Acme"));
}

// A deleted client's projects pass to "No Client" in the same change; the row before it is current.
TEST(ClientMaintenance, DeletingAClientWithThreeProjectsPassesThemToNoClient) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    // Moves every project to Acme, so deleting Acme leaves all three projects to hand over.
    h.State.CurrentDb->Execute(QStringLiteral("UPDATE Projects SET ProjClient = ?1"), {f.Acme});
    editForm& w = h.OpenForm();
    Click(w.DataClient->NextButton);
    ExpectSure(h, MsgResult::Yes);
    // Deleting Acme, row 2, leaves No Client current at 1 of 2 and sets every ProjClient to
    // NoClient's number.
    Click(w.DeleteCurrentRecord[0]);
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Bloggs"}));
    EXPECT_EQ(h.Column(QStringLiteral("SELECT DISTINCT ProjClient FROM Projects")),
              QStringList({QString::number(f.NoClient)}));
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("No Client"));
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 1 of 2"));
    h.ChooseTab(2);
    // Each of the three projects, stepped through in turn, shows No Client in its client box.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("No Client"));
        Click(w.DataProject->NextButton);
    }
    EXPECT_EQ(Entries(w.ClientDb1), QStringList({"No Client", "Bloggs"}));
}

// After deleting the first row the next is current, after any other the one before; the caption
// shows the position of the row really current.
TEST(ClientMaintenance, TheNeighbourIsCurrentAfterADeletion) {
    // With Carter added there are four rows. One Next makes Acme current, and deleting it leaves
    // No Client at 1 of 3. Two Nexts delete Bloggs and leave Acme at 2 of 3. Three delete Carter
    // and leave Bloggs at 3 of 3.
    const struct {
        int moves;  // Next presses before deleting
        const char* current;
        const char* caption;
    } cases[] = {
        {1, "No Client", "Record 1 of 3"}, {2, "Acme", "Record 2 of 3"}, {3, "Bloggs", "Record 3 of 3"}};
    for (const auto& c : cases) {
        EditHarness h;
        h.UseStandardDatabase();
        {
            // Adds Carter as the fourth row, in the same AddNew, SetField, Update order used
            // above.
            h.State.ClientsRS->AddNew();
            h.State.ClientsRS->SetField(QStringLiteral("Client"), QStringLiteral("Carter"));
            h.State.ClientsRS->Update();
        }
        editForm& w = h.OpenForm();
        for (int i = 0; i < c.moves; ++i) {
            Click(w.DataClient->NextButton);
        }
        ExpectSure(h, MsgResult::Yes);
        Click(w.DeleteCurrentRecord[0]);
        EXPECT_EQ(w.ClientEditText->text(), QLatin1String(c.current)) << c.moves;
        EXPECT_EQ(w.DataClient->Caption(), QLatin1String(c.caption)) << c.moves;
    }
}

// A failure anywhere in the deletion leaves every row as it was.
TEST(ClientMaintenance, AFailedDeletionChangesNothing) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    // The trigger makes any change to a project's ProjClient fail, so the deletion fails while
    // handing Acme's projects over.
    h.State.CurrentDb->SharedConnection()->Exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF ProjClient ON Projects BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END");
    editForm& w = h.OpenForm();
    Click(w.DataClient->NextButton);
    ExpectSure(h, MsgResult::Yes);
    // The store's own message, "refused", reaches the user after a fixed line.
    h.Script.ExpectMsgBox(
        QStringLiteral("Unable to delete record\nThe change breaks a rule of the database: refused"),
        QStringLiteral("Delete Record"), MsgIcon::Exclamation, MsgButtons::OK);
    Click(w.DeleteCurrentRecord[0]);
    // Neither the client row nor its two projects changed, so the removal and the handover succeed
    // or fail together.
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"No Client", "Acme", "Bloggs"}));
    EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Projects WHERE ProjClient = ?1"), {f.Acme}), 2);
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Acme"));
    EXPECT_FALSE(h.Form->SuppressEditEvents);
}

// The placeholder is known whatever the case of its stored name, as the store's index compares:
// no second one is added, it cannot be deleted and keeps its name.
TEST(ClientMaintenance, ThePlaceholderIsRecognisedWithoutRegardToCase) {
    EditHarness h;
    const QString path = h.Path(QStringLiteral("case.mdb"));
    {
        // A database whose placeholder is spelt "NO CLIENT", with no "No Client" row, followed by
        // Acme.
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("NO CLIENT"));
        fixture.AddClient(QStringLiteral("Acme"));
        fixture.Close();
    }
    h.Open(path);
    editForm& w = h.OpenForm();
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"NO CLIENT", "Acme"}));
    w.ClientEditText->setText(QStringLiteral("Renamed"));
    h.Script.ExpectMsgBox(
        QStringLiteral(
            "\"No Client\" keeps its name: it holds the projects that have no client of their own."),
        Alteration, MsgIcon::Exclamation, MsgButtons::OK);
    // The rename of the first row is refused just as it is for "No Client".
    Click(w.DataClient->NextButton);
    ExpectSure(h, MsgResult::Yes);
    h.Script.ExpectMsgBox(QStringLiteral("Cannot delete this record!"), QStringLiteral("Delete Record"),
                          MsgIcon::Exclamation, MsgButtons::OK);
    // Back on the first row the deletion is confirmed and then refused, and both names stay as
    // stored.
    Click(w.DataClient->FirstButton);
    Click(w.DeleteCurrentRecord[0]);
    EXPECT_EQ(ClientsInDatabase(h), QStringList({"NO CLIENT", "Acme"}));
}
