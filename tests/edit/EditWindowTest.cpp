/*
 * Tests what the edit window shows when it opens and how it behaves afterwards. They cover which
 * controls and labels each of its three tabs shows, how its record navigators keep their places,
 * and how every way of closing hands control back to the main window. They also check record
 * counts on a large table. Each test builds its own harness and database. h.Main.Calls records, in
 * order, what the window asked of the main window, and h.Script records the message boxes.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "EditHarness.h"
#include "FixtureBuilder.h"
#include "RealWindows.h"
#include "core/DateFormat.h"
#include "db/Dynaset.h"
#include "edit/ComboText.h"

namespace {

QStringList LabelTexts(const editForm& w) {
    // The five shared labels, whose texts change with the tab.
    return {w.Text1->text(), w.Text2->text(), w.Text3->text(), w.Text4->text(), w.Text5->text()};
}

}  // namespace

TEST(EditWindow, OpensOnTheClientTabWithTheFirstRowOfEachTable) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan Edit"));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    ASSERT_EQ(w.TabStrip1->count(), 3);
    // For each tab: its text with mnemonic, the key kept as tab data, and its tooltip.
    const char* tabs[][3] = {{"&Client Table", "Client", "Edit Client Table"},
                             {"&Project Table", "Project", "Edit Project Table"},
                             {"&Session Table", "Session", "Edit Session Table"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.TabStrip1->tabText(i), QLatin1String(tabs[i][0]));
        EXPECT_EQ(w.TabStrip1->tabData(i).toString(), QLatin1String(tabs[i][1]));
        EXPECT_EQ(w.TabStrip1->tabToolTip(i), QLatin1String(tabs[i][2]));
    }
    EXPECT_EQ(w.TabStrip1->currentIndex(), 0);
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("No Client"));
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 1 of 3"));
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Garden"));
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 1 of 3"));
    // The client combo on the project tab shows the client of Garden, the first project, which is
    // Acme.
    EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("Acme"));
    EXPECT_EQ(Entries(w.ClientDb1), QStringList({"No Client", "Acme", "Bloggs"}));
    EXPECT_EQ(Entries(w.SessionProjectList), QStringList({"Garden", "Shed", "Kitchen"}));
    EXPECT_EQ(w.SessionProjectList->currentText(), QStringLiteral("Garden"));
    // The first project's sessions, in log-on order although stored out of it.
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 1 of 3"));
    // GardenFirst (10 February) was stored after GardenThird, yet it is shown first.
    EXPECT_EQ(w.SessionEditRS->GetBookmark(), f.GardenFirst);
    EXPECT_EQ(w.DateOn->text(), DateTimeWithSecondsText(DateTime::FromParts(2026, 2, 10, 8, 0, 0)));
    EXPECT_EQ(w.Description->toPlainText(), QStringLiteral("Digging"));
    // 8:00:00 to 8:59:30 is 59 minutes 30 seconds, shown as 00:59: the seconds are dropped, not
    // rounded.
    EXPECT_EQ(w.ETime->text(), QStringLiteral("00:59"));
    EXPECT_EQ(LabelTexts(w), QStringList({"", "Client", "", "", ""}));
    // The form's flags and its 1-based positions are all at their start values.
    EXPECT_FALSE(h.Form->SuppressEditEvents);
    EXPECT_FALSE(h.Form->SessionEditShown);
    EXPECT_EQ(h.Form->ClientPosition, 1);
    EXPECT_EQ(h.Form->ProjectPosition, 1);
    EXPECT_EQ(h.Form->SessionPosition, 1);
    // Opening hides the main window and does nothing else to it, and no message box is raised.
    EXPECT_EQ(h.Main.Calls, QStringList({"Hide"}));
    EXPECT_TRUE(h.Script.Calls().empty());
}

TEST(EditWindow, OpeningWithoutProjectsShowsNoRecordsAndNoProject) {
    EditHarness h;
    const QString path = h.Path(QStringLiteral("empty.mdb"));
    {
        FixtureBuilder fixture(path);
        // Only No Client exists, so the project and session tables are empty.
        fixture.AddClient(QStringLiteral("No Client"));
        fixture.Close();
    }
    h.Open(path);
    editForm& w = h.OpenForm();
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("No Records"));
    EXPECT_EQ(ComboText(w.ClientDb1), QStringLiteral("No Project"));
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("No Records"));
    // With no session, the elapsed time reads zero rather than blank.
    EXPECT_EQ(w.ETime->text(), QStringLiteral("00:00"));
    EXPECT_EQ(w.ProjectEditText->text(), QString());
}

TEST(EditWindow, AMissingNoClientIsAddedWhenTheWindowOpens) {
    EditHarness h;
    const QString path = h.Path(QStringLiteral("lost.mdb"));
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("Acme"));
        fixture.Close();
    }
    h.Open(path);
    editForm& w = h.OpenForm();
    // No Client is added after the existing Acme, which makes two rows.
    EXPECT_EQ(Entries(w.ClientDb1), QStringList({"Acme", "No Client"}));
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 1 of 2"));
}

TEST(EditWindow, EachTabShowsItsOwnControlsAndLabels) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    struct Tab {
        std::vector<QWidget*> shown;
        QStringList labels;
    };
    // For each tab: the controls it shows and its five label texts. Every other control in all
    // must be hidden.
    const Tab tabs[] = {
        {{w.ClientEditText, w.DataClient, w.AddNewRecord[0], w.DeleteCurrentRecord[0], w.SSCommand1[0]},
         {"", "Client", "", "", ""}},
        {{w.ClientDb1, w.ProjectEditText, w.DataProject, w.AddNewRecord[1], w.DeleteCurrentRecord[1],
          w.SSCommand1[1]},
         {"Client", "Project", "", "", ""}},
        {{w.SessionProjectList, w.DateOn, w.DateOff, w.Description, w.DataSession, w.sscomDelete, w.sscomEdit,
          w.SSCommand1[2], w.ETime, w.ETimeLbl},
         {"Project", "Date On", "Description", "", "Off"}},
    };
    const std::vector<QWidget*> all = {w.ClientEditText,  w.DataClient,
                                       w.AddNewRecord[0], w.DeleteCurrentRecord[0],
                                       w.SSCommand1[0],   w.ClientDb1,
                                       w.ProjectEditText, w.DataProject,
                                       w.AddNewRecord[1], w.DeleteCurrentRecord[1],
                                       w.SSCommand1[1],   w.SessionProjectList,
                                       w.DateOn,          w.DateOff,
                                       w.Description,     w.DataSession,
                                       w.sscomDelete,     w.sscomEdit,
                                       w.SSCommand1[2],   w.ETime,
                                       w.ETimeLbl};
    // The order starts away from the client tab, returns to tab 3 from tab 1, and visits every
    // tab, so anything an earlier tab left visible would show.
    for (int tab : {2, 3, 1, 3}) {
        h.ChooseTab(tab);
        const Tab& want = tabs[tab - 1];
        for (QWidget* control : all) {
            const bool expected =
                std::find(want.shown.begin(), want.shown.end(), control) != want.shown.end();
            EXPECT_EQ(control->isVisible(), expected)
                << "tab " << tab << " " << control->objectName().toStdString();
        }
        EXPECT_EQ(LabelTexts(w), want.labels) << "tab " << tab;
    }
    EXPECT_EQ(w.SSCommand1[0]->text(), QStringLiteral("E&xit Editing"));
    EXPECT_EQ(w.SSCommand1[1]->text(), QStringLiteral("E&xit Editing"));
    EXPECT_EQ(w.ETimeLbl->text(), QStringLiteral("Elapsed Time"));
    // The session tab's dates and description are display only.
    EXPECT_TRUE(w.DateOn->isReadOnly() && w.DateOff->isReadOnly() && w.Description->isReadOnly());
}

TEST(EditWindow, SwitchingTabsKeepsEveryNavigatorWhereItWas) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    // Each navigator is moved on its own tab: the client to Bloggs, the project to Shed, and the
    // session to its second row.
    Click(w.DataClient->LastButton);
    h.ChooseTab(2);
    Click(w.DataProject->NextButton);
    h.ChooseTab(3);
    Click(w.DataSession->NextButton);
    h.ChooseTab(1);
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Bloggs"));
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 3 of 3"));
    h.ChooseTab(3);
    // The second session in log-on order is Planting (15 February), not the session stored second.
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 2 of 3"));
    EXPECT_EQ(w.Description->toPlainText(), QStringLiteral("Planting"));
    h.ChooseTab(2);
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Shed"));
    EXPECT_EQ(w.DataProject->Caption(), QStringLiteral("Record 2 of 3"));
    // Positions count from 1 and follow the navigators.
    EXPECT_EQ(h.Form->ClientPosition, 3);
    EXPECT_EQ(h.Form->ProjectPosition, 2);
    EXPECT_EQ(h.Form->SessionPosition, 2);
}

TEST(EditWindow, EveryWayOfClosingRefillsTheProjectListOnceAndShowsTheMainWindow) {
    enum class Way { Button, EnterOnButton, CloseBox };
    // Three ways times three tabs, each run with a fresh harness, so Main.Calls starts with only
    // the opening Hide.
    for (const Way way : {Way::Button, Way::EnterOnButton, Way::CloseBox}) {
        for (const int tab : {1, 2, 3}) {
            EditHarness h;
            h.UseStandardDatabase();
            editForm& w = h.OpenForm();
            h.ChooseTab(tab);
            // The exit buttons are indexed from 0, one per tab.
            QPushButton* exit = w.SSCommand1[static_cast<std::size_t>(tab - 1)];
            if (way == Way::Button) {
                Click(exit);
            } else if (way == Way::EnterOnButton) {
                PressEnter(exit);
            } else {
                w.close();
            }
            EXPECT_FALSE(w.isVisible());
            // Whichever way is used, the project list is refilled exactly once, between hiding and
            // showing the main window.
            EXPECT_EQ(h.Main.Calls, QStringList({"Hide", "UpdateProjectList", "Show"}));
            // The session recordset is released on close.
            EXPECT_EQ(w.SessionEditRS, nullptr);
        }
    }
}

TEST(EditWindow, ClosingWhileASessionIsLoggingLeavesTheProjectListAlone) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    // With a session logging, the refill is skipped and only Show follows.
    h.State.IsLogging = true;
    Click(w.SSCommand1[0]);
    EXPECT_EQ(h.Main.Calls, QStringList({"Hide", "Show"}));
}

// While the edit window is open it is the one window on screen (the main window is hidden); its
// closing leaves the program running.
TEST(EditWindow, ClosingTheEditWindowNeverEndsTheProgram) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    // The main window is hidden, so the edit window is the only visible one.
    ASSERT_EQ(VisibleWindows(), QList<QWidget*>{&w});
    EXPECT_FALSE(ProgramEndsAfter([&] { w.close(); }));
    EXPECT_FALSE(w.isVisible());
}

// A question answered on the session tab does not send the window back to the client tab: only
// the window's own activation (its first showing, the session editor's return) does that.
TEST(EditWindow, MessageBoxesDoNotResetTheTabs) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    // Answering No keeps the session.
    h.Script.ExpectMsgBox(QStringLiteral("Are you sure you want to delete this session?"),
                          QStringLiteral("Delete Session"), MsgIcon::Exclamation, MsgButtons::YesNo,
                          MsgResult::No);
    Click(w.sscomDelete);
    // A WindowActivate is sent by hand, as when the window regains focus after the box; it must
    // not reset the tab.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    // Index 2 is still the session tab.
    EXPECT_EQ(w.TabStrip1->currentIndex(), 2);
    EXPECT_TRUE(w.sscomDelete->isVisible());
}

TEST(EditWindow, TheCaptionCountsTablesBeyondSixteenBits) {
    EditHarness h;
    const QString path = h.Path(QStringLiteral("many.mdb"));
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("No Client"));
        // A recursive query inserts Client 1 to Client 40000 in one statement, which makes 40001
        // rows with No Client.
        fixture.Db().Execute(QStringLiteral(
            "INSERT INTO Clients (Client) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
            "WHERE i < 40000) SELECT 'Client ' || i FROM n"));
        fixture.Close();
    }
    h.Open(path);
    editForm& w = h.OpenForm();
    // 40001 is above 32767, the largest signed 16-bit value, so a 16-bit count would wrap.
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 1 of 40001"));
    Click(w.DataClient->LastButton);
    EXPECT_EQ(w.DataClient->Caption(), QStringLiteral("Record 40001 of 40001"));
    // The last row is the last one inserted, Client 40000.
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Client 40000"));
}
