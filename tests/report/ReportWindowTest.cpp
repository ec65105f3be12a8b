/*
 * Drives the report window through ReportHarness: h.Choices is the state the window reads on
 * construction and writes on each change, h.Main records how the main window is hidden and shown,
 * and h.Script answers message boxes and save dialogs in the order they are queued. Each test
 * builds frmReport on those choices, so assertions check h.Choices as well as the widgets. Every
 * expected dialog must be queued before the action that raises it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ReportFixture.h"
#include "core/DateFormat.h"
#include "report/ReportExport.h"
#include "report/ReportFileName.h"
#include "report/frmReport.h"

namespace {

// Expected both as the window title and as the caption of the empty-selection messages, so both
// must keep the same text.
const QString ReportTitle = QStringLiteral("Horolan Report");

// With the clock at 14 Feb 2026, the start date found in the choices is replaced by the first of
// that month and the end by its last day: 2026 is not a leap year, so the period is 1 to 28
// February. Alpha is item 0 and the only project chosen.
TEST(ReportWindow, FirstOpeningShowsTheCurrentMonthAndChoosesTheFirstProject) {
    ReportHarness h;
    h.OpenStandard();
    h.Choices.ReportStartDate = DateTime::FromSerialDay(-657434);  // as the start-up leaves it
    h.Time.Set(DateTime::FromParts(2026, 2, 14, 10, 0));
    frmReport w(h.Context(), h.Choices);
    EXPECT_EQ(w.windowTitle(), ReportTitle);
    EXPECT_EQ(h.Choices.ReportStartDate, DateTime::FromParts(2026, 2, 1));
    EXPECT_EQ(h.Choices.ReportEndDate, DateTime::FromParts(2026, 2, 28));
    EXPECT_EQ(w.StartDate->text(), ShortDateText(h.Choices.ReportStartDate));
    EXPECT_EQ(w.EndDate->text(), ShortDateText(h.Choices.ReportEndDate));
    EXPECT_EQ(w.Calendar->selectedDate(), QDate(2026, 2, 1));
    EXPECT_TRUE(w.ssStart->isChecked());
    ASSERT_EQ(w.listProject->count(), 2);
    EXPECT_EQ(w.listProject->item(0)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(h.Choices.SelectedProjects.size(), 1u);
    EXPECT_EQ(h.Choices.SelectedProjects, (std::vector<qint32>{static_cast<qint32>(h.Alpha)}));
}

// A period already set in the choices is kept, and the calendar opens on its start because ssStart
// is checked by default.
TEST(ReportWindow, ASecondOpeningShowsThePeriodChosenBefore) {
    ReportHarness h;
    h.OpenStandard();
    h.Period(At(1, 5), At(1, 9));
    frmReport w(h.Context(), h.Choices);
    EXPECT_EQ(h.Choices.ReportStartDate, At(1, 5));
    EXPECT_EQ(h.Choices.ReportEndDate, At(1, 9));
    EXPECT_EQ(w.Calendar->selectedDate(), QDate(2026, 1, 5));
}

// Main.Calls shows the order and count of the calls: one Hide when the window is shown, one Show
// on exit, and nothing else.
TEST(ReportWindow, HidesTheMainWindowWhileOpenAndShowsItAgainOnExit) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    w.show();
    EXPECT_FALSE(h.Main.Visible);
    w.ExitReports->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(h.Main.Visible);
    EXPECT_EQ(h.Main.Calls, (QStringList{QStringLiteral("Hide"), QStringLiteral("Show")}));
}

TEST(ReportWindow, RefusesADayThatWouldTurnThePeriodAround) {
    ReportHarness h;
    h.OpenStandard();
    h.Period(At(3, 10), At(3, 20));
    frmReport w(h.Context(), h.Choices);

    // The calendar edits whichever date the checked radio button names. When a day is refused, the
    // date is kept and the calendar returns to it: 10 March stays, not the 21st that was picked.
    h.Script.ExpectMsgBox(QStringLiteral("Start date must occur before end date"),
                          QStringLiteral("Date Error"), MsgIcon::Exclamation, MsgButtons::OK);
    w.Calendar->setSelectedDate(QDate(2026, 3, 21));
    EXPECT_EQ(h.Choices.ReportStartDate, At(3, 10));
    EXPECT_EQ(w.Calendar->selectedDate(), QDate(2026, 3, 10));

    w.Calendar->setSelectedDate(QDate(2026, 3, 20));  // a period of one day is accepted
    EXPECT_EQ(h.Choices.ReportStartDate, At(3, 20));
    EXPECT_EQ(w.StartDate->text(), ShortDateText(At(3, 20)));

    // Switching to the end date moves the calendar to that date, 20 March.
    w.ssEnd->click();
    EXPECT_EQ(w.Calendar->selectedDate(), QDate(2026, 3, 20));
    h.Script.ExpectMsgBox(QStringLiteral("End date must occur after start date"),
                          QStringLiteral("Date Error"), MsgIcon::Exclamation, MsgButtons::OK);
    // 19 March falls before the start of 20 March, so it is refused and the calendar goes back to
    // the 20th.
    w.Calendar->setSelectedDate(QDate(2026, 3, 19));
    EXPECT_EQ(h.Choices.ReportEndDate, At(3, 20));
    EXPECT_EQ(w.Calendar->selectedDate(), QDate(2026, 3, 20));
    // 2 April lies after the start, so it is taken and shown in EndDate.
    w.Calendar->setSelectedDate(QDate(2026, 4, 2));
    EXPECT_EQ(h.Choices.ReportEndDate, At(4, 2));
    EXPECT_EQ(w.EndDate->text(), ShortDateText(At(4, 2)));

    // Switching back to the start date shows it again: the 20 March accepted earlier.
    w.ssStart->click();
    EXPECT_EQ(w.Calendar->selectedDate(), QDate(2026, 3, 20));
}

// The calendar offers only the days a stored date can name, so no period reaches past them.
TEST(ReportWindow, TheCalendarStaysWithinTheDaysTheStoreCanHold) {
    ReportHarness h;
    h.OpenStandard();
    h.Period(DateTime::FromParts(9999, 12, 1), DateTime::FromParts(9999, 12, 31));
    frmReport w(h.Context(), h.Choices);
    w.ssEnd->click();
    // A day past the calendar's last day leaves the end date unchanged at 31 December 9999.
    w.Calendar->setSelectedDate(QDate(10000, 1, 1));
    EXPECT_EQ(h.Choices.ReportEndDate, DateTime::FromParts(9999, 12, 31));
    w.ssStart->click();
    // A day before the first allowed day does not leave the start date unchanged; the start
    // becomes the lower bound itself, 1 January of year 100.
    w.Calendar->setSelectedDate(QDate(99, 12, 31));
    EXPECT_EQ(h.Choices.ReportStartDate, DateTime::FromParts(100, 1, 1));
    EXPECT_EQ(w.StartDate->text(), ShortDateText(DateTime::FromParts(100, 1, 1)));
}

// The save dialogs offer a name made of the period, its dates year first.
TEST(ReportWindow, TheReportsFileNameIsMadeOfThePeriod) {
    const struct {
        DateTime start, end;
        const char* extension;
        const char* name;
    } cases[] = {
        {DateTime::FromParts(2026, 3, 1), DateTime::FromParts(2026, 3, 31), "pdf",
         "Horolan Report 2026-03-01 to 2026-03-31.pdf"},
        {DateTime::FromParts(2026, 12, 24), DateTime::FromParts(2026, 12, 24), "txt",
         "Horolan Report 2026-12-24.txt"},
        {DateTime::FromParts(999, 1, 1), DateTime::FromParts(9999, 12, 31), "txt",
         "Horolan Report 0999-01-01 to 9999-12-31.txt"},
    };
    // ReportFileName reads only the two dates, so default choices with those dates set are enough.
    // A one-day period gives a single date, and years are padded to four digits: 999 becomes 0999.
    for (const auto& c : cases) {
        ReportChoices choices;
        choices.ReportStartDate = c.start;
        choices.ReportEndDate = c.end;
        EXPECT_EQ(ReportFileName(choices, QLatin1String(c.extension)), QLatin1String(c.name));
    }
}

TEST(ReportWindow, ProjectsChosenInAnyOrderAreReportedInTitleOrder) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    // Beta is selected first, and Alpha is deselected and then reselected, yet the ids come out as
    // Alpha then Beta: they follow list order, not the order of the clicks.
    w.listProject->item(1)->setSelected(true);  // Beta, added to Alpha as by control-click
    w.listProject->item(0)->setSelected(false);
    w.listProject->item(0)->setSelected(true);
    EXPECT_EQ(h.Choices.SelectedProjects.size(), 2u);
    EXPECT_EQ(h.Choices.SelectedProjects,
              (std::vector<qint32>{static_cast<qint32>(h.Alpha), static_cast<qint32>(h.Beta)}));
}

TEST(ReportWindow, EachCommandRefusesAnEmptySelection) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    w.listProject->clearSelection();
    EXPECT_TRUE(h.Choices.SelectedProjects.empty());
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"rptPreview", "Select a project"},   {"mnuPreview", "Select a project"},
        {"rptPrint", "No projects selected"}, {"mnuPrint", "No projects selected"},
        {"rptSave", "No projects selected"},  {"mnuSave", "No projects selected"},
    };
    // Preview commands say "Select a project" and print and save commands say "No projects
    // selected". Each message is queued just before its command, and Finished confirms that every
    // queued box was shown.
    for (const auto& c : cases) {
        h.Script.ExpectMsgBox(QString::fromLatin1(c.message), ReportTitle, MsgIcon::Exclamation,
                              MsgButtons::OK);
        Trigger(w, c.command);
    }
    EXPECT_TRUE(h.Script.Finished());
}

TEST(ReportWindow, EachToolbarButtonIsItsMenuEntrysCommand) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    const std::pair<const char*, const char*> buttons[] = {{"rptPreview", "mnuPreview"},
                                                           {"rptSave", "mnuSave"},
                                                           {"rptPrint", "mnuPrint"},
                                                           {"Help", "mnuHelpHelp"}};
    // Each button uses its menu entry's action as its default action, so triggering either one
    // runs the same command. The icon appears on the button but is hidden in the menu.
    for (const auto& [key, entry] : buttons) {
        auto* button = w.findChild<QToolButton*>(QLatin1String(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->defaultAction(), w.findChild<QAction*>(QLatin1String(entry))) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
        EXPECT_FALSE(button->defaultAction()->isIconVisibleInMenu()) << key;
    }
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("rptPreview"))->toolTip(),
              QStringLiteral("Preview Report"));
}

TEST(ReportWindow, SaveWritesTheExportToTheFileChosen) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    const QString path = h.Path(QStringLiteral("march.txt"));
    h.Script.ExpectSaveFile(path);
    Trigger(w, "rptSave");
    // The last dialog call is the save dialog. The filter uses the "label|pattern" form, no
    // default extension is set, overwriting must be confirmed, and the offered name comes from the
    // period.
    const DialogCall& call = h.Script.Calls().back();
    EXPECT_EQ(call.Setup.Title, QStringLiteral("Save Horolan Report"));
    EXPECT_EQ(call.Setup.Filter, QStringLiteral("Text(*.txt)|*.txt"));
    EXPECT_TRUE(call.Setup.DefaultExt.isEmpty());
    EXPECT_TRUE(call.Setup.ConfirmOverwrite);
    EXPECT_EQ(call.Setup.InitialPath, ReportFileName(h.Choices, QStringLiteral("txt")));

    // The file must match WriteLines byte for byte: each line is written as UTF-8 and followed by
    // CRLF, the last line included.
    QByteArray expected;
    ReportExport::WriteLines(h.State, h.Choices, QLocale::system(),
                             [&](const QString& line) { expected += line.toUtf8() + "\r\n"; });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST(ReportWindow, SaveCancelledWritesNothing) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    // nullopt answers the dialog as cancelled, so no .txt file may appear in the folder.
    h.Script.ExpectSaveFile(std::nullopt);
    Trigger(w, "mnuSave");
    EXPECT_TRUE(QDir(h.Folder.Path()).entryList({QStringLiteral("*.txt")}).isEmpty());
}

TEST(ReportWindow, SaveToAPlaceThatCannotBeWrittenSaysWhy) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    const QString path = h.Path(QStringLiteral("no such folder/march.txt"));
    QString reason;
    // Save is called directly first to learn the reason it gives for this path. The window's
    // message must then be the prefix, the path, ": " and that same reason, under the save
    // dialog's caption.
    ASSERT_FALSE(ReportExport::Save(h.State, h.Choices, path, QLocale::system(), reason));
    h.Script.ExpectSaveFile(path);
    h.Script.ExpectMsgBox(
        QStringLiteral("The report could not be saved to ") + path + QStringLiteral(": ") + reason,
        QStringLiteral("Save Horolan Report"), MsgIcon::Exclamation, MsgButtons::OK);
    Trigger(w, "mnuSave");
}

}  // namespace

namespace {

TEST(ReportWindow, HelpOpensTheHelpAndAboutTheAboutBox) {
    ReportHarness h;
    h.OpenStandard();
    frmReport w(h.Context(), h.Choices);
    // The help commands are checked by the shared helper, just as for other windows.
    ExpectHelpCommandsOpenHelpAndAbout(h, w);
}

}  // namespace
