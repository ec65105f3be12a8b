/*
 * Tests of the period overview window frmWeek, driven through a WindowHarness over a fixture
 * database and a settable clock. Each test builds WeekHarness and constructs the window with an
 * explicit locale, so the date format and first weekday are fixed. Results are read back through
 * the window's model (TabSeparated, data, TotalRow/TotalColumn), its widgets, the clipboard, or
 * files written through scripted save dialogs. Message boxes and modal windows a test expects are
 * queued on h.Script before the action that raises them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "FixtureBuilder.h"
#include "WindowHarness.h"
#include "core/DateFormat.h"
#include "db/PeriodOverview.h"
#include "db/StoreError.h"
#include "edit/editForm.h"
#include "overview/OverviewModel.h"
#include "overview/frmWeek.h"

namespace {

const QLocale British(QLocale::English, QLocale::UnitedKingdom);
const QLocale American(QLocale::English, QLocale::UnitedStates);

// Omitted hour, minute and second default to zero, so Dec(14) is midnight at the start of 14
// December.
DateTime Dec(int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, 12, day, hour, minute, second);
}

// Two clients, three projects; time in the week of 14 December 2026 and the week before. Today is
// Wednesday 16 December.
struct WeekHarness : WindowHarness {
    qint64 Garden = 0, Roof = 0, Attic = 0;

    WeekHarness() {
        const QString path = Path(QStringLiteral("week.mdb"));
        {
            // The builder lives in its own block and is closed before Open, so the database file
            // is complete when the window reads it.
            FixtureBuilder f(path);
            const qint64 acme = f.AddClient(QStringLiteral("Acme"));
            const qint64 zeta = f.AddClient(QStringLiteral("Zeta, Ltd"));
            Garden = f.AddProject(QStringLiteral("Garden"), acme);
            Roof = f.AddProject(QStringLiteral("Roof"), zeta);
            Attic = f.AddProject(QStringLiteral("Attic"), zeta);
            f.AddSession(Garden, Dec(14, 9), Dec(14, 10, 30));
            // Roof crosses midnight, and the expected table splits it by day: 23:00 to 24:00 shows
            // as 1:00 on the 15th, and 00:00 to 01:00:40 shows as 1:01 on the 16th.
            f.AddSession(Roof, Dec(15, 23), Dec(16, 1, 0, 40));
            f.AddSession(Attic, Dec(16, 8), Dec(16, 8, 45));
            // On 8 December, in the week before; it is the 2:00 total seen after one PageUp.
            f.AddSession(Attic, Dec(8, 9), Dec(8, 11));
            // No log-off time; this is the session reported in NotLoggedOff.
            f.AddSession(Garden, Dec(15, 7), std::nullopt);
            f.Close();
        }
        Open(path);
        // Noon is the clock's time, which makes a running session logged on at 11:30 count 0:30.
        Time.Set(Dec(16, 12));
    }
};

// Ctrl+C tests compare this text with the model's tab-separated output.
QString Clipboard() {
    return QApplication::clipboard()->text();
}

}  // namespace

TEST(WeekWindow, OpensOnThisWeekFromTheLocalesFirstDayWithEachProjectUnderItsClient) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Horolan Week")));
    // The title names the period's first and last day in the locale's short date format.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan Week: 14/12/2026 to 20/12/2026"));
    // An empty selection gives the whole table with its header. Rows run by client, then project,
    // so Attic comes before Roof. On the 16th the total is 1:01 + 0:45 = 1:46, and the grand total
    // is 1:30 + 1:00 + 1:46 = 4:16.
    EXPECT_EQ(w.Model().TabSeparated({}),
              QStringLiteral("Client\tProject\t14/12/2026\t15/12/2026\t16/12/2026\t17/12/2026\t18/12/2026\t"
                             "19/12/2026\t20/12/2026\tTotal\n"
                             "Acme\tGarden\t1:30\t\t\t\t\t\t\t1:30\n"
                             "Zeta, Ltd\tAttic\t\t\t0:45\t\t\t\t\t0:45\n"
                             "Zeta, Ltd\tRoof\t\t1:00\t1:01\t\t\t\t\t2:01\n"
                             "Total\t\t1:30\t1:00\t1:46\t0:00\t0:00\t0:00\t0:00\t4:16\n"));
    // The client stands once beside its projects.
    EXPECT_EQ(w.WeekTable->rowSpan(1, 0), 2);
    // Acme has one project, so its client cell spans only row 0.
    EXPECT_EQ(w.WeekTable->rowSpan(0, 0), 1);
    // The session never logged off is counted as nothing and named below the table.
    EXPECT_TRUE(w.NotLoggedOff->isVisibleTo(&w));
    // The message names the project, its client and the log-on time.
    EXPECT_TRUE(w.NotLoggedOff->text().contains(QStringLiteral("Garden (Acme), logged on 15/12/2026 07:00")))
        << w.NotLoggedOff->text().toStdString();

    // Same data under a Sunday-first locale: the week holding the 16th then begins on Sunday 13
    // December.
    frmWeek sundays(h.Context(), nullptr, American);
    EXPECT_EQ(sundays.Period().FirstDay, Dec(13));
}

TEST(WeekWindow, PageUpAndPageDownMoveAPeriodAndHomeComesBackInTheTableToo) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    w.show();
    w.WeekTable->setFocus();
    // Each step gives a key, the first day it should lead to and the grand total of that period.
    const struct {
        Qt::Key key;
        DateTime firstDay;
        const char* total;
    } steps[] = {{Qt::Key_PageUp, Dec(7), "2:00"},
                 {Qt::Key_PageUp, DateTime::FromParts(2026, 11, 30), "0:00"},
                 {Qt::Key_Home, Dec(14), "4:16"},
                 {Qt::Key_PageDown, Dec(21), "0:00"}};
    for (const auto& step : steps) {
        QTest::keyClick(w.WeekTable, step.key);
        EXPECT_EQ(w.Period().FirstDay, step.firstDay);
        // The grand total sits where the total row meets the total column.
        const QModelIndex total = w.Model().index(w.Model().TotalRow(), w.Model().TotalColumn());
        EXPECT_EQ(w.Model().data(total).toString(), QLatin1String(step.total));
    }
    // From the buttons the keys stay the window's.
    w.cmdCopy->setFocus();
    // After PageDown to the 21st, a PageUp sent to a button still goes back to the 14th, so the
    // window handles the keys and not the table alone.
    QTest::keyClick(w.cmdCopy, Qt::Key_PageUp);
    EXPECT_EQ(w.Period().FirstDay, Dec(14));
}

TEST(WeekWindow, CtrlCCopiesTheChosenCellsOrTheWholeTableWithAHeaderRow) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    w.show();
    w.WeekTable->setFocus();
    QTest::keySequence(w.WeekTable, QKeySequence::Copy);
    // Nothing is selected yet, so the copy is the whole table, identical to TabSeparated({}).
    EXPECT_EQ(Clipboard(), w.Model().TabSeparated({}));
    EXPECT_TRUE(Clipboard().startsWith(QStringLiteral("Client\tProject\t14/12/2026\t")));

    // Roof on the 15th and 16th, and Attic on the 16th: the header of those days, Attic's 15th empty.
    QItemSelectionModel& chosen = *w.WeekTable->selectionModel();
    const int day15 = OverviewModel::FirstDayColumn + 1;
    chosen.select(w.Model().index(2, day15), QItemSelectionModel::Select);
    chosen.select(w.Model().index(2, day15 + 1), QItemSelectionModel::Select);
    chosen.select(w.Model().index(1, day15 + 1), QItemSelectionModel::Select);
    QTest::keySequence(w.WeekTable, QKeySequence::Copy);
    // The copy covers the rectangle of chosen days and rows: a header of the two dates, then Attic
    // (empty 15th, 0:45), then Roof (1:00, 1:01).
    EXPECT_EQ(Clipboard(), QStringLiteral("15/12/2026\t16/12/2026\n\t0:45\n1:00\t1:01\n"));
}

TEST(WeekWindow, TheRunningSessionCountsOnWhileTheWindowIsOpen) {
    WeekHarness h;
    // Garden is marked as logged on at 11:30 and still running, before the window is built.
    h.State.IsLogging = true;
    h.State.LogOnTime = Dec(16, 11, 30);
    h.State.LogProjectNo = static_cast<qint32>(h.Garden);
    frmWeek w(h.Context(), nullptr, British);
    const auto gardenToday = [&] {
        // FirstDayColumn + 2 is the 16th, which is today.
        return w.Model().data(w.Model().index(0, OverviewModel::FirstDayColumn + 2)).toString();
    };
    EXPECT_EQ(gardenToday(), QStringLiteral("0:30"));
    // Its cell says that it is still counting, to the eye and to a screen reader.
    const QModelIndex today = w.Model().index(0, OverviewModel::FirstDayColumn + 2);
    EXPECT_TRUE(w.Model().data(today, Qt::FontRole).value<QFont>().italic());
    EXPECT_TRUE(
        w.Model().data(today, Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", logging")));
    // Garden's 14th holds only finished time, so it is not italic.
    EXPECT_FALSE(w.Model()
                     .data(w.Model().index(0, OverviewModel::FirstDayColumn), Qt::FontRole)
                     .value<QFont>()
                     .italic());
    // The clock moves to 12:15:31, so the running session has 45:31 and shows as 0:46. The grand
    // total is summed from exact times: Roof's 2:00:40 + 1:30 + 0:45 + 45:31 = 5:01:11, shown as
    // 5:01, not 4:16 + 0:46.
    h.Time.Advance(15 * 60 + 31);
    // Tick is called by hand so the model reads the advanced clock.
    w.Tick();
    EXPECT_EQ(gardenToday(), QStringLiteral("0:46"));
    EXPECT_EQ(w.Model().data(w.Model().index(w.Model().TotalRow(), w.Model().TotalColumn())).toString(),
              QStringLiteral("5:01"));
}

TEST(WeekWindow, AMonthShowsEachOfItsDays) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    w.optMonth->click();
    EXPECT_EQ(w.Period().FirstDay, Dec(1));
    EXPECT_EQ(w.Period().Days, 31);
    // The columns are client, project, 31 days and the total.
    EXPECT_EQ(w.Model().columnCount(), 2 + 31 + 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan Week: December 2026"));
    // The week's 4:16 plus Attic's 2:00 on the 8th.
    EXPECT_EQ(w.Model().data(w.Model().index(w.Model().TotalRow(), w.Model().TotalColumn())).toString(),
              QStringLiteral("6:16"));
    w.optWeek->click();
    EXPECT_EQ(w.Period().FirstDay, Dec(14));  // the week of today, which the month showed
}

TEST(WeekWindow, ExportsTheTableAsCommaSeparatedLinesByTheExportsRules) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    const QString path = h.Path(QStringLiteral("week"));
    // The save dialog is answered with a name that has no extension; the export adds ".csv".
    h.Script.ExpectSaveFile(path);
    w.cmdExport->click();
    QFile file(path + QStringLiteral(".csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fields are joined by a comma and a space, lines end in CRLF, and a field holding a comma is
    // quoted.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("Client, Project, 14/12/2026, 15/12/2026, 16/12/2026, 17/12/2026, 18/12/2026, "
                             "19/12/2026, 20/12/2026, Total\r\n"
                             "Acme, Garden, 1:30, , , , , , , 1:30\r\n"
                             "\"Zeta, Ltd\", Attic, , , 0:45, , , , , 0:45\r\n"
                             "\"Zeta, Ltd\", Roof, , 1:00, 1:01, , , , , 2:01\r\n"
                             "Total, , 1:30, 1:00, 1:46, 0:00, 0:00, 0:00, 0:00, 4:16\r\n"));
}

TEST(WeekWindow, AFileThatCannotBeWrittenIsToldAndNothingIsLeft) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    // The folder does not exist, so opening the file fails with the system's reason, which the
    // message quotes.
    const QString path = h.Path(QStringLiteral("no such folder/week.csv"));
    h.Script.ExpectSaveFile(path).ExpectMsgBox(QStringLiteral("The overview could not be saved to %1: %2")
                                                   .arg(path, QStringLiteral("No such file or directory")),
                                               QStringLiteral("Horolan Week"), MsgIcon::Exclamation,
                                               MsgButtons::OK);
    w.cmdExport->click();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(WeekWindow, PrintsTableAndChartIntoThePdfFileNamed) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    const QString path = h.Path(QStringLiteral("week.pdf"));
    h.Script.ExpectSaveFile(path);
    w.cmdPrint->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // No file with ".part" added to the chosen name is left after printing.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST(WeekWindow, DoubleClickingATimeOpensTheSessionListAtThatProjectAndDay) {
    WeekHarness h;
    frmWeek w(h.Context(), nullptr, British);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Attic (row 1) on the 16th: its second session, the day's first.
    const QRect cell = w.WeekTable->visualRect(w.Model().index(1, OverviewModel::FirstDayColumn + 2));
    bool shown = false;
    // ExpectModal runs the check when editForm is shown modally. Closing the window ends the modal
    // loop, so the double-click returns.
    h.Script.ExpectModal(QStringLiteral("editForm"), [&](QWidget& window) {
        auto& edit = static_cast<editForm&>(window);
        window.show();
        EXPECT_EQ(edit.TabStrip1->currentIndex(), 2);
        EXPECT_EQ(edit.SessionProjectList->currentText(), QStringLiteral("Attic"));
        EXPECT_EQ(edit.DateOn->text(), DateTimeWithSecondsText(Dec(16, 8)));
        EXPECT_EQ(edit.SessionPosition, 2);
        shown = true;
        window.close();
    });
    // A click, then the double-click's own (the test's events come closer together than a hand's).
    QTest::mouseClick(w.WeekTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.WeekTable->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(shown);

    // Not under a running session, as from the main window.
    h.State.IsLogging = true;
    h.Script.ExpectMsgBox(QStringLiteral("Cannot edit database while logging a session"),
                          QStringLiteral("Edit Database"), MsgIcon::Exclamation, MsgButtons::OK);
    QTest::mouseClick(w.WeekTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.WeekTable->viewport(), Qt::LeftButton, {}, cell.center());
    h.State.IsLogging = false;
}

TEST(WeekWindow, AReadThatFailsIsToldAndTheTableStaysEmpty) {
    WeekHarness h;
    // Renaming the Sessions table makes every overview read fail.
    h.State.CurrentDb->Execute(QStringLiteral("ALTER TABLE Sessions RENAME TO Gone"));
    QString reason;
    try {
        // The same read the window makes, run directly to capture the exact StoreError text the
        // window must show.
        PeriodOverview(*h.State.CurrentDb, Dec(14), 7, std::nullopt);
    } catch (const StoreError& error) {
        reason = error.Message();
    }
    ASSERT_FALSE(reason.isEmpty());
    h.Script.ExpectMsgBox(QStringLiteral("The overview could not be read: %1").arg(reason),
                          QStringLiteral("Horolan Week"), MsgIcon::Exclamation, MsgButtons::OK);
    frmWeek w(h.Context(), nullptr, British);
    // With no rows read, the model still has its total row, showing 0:00.
    EXPECT_EQ(w.Model().rowCount(), 1);  // the total row alone
    EXPECT_EQ(w.Model().data(w.Model().index(0, w.Model().TotalColumn())).toString(), QStringLiteral("0:00"));
}
