/*
 * Tests the main form's session tab: choosing a project lists its sessions by log-on time, and the
 * list query uses an index. It also covers deleting a session after a Yes/No confirmation, and how
 * unusual stored rows are shown and guarded. UseLongList inserts rows in the reverse of log-on
 * order, so a correctly ordered list shows sorting rather than insertion order. Expected message
 * boxes are queued on the harness script before the click that raises them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "EditHarness.h"
#include "FixtureBuilder.h"
#include "db/Catalogue.h"
#include "db/Dynaset.h"

namespace {

const QString SureToDelete = QStringLiteral("Are you sure you want to delete this session?");
const QString DeleteSession = QStringLiteral("Delete Session");

// One project, "Long", with six sessions a day apart, stored out of log-on order; memos "S1".."S6"
// in log-on order.
qint64 UseLongList(EditHarness& h, int sessions = 6) {
    const QString path = h.Path(QStringLiteral("long.mdb"));
    qint64 project = 0;
    {
        FixtureBuilder fixture(path);
        const qint64 client = fixture.AddClient(QStringLiteral("No Client"));
        project = fixture.AddProject(QStringLiteral("Long"), client);
        // Counting down inserts S6 first. Session i starts on i January 2026 at 09:00 and lasts i
        // hours.
        for (int i = sessions; i >= 1; --i) {
            const DateTime on = DateTime::FromParts(2026, 1, i, 9, 0, 0);
            fixture.AddSession(project, on, on + 3600 * i, QStringLiteral("S%1").arg(i));
        }
        fixture.Close();
    }
    h.Open(path);
    return project;
}

// Queues the delete confirmation together with the answer to give, Yes by default.
void ExpectSure(EditHarness& h, MsgResult answer = MsgResult::Yes) {
    h.Script.ExpectMsgBox(SureToDelete, DeleteSession, MsgIcon::Exclamation, MsgButtons::YesNo, answer);
}

}  // namespace

TEST(SessionTab, ChoosingAProjectListsItsSessionsInLogOnOrder) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    Pick(w.SessionProjectList, QStringLiteral("Kitchen"));
    // Kitchen has no sessions, so the caption reads No Sessions and the fields are blank.
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("No Sessions"));
    EXPECT_EQ(w.ETime->text(), QString());
    EXPECT_EQ(w.Description->toPlainText(), QString());
    Pick(w.SessionProjectList, QStringLiteral("Garden"));
    QList<qint64> order;
    // Bookmarks collected while stepping through the list must come out as the first, second and
    // third Garden sessions.
    for (int i = 0; i < 3; ++i) {
        order << w.SessionEditRS->GetBookmark();
        Click(w.DataSession->NextButton);
    }
    EXPECT_EQ(order, QList<qint64>({f.GardenFirst, f.GardenSecond, f.GardenThird}));
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 3 of 3"));
    Pick(w.SessionProjectList, QStringLiteral("Shed"));
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 1 of 1"));
    // Shed's single session lasts 90 minutes.
    EXPECT_EQ(w.ETime->text(), QStringLiteral("01:30"));
    EXPECT_EQ(h.Form->SessionPosition, 1);
}

// The session list's query is answered from the byProject index, not by a scan of every session.
TEST(SessionTab, TheSessionQueryUsesTheProjectIndex) {
    EditHarness h;
    h.UseStandardDatabase();
    QStringList plan;
    // EXPLAIN QUERY PLAN returns one row per plan step, and column 3 holds that step's text.
    // Parameter 1 is bound so the statement can be stepped.
    Statement st = h.State.CurrentDb->SharedConnection()->Prepare(QStringLiteral("EXPLAIN QUERY PLAN ") +
                                                                  Catalogue::ProjectSessionsQuery());
    st.Bind(1, Value(1));
    while (st.Step()) {
        plan << st.Text(3);
    }
    ASSERT_FALSE(plan.isEmpty());
    // Only the first plan step is checked for the index.
    EXPECT_TRUE(plan.front().contains(QStringLiteral("USING INDEX byProject")))
        << plan.join(u'|').toStdString();
}

// After deleting the first session the next is current, after any other the one before it.
TEST(SessionTab, DeletingASessionShowsItsNeighbour) {
    // Positions 1, 3 and 6 delete the first, a middle and the last of S1 to S6. Deleting the first
    // makes its successor S2 record 1; otherwise the predecessor becomes current.
    const struct {
        int position;
        const char* current;
        const char* caption;
    } cases[] = {
        {1, "S2", "Record 1 of 5"},
        {3, "S2", "Record 2 of 5"},
        {6, "S5", "Record 5 of 5"},
    };
    for (const auto& c : cases) {
        EditHarness h;
        const qint64 project = UseLongList(h);
        editForm& w = h.OpenForm();
        h.ChooseTab(3);
        for (int i = 1; i < c.position; ++i) {
            Click(w.DataSession->NextButton);
        }
        const QString deleted = w.Description->toPlainText();
        ExpectSure(h);
        Click(w.sscomDelete);
        EXPECT_EQ(w.Description->toPlainText(), QLatin1String(c.current)) << c.position;
        EXPECT_EQ(w.DataSession->Caption(), QLatin1String(c.caption)) << c.position;
        // SessionPosition must equal the record number in the caption, read as the caption's
        // second word.
        EXPECT_EQ(h.Form->SessionPosition, QString::fromLatin1(c.caption).section(u' ', 1, 1).toInt());
        EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Sessions WHERE SessProj = ?1"), {project}),
                  5);
        // The memo of the deleted session no longer exists anywhere in Sessions.
        EXPECT_TRUE(
            h.Column(QStringLiteral("SELECT SessionNo FROM Sessions WHERE Memo = ?1"), {deleted}).isEmpty());
        // Deleting must not leave edit events suppressed.
        EXPECT_FALSE(h.Form->SuppressEditEvents);
    }
}

TEST(SessionTab, DeletingTheOnlySessionEmptiesTheList) {
    EditHarness h;
    UseLongList(h, 1);
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    ExpectSure(h);
    Click(w.sscomDelete);
    // The emptied list's caption is No Records, and the fields are reset.
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("No Records"));
    EXPECT_EQ(w.ETime->text(), QStringLiteral("00:00"));
    EXPECT_EQ(w.DateOn->text(), QString());
    EXPECT_EQ(h.Form->SessionPosition, 0);
    // Nothing is left: both buttons do nothing.
    Click(w.sscomDelete);
    Click(w.sscomEdit);
    // The confirmation was used and nothing further was queued.
    EXPECT_TRUE(h.Script.Finished());
}

TEST(SessionTab, AnsweringNoDeletesNothing) {
    EditHarness h;
    UseLongList(h);
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    ExpectSure(h, MsgResult::No);
    Click(w.sscomDelete);
    EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Sessions")), 6);
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 1 of 6"));
}

// A session deleted behind the window's back is not replaced by another: the message, nothing
// deleted, the list read again.
TEST(SessionTab, ASessionAlreadyGoneIsToldAndNothingElseIsDeleted) {
    EditHarness h;
    UseLongList(h);
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    Click(w.DataSession->NextButton);
    // Deletes the current, second session directly in the database, so the form still lists it.
    h.State.CurrentDb->Execute(QStringLiteral("DELETE FROM Sessions WHERE SessionNo = ?1"),
                               {w.SessionEditRS->GetBookmark()});
    ExpectSure(h);
    h.Script.ExpectMsgBox(QStringLiteral("Unable to delete session"), DeleteSession, MsgIcon::Exclamation,
                          MsgButtons::OK);
    Click(w.sscomDelete);
    // Five rows remain: the vanished row was not made up for by deleting another session.
    EXPECT_EQ(h.Number(QStringLiteral("SELECT count(*) FROM Sessions")), 5);
    // A RecordCount of 5 shows that the list was read again.
    EXPECT_EQ(w.DataSession->RecordCount(), 5);
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 1 of 5"));
    EXPECT_FALSE(h.Form->SuppressEditEvents);
}

// Rows the store holds but the logging never writes: no log-off time, a log-off before the log-on.
TEST(SessionTab, UnfinishedAndBackwardSessionsAreShownAsTheyAre) {
    EditHarness h;
    const QString path = h.Path(QStringLiteral("odd.mdb"));
    {
        FixtureBuilder fixture(path);
        const qint64 client = fixture.AddClient(QStringLiteral("No Client"));
        const qint64 project = fixture.AddProject(QStringLiteral("Odd"), client);
        fixture.AddSession(project, DateTime::FromParts(2026, 1, 1, 9, 0, 0), std::nullopt,
                           QStringLiteral("open"));
        fixture.AddSession(project, DateTime::FromParts(2026, 1, 2, 9, 0, 0),
                           DateTime::FromParts(2026, 1, 2, 7, 30, 0), QStringLiteral("backward"));
        fixture.Close();
    }
    h.Open(path);
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    // The open session shows a blank log-off and 00:00; the backward one, 09:00 to 07:30, shows
    // -01:30.
    EXPECT_EQ(w.DateOff->text(), QString());
    EXPECT_EQ(w.ETime->text(), QStringLiteral("00:00"));
    Click(w.DataSession->NextButton);
    EXPECT_EQ(w.ETime->text(), QStringLiteral("-01:30"));
}

TEST(SessionTab, TheRunningSessionIsNeverEdited) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    // Set after the form has opened, so the check has to happen when Edit is clicked.
    h.State.IsLogging = true;
    h.Script.ExpectMsgBox(QStringLiteral("Cannot edit database while logging a session"),
                          QStringLiteral("Edit Database"), MsgIcon::Exclamation, MsgButtons::OK);
    Click(w.sscomEdit);
    EXPECT_FALSE(h.Form->SessionEditShown);
}
