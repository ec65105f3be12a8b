/*
 * Tests main-window commands through MainWindowHarness. Each test finds a QAction by object name
 * and triggers it. Beforehand it scripts in h.Script, in order, the message boxes, help calls,
 * input boxes and modal windows expected, and it reads or sets the window's state through h.State.
 * Modal windows are driven from the callbacks given to ExpectModal, which run while the window is
 * open. Databases come from MakeStandardDatabase, or from FixtureBuilder for an empty one.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "core/DateFormat.h"
#include "edit/editForm.h"
#include "help/frmSplash.h"
#include "report/frmReport.h"

namespace {

struct Refusal {
    const char* command;  // a menu entry or a toolbar key
    const char* text;
    const char* title;
};

// An ASSERT inside this helper ends only the helper, so the calling test goes on with the failure
// recorded.
void Trigger(frmMain& window, const char* name) {
    QAction* action = window.findChild<QAction*>(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    // Triggering a disabled QAction does nothing, so this check turns a silent no-op into a
    // failure.
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
}

const QString NoDatabase =
    QStringLiteral("No database is open. Open a database or create a new one from the File menu first.");

}  // namespace

// While a session is logging, each command that works on the database as a whole only refuses.
TEST(Commands, WhileLoggingDatabaseCommandsRefuse) {
    const Refusal refusals[] = {
        {"mnuFileNew", "Cannot create a new database while logging a session", "New Database"},
        {"dbNew", "Cannot create a new database while logging a session", "New Database"},
        {"mnuFileOpen", "Cannot open a  database while logging a session", "Open Database"},
        {"dbOpen", "Cannot open a  database while logging a session", "Open Database"},
        {"mnuFileCopy", "Cannot Copy database while logging a session", "Copy Database"},
        {"dbCopy", "Cannot Copy database while logging a session", "Copy Database"},
        {"mnuFileprint", "Cannot report a database while logging a session", "Report Database"},
        {"dbReport", "Cannot report a database while logging a session", "Report Database"},
        {"mnuEdit", "Cannot edit database while logging a session", "Edit Database"},
        {"dbEdit", "Cannot edit database while logging a session", "Edit Database"},
        {"mnuEditCheck", "Cannot edit database while logging a session", "Edit Database"},
        {"mnuFileImport", "Cannot import into the database while logging a session", "Horolan Import"},
    };
    // A new harness for each refusal starts every command from a freshly loaded window.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.command);
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        frmMain& w = h.LoadWith(path);
        h.State.IsLogging = true;
        // The texts must match exactly, including the two spaces in "open a  database".
        h.Script.ExpectMsgBox(QString::fromUtf8(refusal.text), QString::fromUtf8(refusal.title),
                              MsgIcon::Exclamation, MsgButtons::OK);
        Trigger(w, refusal.command);
        EXPECT_TRUE(h.Script.Finished());
        // A single scripted call and an unchanged open database show that the command only
        // refused.
        EXPECT_EQ(h.Script.Calls().size(), 1u);
        EXPECT_EQ(h.State.CurrentDatabase, path);
        EXPECT_TRUE(h.State.DatabaseOpen);
        // Cleared before the harness goes out of scope, so it ends with no session logging.
        h.State.IsLogging = false;
    }
}

TEST(Commands, ReportAndEditWithNoDatabaseOpenSaySo) {
    // The text fields are left empty here, since every case expects NoDatabase.
    const Refusal refusals[] = {
        {"mnuFileprint", "", "Report Database"},
        {"mnuEdit", "", "Edit Database"},
        {"mnuFileImport", "", "Horolan Import"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.command);
        MainWindowHarness h;
        frmMain& w = h.Load();
        h.Script.ExpectMsgBox(NoDatabase, QString::fromUtf8(refusal.title), MsgIcon::Exclamation,
                              MsgButtons::OK);
        Trigger(w, refusal.command);
    }
}

TEST(Commands, ReportWithNoProjectsSaysSo) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("empty.mdb"));
    // Closed straight away, leaving a database with no projects.
    FixtureBuilder(path).Close();
    frmMain& w = h.LoadWith(path);
    for (const char* command : {"mnuFileprint", "dbReport"}) {
        h.Script.ExpectMsgBox(QStringLiteral("No projects to report"), QStringLiteral("Horolan Report"),
                              MsgIcon::Exclamation, MsgButtons::OK);
        Trigger(w, command);
    }
}

TEST(Commands, AboutShowsTheSplashAsTheAboutBox) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);
    w.show();
    bool sawAboutMode = false;
    h.Script.ExpectModal(QStringLiteral("frmSplash"), [&](QWidget& window) {
        auto& about = static_cast<frmSplash&>(window);
        // Read inside the callback, while the splash is open, so it records the mode during the
        // About box; the check afterwards shows the mode is cleared.
        sawAboutMode = h.State.SplashMode;
        EXPECT_FALSE(about.Label8->isHidden());
        EXPECT_FALSE(about.Leave->isHidden());
        EXPECT_FALSE(about.Info->isHidden());
        EXPECT_EQ(about.Leave->text(), QStringLiteral("OK"));
        about.Leave->click();
    });
    Trigger(w, "mnuHelpAbout");
    EXPECT_TRUE(sawAboutMode);
    EXPECT_FALSE(h.State.SplashMode);
    EXPECT_TRUE(w.isVisible());
}

// Help and About stay available while a session is logging, as with no database at all.
TEST(Commands, HelpAndAboutWorkAlsoWhileLogging) {
    for (const bool logging : {false, true}) {
        SCOPED_TRACE(logging);
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        frmMain& w = h.LoadWith(path);
        h.State.IsLogging = logging;
        // Two help calls, one from the Help menu entry and one from the toolbar button; About's
        // splash is expected after them.
        h.Script.ExpectHelp(QStringLiteral("horolan.hlp")).ExpectHelp(QStringLiteral("horolan.hlp"));
        h.Script.ExpectModal(QStringLiteral("frmSplash"),
                             [](QWidget& window) { static_cast<frmSplash&>(window).Leave->click(); });
        Trigger(w, "mnuHelpHelp");
        Trigger(w, "dbHelp");
        Trigger(w, "mnuHelpAbout");
        EXPECT_TRUE(h.Script.Finished());
        h.State.IsLogging = false;
    }
}

// A toolbar button gives the command of its menu entry: the entry's action is the command, and the
// button triggers it, so both run the one handler.
TEST(Commands, EachToolbarButtonTriggersItsMenuEntrysAction) {
    const struct {
        const char* button;
        const char* entry;
        const char* text;  // the refusal while logging; none for Help, which opens the help
        const char* title;
    } commands[] = {
        {"dbNew", "mnuFileNew", "Cannot create a new database while logging a session", "New Database"},
        {"dbOpen", "mnuFileOpen", "Cannot open a  database while logging a session", "Open Database"},
        {"dbCopy", "mnuFileCopy", "Cannot Copy database while logging a session", "Copy Database"},
        {"dbReport", "mnuFileprint", "Cannot report a database while logging a session", "Report Database"},
        {"dbEdit", "mnuEdit", "Cannot edit database while logging a session", "Edit Database"},
        {"dbHelp", "mnuHelpHelp", nullptr, nullptr},
    };
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);
    h.State.IsLogging = true;
    for (const auto& command : commands) {
        SCOPED_TRACE(command.button);
        QAction* entry = w.findChild<QAction*>(QLatin1String(command.entry));
        ASSERT_NE(entry, nullptr);
        // A count of 1 on the menu entry's triggered signal shows that the button went through the
        // entry's own action.
        QSignalSpy ran(entry, &QAction::triggered);
        if (command.text != nullptr) {
            h.Script.ExpectMsgBox(QString::fromUtf8(command.text), QString::fromUtf8(command.title),
                                  MsgIcon::Exclamation, MsgButtons::OK);
        } else {
            h.Script.ExpectHelp(QStringLiteral("horolan.hlp"));
        }
        Trigger(w, command.button);
        EXPECT_EQ(ran.count(), 1);
        EXPECT_TRUE(h.Script.Finished());
    }
    h.State.IsLogging = false;
}

// Report opens the report window modally; the main window is hidden while it is open.
TEST(Commands, ReportOpensTheReportWindowAndHidesTheMainWindowMeanwhile) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);
    w.show();
    for (const char* command : {"mnuFileprint", "dbReport"}) {
        bool mainHidden = false;
        // Showing the report inside the callback lets the main window's visibility be read while
        // the report is modal.
        h.Script.ExpectModal(QStringLiteral("frmReport"), [&](QWidget& report) {
            report.show();
            mainHidden = !w.isVisible();
            report.findChild<QPushButton*>(QStringLiteral("ExitReports"))->click();
        });
        Trigger(w, command);
        EXPECT_TRUE(mainHidden) << command;
        EXPECT_TRUE(w.isVisible()) << command;
    }
    EXPECT_TRUE(h.Script.Finished());
}

// The report window chooses into the main window's report choices, so a period chosen stays for
// the next opening in this run (and the layout the exit writes is the one the report used).
TEST(Commands, TheReportWindowKeepsItsPeriodInTheMainWindowForTheRun) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);
    w.show();
    QDate chosenEnd;
    h.Script.ExpectModal(QStringLiteral("frmReport"), [&](QWidget& window) {
        auto& report = static_cast<frmReport&>(window);
        // Three days after the calendar's current selection. ssEnd is clicked first, so the
        // calendar then sets the end date.
        chosenEnd = report.Calendar->selectedDate().addDays(3);
        report.ssEnd->click();
        report.Calendar->setSelectedDate(chosenEnd);
        report.ExitReports->click();
    });
    Trigger(w, "mnuFileprint");
    ASSERT_TRUE(chosenEnd.isValid());
    // Built from date parts only, to compare with the main window's stored report end.
    const DateTime end = DateTime::FromParts(chosenEnd.year(), chosenEnd.month(), chosenEnd.day());
    EXPECT_EQ(w.Report().ReportEndDate, end);

    QString shownEnd;
    h.Script.ExpectModal(QStringLiteral("frmReport"), [&](QWidget& window) {
        auto& report = static_cast<frmReport&>(window);
        // The second opening shows the end chosen in the first, in short date form.
        shownEnd = report.EndDate->text();
        report.ExitReports->click();
    });
    Trigger(w, "dbReport");
    EXPECT_EQ(shownEnd, ShortDateText(end));
    EXPECT_TRUE(h.Script.Finished());
}

// Edit Database opens the edit window modally with this window hidden; as it closes, the project
// list is refilled once, so a project added there can be chosen at once.
TEST(Commands, EditDatabaseOpensTheEditWindowAndRefillsTheListAfter) {
    for (const char* command : {"mnuEdit", "dbEdit"}) {
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        frmMain& w = h.LoadWith(path);
        w.show();
        bool hiddenWhileOpen = false;
        h.Script.ExpectModal(QStringLiteral("editForm"), [&](QWidget& window) {
            auto& edit = static_cast<editForm&>(window);
            edit.show();
            hiddenWhileOpen = !w.isVisible();
            edit.TabStrip1->setCurrentIndex(1);
            // Scripted before the click, so the add finds "Attic" as the typed title.
            h.Script.ExpectInputBox(QStringLiteral("Enter Project Title"),
                                    QStringLiteral("Add New Project to Database"), QStringLiteral("Attic"));
            edit.AddNewRecord[1]->click();
            edit.SSCommand1[1]->click();
        });
        Trigger(w, command);
        EXPECT_TRUE(hiddenWhileOpen) << command;
        EXPECT_TRUE(w.isVisible()) << command;
        // Attic appears without reopening the window, placed ahead of Garden and Shed.
        EXPECT_EQ(ListedProjects(w), QStringList({"Attic", "Garden", "Shed"})) << command;
        EXPECT_TRUE(h.Script.Finished());
    }
}
