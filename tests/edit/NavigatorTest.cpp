/*
 * Tests drive the edit window's record navigators and name boxes through an EditHarness over the
 * standard data. Each test opens the form, clicks navigator buttons or presses Enter, then checks
 * the shown text, the "Record n of m" caption and rows read back from the database. Message and
 * input boxes are queued on h.Script beforehand with their text, caption, icon, buttons and
 * answer, so each must be queued before the action that raises it. Afterwards the tests check
 * h.Script.Finished() or that h.Script.Calls() is empty. Each test, and each case of a table,
 * builds a fresh harness, so no state carries between them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "EditHarness.h"
#include "edit/ComboText.h"

namespace {

// Maps a move letter to one of the navigator's four tool buttons. Any letter other than 'F', 'P'
// or 'N' falls to the default, so 'L' and any mistyped letter both click Last.
QToolButton* ButtonFor(DataControl* navigator, char move) {
    switch (move) {
        case 'F':
            return navigator->FirstButton;
        case 'P':
            return navigator->PreviousButton;
        case 'N':
            return navigator->NextButton;
        default:
            return navigator->LastButton;
    }
}

}  // namespace

// Each move shows the row it reaches and its position; at the ends the first or last row stays.
TEST(Navigator, MovesStopAtTheEndsAndTheCaptionFollows) {
    // client is the text ClientEditText should show after the click, and caption the navigator's
    // position text.
    struct Step {
        char move;  // First, Previous, Next, Last
        const char* client;
        const char* caption;
    };
    // The client table opens on row 1, "No Client". The first 'P' tries to go below row 1 and
    // stays there, and the third 'N' tries to go past row 3 and stays on "Bloggs", so both ends
    // are tried before the First and Last jumps.
    const Step steps[] = {
        {'P', "No Client", "Record 1 of 3"}, {'N', "Acme", "Record 2 of 3"},
        {'N', "Bloggs", "Record 3 of 3"},    {'N', "Bloggs", "Record 3 of 3"},
        {'P', "Acme", "Record 2 of 3"},      {'F', "No Client", "Record 1 of 3"},
        {'L', "Bloggs", "Record 3 of 3"},    {'F', "No Client", "Record 1 of 3"},
    };
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    // Each expectation streams the move letter, so a failure names the step that broke.
    for (const Step& step : steps) {
        Click(ButtonFor(w.DataClient, step.move));
        EXPECT_EQ(w.ClientEditText->text(), QLatin1String(step.client)) << step.move;
        EXPECT_EQ(w.DataClient->Caption(), QLatin1String(step.caption)) << step.move;
    }
    // Moves over rows whose text was never edited are expected to raise no scripted box.
    EXPECT_TRUE(h.Script.Calls().empty());
}

// The session tab lists the sessions of the first project, Garden.
TEST(Navigator, TheSessionNavigatorFollowsTheSameRules) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    // elapsed is ETime's hh:mm text. The first session runs 08:00:00 to 08:59:30 and shows
    // "00:59", so the leftover 30 seconds are dropped, not rounded up.
    const struct {
        char move;
        const char* memo;
        const char* caption;
        const char* elapsed;
    } steps[] = {
        {'N', "Planting", "Record 2 of 3", "01:00"}, {'N', "Hedge", "Record 3 of 3", "03:00"},
        {'N', "Hedge", "Record 3 of 3", "03:00"},    {'F', "Digging", "Record 1 of 3", "00:59"},
        {'P', "Digging", "Record 1 of 3", "00:59"},
    };
    for (const auto& step : steps) {
        Click(ButtonFor(w.DataSession, step.move));
        EXPECT_EQ(w.Description->toPlainText(), QLatin1String(step.memo)) << step.move;
        EXPECT_EQ(w.DataSession->Caption(), QLatin1String(step.caption)) << step.move;
        EXPECT_EQ(w.ETime->text(), QLatin1String(step.elapsed)) << step.move;
    }
    // The last step, 'P' on the first row, leaves SessionPosition at 1, so the position counts
    // from 1 as the caption does.
    EXPECT_EQ(h.Form->SessionPosition, 1);
}

// The project navigator's moves show each project's client in ClientDb1; a missing client shows as
// "No Client".
TEST(Navigator, TheProjectTabShowsEachProjectsClient) {
    // Kitchen's ProjClient is set to 999, which names no client of the standard data, so its
    // client box must fall back to "No Client".
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    h.State.CurrentDb->Execute(QStringLiteral("UPDATE Projects SET ProjClient = 999 WHERE ProjectNo = ?1"),
                               {f.Kitchen});
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    // Projects are met in the order Garden, Shed, Kitchen. Each is checked before the Next click,
    // so the last click is made on the last row and checks nothing.
    const char* clients[] = {"Acme", "Bloggs", "No Client"};
    for (const char* client : clients) {
        // The project title is streamed so a failure names the row.
        EXPECT_EQ(ComboText(w.ClientDb1), QLatin1String(client)) << w.ProjectEditText->text().toStdString();
        Click(w.DataProject->NextButton);
    }
}

// Rows stand in the order they were added, whatever their names become.
TEST(Navigator, RowsKeepTheirOrderAcrossRenames) {
    // Next moves to Acme, row 2, before it is renamed.
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    Click(w.DataClient->NextButton);
    w.ClientEditText->setText(QStringLiteral("Zebra"));
    // Yes to the alteration question raised by the move to First writes "Zebra" before the walk
    // starts.
    h.Script.ExpectMsgBox(QStringLiteral("Client has been altered. Save the changes?"),
                          QStringLiteral("Database Alteration"), MsgIcon::None, MsgButtons::YesNo,
                          MsgResult::Yes);
    Click(w.DataClient->FirstButton);
    // Walks three rows from the first. Sorted by name, "Zebra" would come last, so finding it
    // second shows the rows keep their insertion order.
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        seen << w.ClientEditText->text();
        Click(w.DataClient->NextButton);
    }
    EXPECT_EQ(seen, QStringList({"No Client", "Zebra", "Bloggs"}));
}

// storedAfter is the Acme row's stored Client after Enter. failure is queued after the question
// when set. shownAfter, when null, means the box must keep the text exactly as typed.
struct EnterCase {
    const char* typed;
    MsgResult answer;
    const char* storedAfter;
    const char* failure;               // the store's message, or nullptr
    const char* shownAfter = nullptr;  // when not the text as typed
};

// Enter in a name box always asks; Yes writes at once, No leaves the text unsaved; a refused write
// says why and keeps the text.
TEST(Navigator, EnterInANameBoxAsksAndSavesWithoutMoving) {
    // "BLOGGS" is refused because the name check ignores case, and the message names the stored
    // spelling "Bloggs". The long string is 51 characters, one past the limit the message gives.
    const EnterCase cases[] = {
        {"Acme Ltd", MsgResult::Yes, "Acme Ltd", nullptr},
        {"Acme Ltd", MsgResult::No, "Acme", nullptr},
        {"Acme", MsgResult::Yes, "Acme", nullptr},
        {"BLOGGS", MsgResult::Yes, "Acme", "There is already a client with this name: \"Bloggs\"."},
        {"", MsgResult::Yes, "Acme", "A client must have a name."},
        {"123456789012345678901234567890123456789012345678901", MsgResult::Yes, "Acme",
         "A client name can be at most 50 characters long."},
        // The blanks around a name are dropped, so a name of blanks is no name.
        {"  Acme Ltd  ", MsgResult::Yes, "Acme Ltd", nullptr, "Acme Ltd"},
        {"   ", MsgResult::Yes, "Acme", "A client must have a name."},
    };
    for (const EnterCase& c : cases) {
        EditHarness h;
        const EditFixture f = h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        // Every case edits the same row, Acme, reached by one Next from row 1.
        Click(w.DataClient->NextButton);
        w.ClientEditText->setText(QLatin1String(c.typed));
        // The question is queued first and any refusal second, the order in which they are raised
        // by the one Enter.
        h.Script.ExpectMsgBox(QStringLiteral("Enter pressed. Do you wish to save the modified entry?"),
                              QStringLiteral("Data Update"), MsgIcon::None, MsgButtons::YesNo, c.answer);
        if (c.failure != nullptr) {
            h.Script.ExpectMsgBox(QLatin1String(c.failure), QStringLiteral("Data Update"),
                                  MsgIcon::Exclamation, MsgButtons::OK);
        }
        // The Enter comes after both boxes are queued. Each box is answered from the script, so
        // the call returns with the outcome already written.
        PressEnter(w.ClientEditText);
        EXPECT_EQ(h.Column(QStringLiteral("SELECT Client FROM Clients WHERE ClientNo = ?1"), {f.Acme}),
                  QStringList({QLatin1String(c.storedAfter)}))
            << c.typed;
        // A refused name stays on show though it is not stored. For example, after "BLOGGS" the
        // box still reads "BLOGGS" while Acme is stored unchanged. The padded name shows trimmed
        // as "Acme Ltd".
        EXPECT_EQ(w.ClientEditText->text(), QLatin1String(c.shownAfter ? c.shownAfter : c.typed));
        // The caption staying at row 2 shows that Enter saves without moving.
        EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 2 of 3"));
        EXPECT_TRUE(h.Script.Finished());
    }
}

// Enter never renames "No Client", and says so rather than dropping the typed text unseen.
TEST(Navigator, EnterNeverRenamesNoClientAndSaysSo) {
    // "No Client" is row 1 and current when the form opens, so no move is needed before typing.
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    w.ClientEditText->setText(QStringLiteral("Nobody"));
    h.Script.ExpectMsgBox(QStringLiteral("Enter pressed. Do you wish to save the modified entry?"),
                          QStringLiteral("Data Update"), MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
    // This box comes only after Yes to the save question.
    h.Script.ExpectMsgBox(
        QStringLiteral(
            "\"No Client\" keeps its name: it holds the projects that have no client of their own."),
        QStringLiteral("Data Update"), MsgIcon::Exclamation, MsgButtons::OK);
    PressEnter(w.ClientEditText);
    EXPECT_EQ(h.Column(QStringLiteral("SELECT Client FROM Clients WHERE ClientNo = ?1"), {f.NoClient}),
              QStringList({"No Client"}));
    // Unlike a refused name on another row, the typed "Nobody" does not stay: the box shows the
    // stored name again.
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("No Client"));
}

// A title typed into an empty project table has no row to go to: Enter and Yes say so, the text
// stays, and Add Record offers it as the new project's title.
TEST(Navigator, EnterInAnEmptyProjectTableSaysThereIsNoRecordAndAddOffersTheText) {
    EditHarness h;
    h.UseStandardDatabase();
    // With every project deleted, the project navigator opens with no row current.
    h.State.CurrentDb->Execute(QStringLiteral("DELETE FROM Projects"));
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    w.ProjectEditText->setText(QStringLiteral("Orchard"));
    h.Script.ExpectMsgBox(QStringLiteral("Enter pressed. Do you wish to save the modified entry?"),
                          QStringLiteral("Data Update"), MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
    h.Script.ExpectMsgBox(QStringLiteral("The project table has no record to save this title in. Click Add "
                                         "Record to add it as a new project."),
                          QStringLiteral("Data Update"), MsgIcon::Exclamation, MsgButtons::OK);
    // Yes is answered, but nothing can be written, as the count of 0 below checks.
    PressEnter(w.ProjectEditText);
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Orchard"));
    EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Projects")), 0);
    // The third argument is the answer and the fourth the text the prompt is expected to come
    // pre-filled with, so the kept "Orchard" is offered and then accepted.
    h.Script.ExpectInputBox(QStringLiteral("Enter Project Title"),
                            QStringLiteral("Add New Project to Database"), QStringLiteral("Orchard"),
                            QStringLiteral("Orchard"));
    Click(w.AddNewRecord[1]);
    EXPECT_EQ(h.Column(QStringLiteral("SELECT ProjTitle FROM Projects")), QStringList({"Orchard"}));
    // The added project becomes the only row and is current.
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 1"));
}

// Renaming Garden, the listed project, changes its entry in place: the list keeps its order and
// its current text follows the new title.
TEST(Navigator, EnterInTheProjectBoxSavesTheTitleAndTheSessionListFollows) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(2);
    w.ProjectEditText->setText(QStringLiteral("Orchard"));
    h.Script.ExpectMsgBox(QStringLiteral("Enter pressed. Do you wish to save the modified entry?"),
                          QStringLiteral("Data Update"), MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
    PressEnter(w.ProjectEditText);
    EXPECT_EQ(h.Column(QStringLiteral("SELECT ProjTitle FROM Projects WHERE ProjectNo = ?1"), {f.Garden}),
              QStringList({"Orchard"}));
    EXPECT_EQ(Entries(w.SessionProjectList), QStringList({"Orchard", "Shed", "Kitchen"}));
    EXPECT_EQ(w.SessionProjectList->currentText(), QStringLiteral("Orchard"));
}

// The window is activated so that the focus changes below take effect.
TEST(Navigator, ANameBoxSelectsItsWholeTextWhenItGetsTheFocus) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    w.activateWindow();
    for (const int tab : {1, 2}) {
        h.ChooseTab(tab);
        QLineEdit* box = tab == 1 ? w.ClientEditText : w.ProjectEditText;
        // The focus is first put on the tab's SSCommand1 button (index tab - 1), so the box really
        // gains the focus after its selection is cleared.
        w.SSCommand1[static_cast<std::size_t>(tab - 1)]->setFocus();
        box->deselect();
        // The event is sent straight to the box. processEvents then lets anything the focus-in set
        // going in the event loop finish before the selection is read.
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);  // a click selects nothing by itself
        QApplication::sendEvent(box, &focus);
        QApplication::processEvents();
        EXPECT_EQ(box->selectedText(), box->text()) << tab;
        // Without this check, an empty box would pass the equality above with nothing selected.
        EXPECT_FALSE(box->text().isEmpty());
    }
}

// Escape or the close box on "... has been altered. Save the changes?" chooses neither Yes nor No: the
// move, the new record or the closing does not happen, and the typed text stays on its row unsaved.
TEST(Navigator, EscapeOnTheAlterationQuestionKeepsTheTypedTextAndStays) {
    // Two tabs times three causes gives six runs, each on a fresh harness.
    enum class Cause { Move, Add, Close };
    for (const int tab : {1, 2}) {
        for (const Cause cause : {Cause::Move, Cause::Add, Cause::Close}) {
            EditHarness h;
            h.UseStandardDatabase();
            editForm& w = h.OpenForm();
            h.ChooseTab(tab);
            const bool client = tab == 1;
            DataControl* navigator = client ? w.DataClient : w.DataProject;
            QLineEdit* box = client ? w.ClientEditText : w.ProjectEditText;
            // Names are read ordered by key, so before and after compare row for row.
            const QString names = client
                                      ? QStringLiteral("SELECT Client FROM Clients ORDER BY ClientNo")
                                      : QStringLiteral("SELECT ProjTitle FROM Projects ORDER BY ProjectNo");
            const QStringList before = h.Column(names);
            // The edit is made on row 2, so a move back to row 1 can be told apart from staying.
            Click(navigator->NextButton);
            box->setText(QStringLiteral("Typed over"));
            // The Cancel answer stands for Escape or the close box.
            h.Script.ExpectMsgBox(
                client ? QStringLiteral("Client has been altered. Save the changes?")
                       : QStringLiteral("Project Title has been altered. Save the changes?"),
                QStringLiteral("Database Alteration"), MsgIcon::None, MsgButtons::YesNo, MsgResult::Cancel);
            switch (cause) {
                case Cause::Move:
                    Click(navigator->NextButton);
                    break;
                case Cause::Add:
                    Click(w.AddNewRecord[client ? 0 : 1]);  // no prompt for a new name follows
                    break;
                case Cause::Close:
                    w.close();
                    break;
            }
            // The cause is written as its enum position: 0 Move, 1 Add, 2 Close.
            const std::string where =
                "tab " + std::to_string(tab) + ", cause " + std::to_string(static_cast<int>(cause));
            EXPECT_TRUE(h.Script.Finished()) << where;
            // For the Close cause, this shows that close() was turned down.
            EXPECT_TRUE(w.isVisible()) << where;
            EXPECT_EQ(box->text(), QStringLiteral("Typed over")) << where;
            EXPECT_EQ(navigator->Caption(), QStringLiteral("Record 2 of 3")) << where;
            EXPECT_EQ(h.Column(names), before) << where;
            // The question comes again on the next move, and No then drops the text as before.
            h.Script.ExpectMsgBox(
                client ? QStringLiteral("Client has been altered. Save the changes?")
                       : QStringLiteral("Project Title has been altered. Save the changes?"),
                QStringLiteral("Database Alteration"), MsgIcon::None, MsgButtons::YesNo, MsgResult::No);
            // Previous gets No, so the move now happens and the typed text is dropped unwritten.
            Click(navigator->PreviousButton);
            EXPECT_EQ(navigator->Caption(), QStringLiteral("Record 1 of 3")) << where;
            EXPECT_EQ(h.Column(names), before) << where;
        }
    }
}
