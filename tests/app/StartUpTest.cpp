/*
 * Drives the main window's start-up through MainWindowHarness and checks what it leaves behind:
 * the shared state, the stored settings, the window title and which controls are enabled. Each
 * test writes settings or makes a database first, then calls Load or LoadWith and reads back
 * h.State, frmMain's widgets and the settings. The harness's scripted dialogs say which message
 * boxes must appear, and an empty call list shows that none did. The timer test steps a settable
 * clock and calls the tick handler by hand. The splash test hands a splash window to the main
 * window before loading.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include "MainWindowHarness.h"
#include "app/PanelLabel.h"
#include "app/SettingNames.h"
#include "app/frmSplash.h"
#include "core/DateFormat.h"

namespace S = SettingNames;

// With an empty settings store, Load writes the no-database text back as the remembered database,
// and every layout value takes the default checked below.
TEST(StartUp, FirstRunWithNoSettingsStartsWithoutADatabaseAndTheDefaults) {
    MainWindowHarness h;
    EXPECT_EQ(h.Main().windowTitle(), QStringLiteral("Horolan"));  // until the start-up sets it
    frmMain& w = h.Load();

    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), QStringLiteral("No current database"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: No Current Project"));
    EXPECT_EQ(w.DataBaseFile->text(), QStringLiteral("No current database"));
    EXPECT_FALSE(h.State.DatabaseOpen);
    EXPECT_EQ(h.State.CurrentDatabase, QStringLiteral("No current database"));
    EXPECT_FALSE(h.State.StartingUp);
    EXPECT_FALSE(h.State.IsLogging);
    EXPECT_EQ(h.State.ReportStartDate.SerialDay(), -657434);

    EXPECT_EQ(h.State.LeftMargin, 1440);
    EXPECT_EQ(h.State.RightMargin, 1440);
    EXPECT_EQ(h.State.TopMargin, 1440);
    EXPECT_EQ(h.State.BottomMargin, 1440);
    EXPECT_EQ(h.State.TimeColumn, 6500);
    EXPECT_EQ(h.State.DescriptionLines, 5);
    EXPECT_EQ(h.State.ReportFontName, QStringLiteral("Arial"));
    EXPECT_EQ(h.State.ReportFontSize, 10);
    EXPECT_FLOAT_EQ(h.State.SavedZoom, 0.5f);
    EXPECT_EQ(h.State.MarginUnits, 0);

    // The no-database state: no log-in, no database buttons, nothing to type into.
    EXPECT_FALSE(w.comLogIn->isEnabled());
    EXPECT_FALSE(w.dbEdit->isEnabled());
    EXPECT_FALSE(w.dbCopy->isEnabled());
    EXPECT_FALSE(w.dbReport->isEnabled());
    // Open and New stay on because they need no open database; the three buttons above do.
    EXPECT_TRUE(w.dbOpen->isEnabled());
    EXPECT_TRUE(w.dbNew->isEnabled());
    EXPECT_TRUE(w.mnuFileCopy->isEnabled());  // the menu entries stay available
    EXPECT_TRUE(w.SessionDescription->isReadOnly());
    EXPECT_TRUE(w.DateOn->text().isEmpty());
}

// A remembered path to a file that no longer exists is reported once with the scripted message,
// and the no-database text replaces it in the settings so that the next start tries nothing.
TEST(StartUp, ARememberedDatabaseThatWasDeletedIsForgotten) {
    MainWindowHarness first;
    const QString gone = first.Path(QStringLiteral("gone.mdb"));
    // The box is scripted before LoadWith because it appears during the start-up; its text is the
    // missing path, a newline and the reason.
    first.Script.ExpectMsgBox(
        QStringLiteral("Can't open ") + gone + QStringLiteral("\nThere is no file of that name."),
        QStringLiteral("Database Error"), MsgIcon::Exclamation, MsgButtons::OK);
    frmMain& w = first.LoadWith(gone);

    EXPECT_FALSE(first.State.DatabaseOpen);
    EXPECT_EQ(first.State.CurrentDatabase, QStringLiteral("No current database"));
    EXPECT_EQ(w.DataBaseFile->text(), QStringLiteral("No current database"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: No Current Project"));
    EXPECT_FALSE(w.comLogIn->isEnabled());
    EXPECT_EQ(first.Setting(S::StartUp, S::CurrentDatabase), QStringLiteral("No current database"));
    w.close();

    // The next run starts with the settings the first one left, and tries nothing: no message.
    MainWindowHarness next;
    // Only the one setting the first run left is copied into a fresh harness, standing for the
    // next launch reading the same store.
    next.Settings.Write(S::StartUp, S::CurrentDatabase, first.Setting(S::StartUp, S::CurrentDatabase));
    next.Load();
    EXPECT_FALSE(next.State.DatabaseOpen);
    // An empty call list proves no message box came up, so the no-database text was not taken as a
    // path to open.
    EXPECT_TRUE(next.Script.Calls().empty());
}

// The standard database lists Garden and Shed; with Shed remembered and logging off, the title
// adds "(not logging)" to the project name and the client box shows Shed's client, Bloggs.
TEST(StartUp, TheRememberedProjectIsShownWithItsClient) {
    MainWindowHarness h;
    const StandardDatabase db = MakeStandardDatabase(h.Path(QStringLiteral("work.mdb")));
    h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Shed"));
    h.Settings.Write(S::Operation, S::Logging, QStringLiteral("False"));
    frmMain& w = h.LoadWith(h.Path(QStringLiteral("work.mdb")));

    EXPECT_TRUE(h.State.DatabaseOpen);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed (not logging)"));
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Shed"));
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Bloggs"));
    EXPECT_EQ(h.State.LogProjectNo, db.Shed);
    EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
    EXPECT_EQ(w.DataBaseFile->text(), h.Path(QStringLiteral("work.mdb")));
    EXPECT_EQ(w.DateOn->text(), QStringLiteral("Click Log In"));
    EXPECT_TRUE(w.comLogIn->isEnabled());
    EXPECT_TRUE(w.dbEdit->isEnabled() && w.dbCopy->isEnabled() && w.dbReport->isEnabled());
    EXPECT_TRUE(w.SessionDescription->isReadOnly());
    EXPECT_FALSE(h.State.IsLogging);
}

// A remembered project that no longer exists gives the list's choice. (A session left logging is
// looked at all the same: see the logging tests.)
TEST(StartUp, AProjectThatNoLongerExistsGivesTheListsChoice) {
    // The remembered name "Demolished" matches no listed project, so the box keeps its first
    // entry, Garden, with its client Acme.
    MainWindowHarness h;
    const StandardDatabase db = MakeStandardDatabase(h.Path(QStringLiteral("work.mdb")));
    h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Demolished"));
    h.Settings.Write(S::Operation, S::Logging, QStringLiteral("False"));
    // A stored session number with Logging set to False resumes nothing, so no message is
    // expected.
    h.Settings.Write(S::Operation, S::Session, QStringLiteral("1"));
    frmMain& w = h.LoadWith(h.Path(QStringLiteral("work.mdb")));

    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Acme"));
    EXPECT_EQ(h.State.LogProjectNo, db.Garden);
    // Unlike the remembered-project case, this title ends in a space; the test pins that exact
    // text.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden (not logging) "));
    EXPECT_FALSE(h.State.IsLogging);
    EXPECT_TRUE(h.Script.Calls().empty());
    // Choosing a project during the start-up writes no setting.
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QStringLiteral("Demolished"));
}

// Each value is read on its own: 720, 567, 3, 12 and 0.75 are taken, while "wide", the empty
// column place, "99999" and "inches" leave the defaults checked below.
TEST(StartUp, LayoutSettingsAreReadAndTextThatIsNotANumberReadsAsTheDefault) {
    MainWindowHarness h;
    // Written under the spelling the project-list refill uses: the same section.
    h.Settings.Write(QStringLiteral("Start UP"), S::LeftMargin, QStringLiteral("720"));
    h.Settings.Write(S::StartUp, S::RightMargin, QStringLiteral("wide"));
    h.Settings.Write(S::StartUp, S::TopMargin, QStringLiteral("99999"));
    h.Settings.Write(S::StartUp, S::BottomMargin, QStringLiteral("567"));
    h.Settings.Write(S::StartUp, S::ColumnPlace, QString());
    h.Settings.Write(S::StartUp, S::MemoBox, QStringLiteral("3"));
    h.Settings.Write(S::StartUp, S::Units, QStringLiteral("inches"));
    h.Settings.Write(S::StartUp, S::FontSize, QStringLiteral("12"));
    h.Settings.Write(S::StartUp, S::FontName, QStringLiteral("Courier New"));
    h.Settings.Write(S::StartUp, S::Zoom, QStringLiteral("0.75"));
    // The text "perhaps" is not read as true, so the start-up does not resume logging.
    h.Settings.Write(S::Operation, S::Logging, QStringLiteral("perhaps"));
    h.Load();

    EXPECT_EQ(h.State.LeftMargin, 720);
    EXPECT_EQ(h.State.RightMargin, 1440);
    EXPECT_EQ(h.State.TopMargin, 1440);
    EXPECT_EQ(h.State.BottomMargin, 567);
    EXPECT_EQ(h.State.TimeColumn, 6500);
    EXPECT_EQ(h.State.DescriptionLines, 3);
    EXPECT_EQ(h.State.MarginUnits, 0);
    EXPECT_EQ(h.State.ReportFontSize, 12);
    EXPECT_EQ(h.State.ReportFontName, QStringLiteral("Courier New"));
    EXPECT_FLOAT_EQ(h.State.SavedZoom, 0.75f);
    EXPECT_FALSE(h.State.IsLogging);
}

// The clock starts at 09:15:42, so the timer ticks every 1000 ms until a tick falls on second
// zero; from 09:16:00 on it ticks every 60000 ms.
TEST(StartUp, TheTimerShowsTimeAndDateAndSlowsToOnceAMinuteOnAWholeMinute) {
    MainWindowHarness h;
    h.Time.Set(DateTime::FromParts(2026, 3, 2, 9, 15, 42));
    frmMain& w = h.Load();
    const DateTime start = h.Time.Now();
    EXPECT_EQ(w.TodaysDate->text(), ShortTimeText(start) + QStringLiteral(" ") + LongDateText(start));
    EXPECT_EQ(h.State.TickTime, start);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1000);

    // 09:15:59 is still not a whole minute, so the interval stays at one second.
    h.Time.Advance(17);  // 09:15:59
    w.Timer1_Timer();
    EXPECT_EQ(w.Timer1->interval(), 1000);
    h.Time.Advance(1);  // 09:16:00
    w.Timer1_Timer();
    EXPECT_EQ(w.Timer1->interval(), 60000);
    EXPECT_EQ(w.TodaysDate->text(),
              ShortTimeText(h.Time.Now()) + QStringLiteral(" ") + LongDateText(h.Time.Now()));
    h.Time.Advance(61);  // never set back
    w.Timer1_Timer();
    EXPECT_EQ(w.Timer1->interval(), 60000);
    // Every tick stores the clock's time in TickTime, whatever the interval.
    EXPECT_EQ(h.State.TickTime, h.Time.Now());
}

// The splash timer stays off until Load has finished, and the main window stays hidden while the
// splash is up; closing the splash shows it.
TEST(StartUp, TheSplashTimerStartsOnlyWhenTheStartUpHasFinished) {
    MainWindowHarness h;
    frmSplash splash(h.State, h.Script, &h.Main());
    EXPECT_FALSE(splash.Timer1->isActive());
    // SetSplash has to come before Load, so that the end of the start-up can start the splash's
    // one-second timer.
    h.Main().SetSplash(&splash);
    h.Load();
    EXPECT_TRUE(splash.Timer1->isActive());
    EXPECT_EQ(splash.Timer1->interval(), 1000);
    EXPECT_TRUE(h.Main().isHidden());
    splash.close();
    EXPECT_FALSE(h.Main().isHidden());
}
