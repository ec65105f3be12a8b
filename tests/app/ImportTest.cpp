/*
 * Drives the import window through the main window's File > Import command for several kinds of
 * file, and checks what the window shows, what it writes and what it leaves alone. Each test loads
 * the standard database and writes a file beside it. It then queues, in the harness script, the
 * file chosen in the open dialog and the modal import window with a driver lambda, and fires the
 * menu action. The driver reads the window's summary, its grid and Plan(), then clicks Import or
 * Cancel. Counts read back through the loaded database's connection show what reached the
 * database; expected message boxes show what the user was told.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "AccessibleTree.h"
#include "MainWindowHarness.h"
#include "QStringPrinter.h"
#include "TempFolder.h"
#include "db/Database.h"
#include "db/Workspace.h"
#include "import/frmImport.h"

namespace {

// The title the import's message boxes carry in these tests.
const QString kTitle = QStringLiteral("Horolan Import");

// Toggl Track's detailed CSV: a byte-order mark, a quoted line break, a session past midnight, an entry
// without a client, and one that ends before it starts.
const char kToggl[] =
    "\xEF\xBB\xBFUser,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,"
    "Duration,Tags\r\n"
    "Ann,ann@example.com,Acme,Website,,\"Layout, first draft\",No,2024-01-08,09:00:00,2024-01-08,10:30:00,"
    "01:30:00,\r\n"
    "Ann,ann@example.com,Acme,Website,,\"Call with Bob\r\nabout the menu\",No,2024-01-08,23:30:00,2024-01-09,"
    "00:45:00,01:15:00,\r\n"
    "Ann,ann@example.com,,Admin,,,No,2024-01-09,08:00:00,2024-01-09,08:15:00,00:15:00,\r\n"
    "Ann,ann@example.com,Globex,Audit,,Backwards,No,2024-01-10,10:00:00,2024-01-10,09:00:00,00:00:00,\r\n";

// Runs a query that yields one number on the connection of the database the harness has loaded, so
// a test must call LoadWith first; it gives -1 when no row comes back.
qint64 Count(MainWindowHarness& h, const QString& sql) {
    Statement st = h.State.CurrentDb->SharedConnection()->Prepare(sql);
    return st.Step() ? st.Long(0) : -1;
}

// SetUp only makes the standard database file; each test loads the window itself, after any change
// it makes to that file first.
class Import : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = h_.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path_);
    }

    // A file to import, written beside the database.
    QString File(const QByteArray& bytes, const QString& name = QStringLiteral("export.csv")) {
        // Written into the harness's folder, so a second file with the same name replaces the
        // first.
        const QString file = h_.Path(name);
        WriteFileBytes(file, bytes);
        return file;
    }

    // File > Import of `file`, the window worked by `driver`.
    void ImportThrough(const QString& file, std::function<void(frmImport&)> driver) {
        // Queues two script steps, the open dialog answering with `file` and then the modal import
        // window handed to `driver`; neither runs until Run() triggers the menu.
        h_.Script.ExpectOpenFile(file);
        h_.Script.ExpectModal(QStringLiteral("frmImport"),
                              [driver](QWidget& window) { driver(static_cast<frmImport&>(window)); });
    }

    void Run() {
        // ASSERT_NE returns only from Run, so a missing action fails the test while the caller
        // goes on.
        QAction* command = h_.Main().findChild<QAction*>(QStringLiteral("mnuFileImport"));
        ASSERT_NE(command, nullptr);
        command->trigger();
        // Every queued step must have been used, which fails the test if the window never opened
        // or a queued box never came.
        EXPECT_TRUE(h_.Script.Finished());
    }

    MainWindowHarness h_;
    QString path_;
};

}  // namespace

TEST_F(Import, ShowsWhatItWillDoThenWritesItAndASecondImportAddsNothing) {
    // Loaded before the count, because Count reads through the loaded database.
    frmMain& w = h_.LoadWith(path_);
    // The standard database's own sessions; the import is judged by the difference.
    const qint64 before = Count(h_, QStringLiteral("SELECT count(*) FROM Sessions"));
    const QString file = File(kToggl);
    ImportThrough(file, [](frmImport& window) {
        // The kind is picked for the file without the user choosing it, with the byte-order mark
        // before the header.
        EXPECT_EQ(window.cboKind->currentText(), QStringLiteral("Toggl Track"));
        // Website needs the client Acme, and Admin the no-client entry; both are already held.
        // Audit's only session is the backwards one, so neither Audit nor Globex is counted. That
        // leaves three sessions and one refused.
        EXPECT_EQ(window.lblSummary->text(),
                  QStringLiteral("Clients: 0 new, 2 already in the database.\n"
                                 "Projects: 2 new, 0 already in the database.\n"
                                 "Sessions: 3 new, 0 already in the database, 1 refused."));
        // Before the Show box is changed, the grid lists all four sessions of the file, the
        // refused one among them.
        EXPECT_EQ(window.grdSessions->model()->rowCount(), 4);
        window.cboShow->setCurrentIndex(window.cboShow->findText(QStringLiteral("Refused")));
        ASSERT_EQ(window.grdSessions->model()->rowCount(), 1);
        // Column 4 carries the reason a row is refused.
        EXPECT_EQ(window.grdSessions->model()->index(0, 4).data().toString(),
                  QStringLiteral("Refused: It ends before it starts."));
        // For this file the project-tag box is off and the zone box is on.
        EXPECT_TRUE(window.cboProjectTag->isEnabled() == false && window.cboZone->isEnabled());
        ASSERT_TRUE(window.cmdImport->isEnabled());
        window.cmdImport->click();
    });
    // Queued after the modal step, so it must come once the window has closed through Import.
    h_.Script.ExpectMsgBox(QStringLiteral("Imported 3 sessions, 2 projects and 0 clients."), kTitle,
                           MsgIcon::Information, MsgButtons::OK);
    Run();
    EXPECT_EQ(Count(h_, QStringLiteral("SELECT count(*) FROM Sessions")), before + 3);
    // The line break inside the quoted field stays as CRLF in the memo, and the session past
    // midnight keeps both of its dates.
    EXPECT_EQ(Count(h_, QStringLiteral("SELECT count(*) FROM Sessions WHERE Memo = 'Call with Bob\r\nabout "
                                       "the menu' AND DateOn = '2024-01-08 23:30:00' AND "
                                       "DateOff = '2024-01-09 00:45:00'")),
              1);
    // The main window's project list shows the new projects without a reload.
    EXPECT_TRUE(ListedProjects(w).contains(QStringLiteral("Website")));
    EXPECT_TRUE(ListedProjects(w).contains(QStringLiteral("Admin")));

    // The same file again: everything it holds is there already, and nothing can be imported. (Clients
    // count only where a new project needs one.)
    ImportThrough(file, [](frmImport& window) {
        // The second pass finds the three sessions and both projects held; no new project needs a
        // client, so both client counts are zero.
        EXPECT_EQ(window.lblSummary->text(),
                  QStringLiteral("Clients: 0 new, 0 already in the database.\n"
                                 "Projects: 0 new, 2 already in the database.\n"
                                 "Sessions: 0 new, 3 already in the database, 1 refused."));
        // With nothing new, Import stays off and the window can only be cancelled.
        EXPECT_FALSE(window.cmdImport->isEnabled());
        window.cmdCancel->click();
    });
    Run();
    // The count is unchanged from after the first import.
    EXPECT_EQ(Count(h_, QStringLiteral("SELECT count(*) FROM Sessions")), before + 3);
}

TEST_F(Import, AFileRefusedOrCancelledWritesNothing) {
    h_.LoadWith(path_);
    const QByteArray before = ReadFileBytes(path_);
    ImportThrough(File("just some notes\nnothing more\n", QStringLiteral("notes.txt")),
                  [](frmImport& window) {
                      // The summary is streamed when the check fails, so the actual text shows in
                      // the test output.
                      EXPECT_TRUE(window.lblSummary->text().startsWith(
                          QStringLiteral("This file cannot be imported. Line 1 names none of the columns")))
                          << window.lblSummary->text().toStdString();
                      // A refused file lists no rows at all.
                      EXPECT_EQ(window.grdSessions->model()->rowCount(), 0);
                      EXPECT_FALSE(window.cmdImport->isEnabled());
                      window.cmdCancel->click();
                  });
    Run();
    // A file that would import, cancelled without looking.
    ImportThrough(File(kToggl), [](frmImport& window) { window.cmdCancel->click(); });
    Run();
    // Website is one of the file's projects, so its absence shows the cancelled import wrote
    // nothing.
    EXPECT_EQ(Count(h_, QStringLiteral("SELECT count(*) FROM Projects WHERE ProjTitle = 'Website'")), 0);
    // Two open dialogs and two modal windows make four calls; any message box would add one more.
    EXPECT_EQ(h_.Script.Calls().size(), 4u);  // the two files chosen and their windows: no box
}

TEST_F(Import, AWriteTheStoreRefusesIsToldAndLeavesTheDatabaseAsItWas) {
    h_.LoadWith(path_);
    // Both counts are taken before the trigger exists, as the state the database must return to.
    const qint64 sessions = Count(h_, QStringLiteral("SELECT count(*) FROM Sessions"));
    const qint64 projects = Count(h_, QStringLiteral("SELECT count(*) FROM Projects"));
    // The third session refused: the two before it and the new projects must go too.
    h_.State.CurrentDb->Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Sessions WHEN NEW.DateOn LIKE '2024-01-09%' "
                       "BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // The trigger matches the Admin session, third in file order, after the two sessions of
    // 2024-01-08 have already been written. The outcome shows that the sessions and projects are
    // written together or not at all.
    ImportThrough(File(kToggl), [](frmImport& window) { window.cmdImport->click(); });
    // The store's own error text follows the colon, and the import adds that nothing was kept.
    h_.Script.ExpectMsgBox(QStringLiteral("The import could not be written: The change breaks a rule of the "
                                          "database: full\nNothing was imported; the database is as it was."),
                           kTitle, MsgIcon::Exclamation, MsgButtons::OK);
    Run();
    // Both counts are unchanged, so the two sessions written before the refused one and the new
    // projects were undone.
    EXPECT_EQ(Count(h_, QStringLiteral("SELECT count(*) FROM Sessions")), sessions);
    EXPECT_EQ(Count(h_, QStringLiteral("SELECT count(*) FROM Projects")), projects);
}

// Timewarrior gives tags, not a client and a project: the first tag is the project until another is
// chosen. Watson's frames have a project of their own, which stands until a tag is chosen instead.
TEST_F(Import, TagsNameTheProjectAndTheClientAsChosen) {
    h_.LoadWith(path_);
    // One interval with two tags and times marked as UTC.
    const QByteArray timewarrior =
        R"([{"id":1,"start":"20240108T080000Z","end":"20240108T090000Z","tags":["Website","Acme"]}])";
    ImportThrough(File(timewarrior, QStringLiteral("timew.json")), [](frmImport& window) {
        EXPECT_EQ(window.cboKind->currentText(), QStringLiteral("Timewarrior"));
        // The zone box is off because these times carry their own zone.
        EXPECT_FALSE(window.cboZone->isEnabled());
        // Plan() reflects the controls as they are at each call, so it is read again after every
        // change below.
        ASSERT_EQ(window.Plan().Projects.size(), 1u);
        EXPECT_EQ(window.Plan().Projects[0].Title, QStringLiteral("Website"));
        // With no client tag chosen, the project goes under the no-client entry.
        EXPECT_EQ(window.Plan().Projects[0].Client, QStringLiteral("No Client"));
        // Choosing the second tag as the client moves Website under Acme.
        window.cboClientTag->setCurrentIndex(window.cboClientTag->findText(QStringLiteral("Tag 2")));
        ASSERT_EQ(window.Plan().Projects.size(), 1u);
        EXPECT_EQ(window.Plan().Projects[0].Client, QStringLiteral("Acme"));
        // With no project tag, the session falls to the unallocated project.
        window.cboProjectTag->setCurrentIndex(window.cboProjectTag->findText(QStringLiteral("None")));
        EXPECT_EQ(window.Plan().Sessions[0].Project, QStringLiteral("No Project Allocated"));
        window.cmdCancel->click();
    });
    Run();
    // One frame whose own project is Site, with a single tag.
    const QByteArray watson = R"([[1704700800, 1704704400, "Site", "a1b2", ["urgent"], 1704704400]])";
    ImportThrough(File(watson, QStringLiteral("frames")), [](frmImport& window) {
        EXPECT_EQ(window.cboKind->currentText(), QStringLiteral("Watson frames"));
        EXPECT_EQ(window.cboProjectTag->currentText(), QStringLiteral("Watson's own project"));
        ASSERT_EQ(window.Plan().Sessions.size(), 1u);
        EXPECT_EQ(window.Plan().Sessions[0].Project, QStringLiteral("Site"));
        // Taking the first tag as the project puts the tag in place of the frame's own project.
        window.cboProjectTag->setCurrentIndex(window.cboProjectTag->findText(QStringLiteral("Tag 1")));
        EXPECT_EQ(window.Plan().Sessions[0].Project, QStringLiteral("urgent"));
        window.cmdCancel->click();
    });
    Run();
}

// A file's wall-clock times are read in the zone chosen and kept as this computer's wall clock.
TEST_F(Import, TheTimeZoneChosenMovesTheTimesOfTheFile) {
    h_.LoadWith(path_);
    ImportThrough(File(kToggl), [](frmImport& window) {
        // The first session as read with no zone chosen.
        const DateTime asWritten = *window.Plan().Sessions[0].On;
        // By default the file's wall clock is kept as it is written.
        EXPECT_EQ(asWritten, DateTime::FromParts(2024, 1, 8, 9, 0, 0));
        const QByteArray zone = "Pacific/Auckland";
        // The zone entries carry the zone id as their data, so the entry is found by id and not by
        // its text.
        window.cboZone->setCurrentIndex(window.cboZone->findData(zone));
        // Expected value: for example, with this computer on UTC, 09:00 on 8 January in Auckland
        // (UTC+13 in summer) becomes 20:00 on 7 January.
        const QDateTime there(QDate(2024, 1, 8), QTime(9, 0), QTimeZone(zone));
        const QDateTime here = there.toTimeZone(QTimeZone::systemTimeZone());
        EXPECT_EQ(*window.Plan().Sessions[0].On,
                  DateTime::FromParts(here.date().year(), here.date().month(), here.date().day(),
                                      here.time().hour(), here.time().minute(), here.time().second()));
        window.cmdCancel->click();
    });
    Run();
}

// Every control of the import window has a name a screen reader says, its boxes named by their labels.
TEST_F(Import, EveryControlOfTheWindowIsNamed) {
    h_.LoadWith(path_);
    ImportThrough(File(kToggl), [](frmImport& window) {
        window.show();
        ExpectEveryControlNamed(&window, "import window");
        window.cmdCancel->click();
    });
    Run();
}

// Another computer's file merged: a session both hold that ends otherwise there is listed with this
// file's ending, which stands unless the file's is chosen; a session only there is added.
TEST_F(Import, AMergedFileListsTheSessionsThatEndOtherwiseAndTakesTheOnesChosen) {
    // A copy of the database stands in for the other computer's file and starts identical to it.
    const QString other = h_.Path(QStringLiteral("laptop.mdb"));
    ASSERT_TRUE(QFile::copy(path_, other));
    {
        auto laptop = Workspace::OpenDatabase(other);
        // The first session ends differently in the copy and has its own memo.
        laptop->Execute(
            QStringLiteral("UPDATE Sessions SET DateOff = '2031-01-01 00:00:00', Memo = 'From the "
                           "laptop' WHERE SessionNo = (SELECT min(SessionNo) FROM Sessions)"));
        // A session held only by the copy, using a project that exists in both.
        laptop->Execute(
            QStringLiteral("INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) SELECT SessProj, "
                           "'2030-05-05 10:00:00', '2030-05-05 11:00:00', 'Only there' FROM Sessions "
                           "LIMIT 1"));
    }
    // Taken once both changes are in, to show later that the import never writes to the copy.
    const QByteArray laptopBytes = ReadFileBytes(other);
    h_.LoadWith(path_);
    const QString memo = QStringLiteral(
        "SELECT Memo FROM Sessions WHERE SessionNo = (SELECT min(SessionNo) FROM "
        "Sessions)");
    // Reads the first session's memo in the loaded database, or gives an empty string if there is
    // no session.
    const auto firstMemo = [&] {
        Statement st = h_.State.CurrentDb->SharedConnection()->Prepare(memo);
        return st.Step() ? st.Text(0) : QString();
    };
    // This database's memo, before the import, which the listed row must show.
    const QString ownMemo = firstMemo();
    h_.Script.ExpectOpenFile(other);
    h_.Script.ExpectModal(QStringLiteral("frmImport"), [&](QWidget& w) {
        auto& window = static_cast<frmImport&>(w);
        EXPECT_EQ(window.cboKind->currentText(), QStringLiteral("Horolan database"));
        // The one session that ends otherwise is reported in the summary.
        EXPECT_TRUE(window.lblSummary->text().contains(
            QStringLiteral("1 of the sessions already in the database end otherwise in the file")));
        window.cboShow->setCurrentIndex(window.cboShow->findText(QStringLiteral("Ending otherwise here")));
        QAbstractItemModel& rows = *window.grdSessions->model();
        ASSERT_EQ(rows.rowCount(), 1);
        const QModelIndex choice = rows.index(0, 4);
        // The row shows this database's side, so the user sees what the checkbox would replace.
        EXPECT_TRUE(choice.data().toString().contains(ownMemo));
        EXPECT_EQ(choice.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);  // this file's stands
        // Checking the row sets TakeImported on that session in the plan.
        ASSERT_TRUE(rows.setData(choice, Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(window.Plan().Sessions[0].Differs->TakeImported);
        window.cmdImport->click();
    });
    // One session is added (the one only in the copy) and one takes the copy's ending.
    h_.Script.ExpectMsgBox(
        QStringLiteral(
            "Imported 1 sessions, 0 projects and 0 clients. 1 sessions now end as the file has them."),
        kTitle, MsgIcon::Information, MsgButtons::OK);
    Run();
    // Taking the file's ending also brings the copy's memo across.
    EXPECT_EQ(firstMemo(), QStringLiteral("From the laptop"));
    EXPECT_EQ(Count(h_, QStringLiteral("SELECT count(*) FROM Sessions WHERE Memo = 'Only there'")), 1);
    // The source file's bytes are unchanged after the import.
    EXPECT_EQ(ReadFileBytes(other), laptopBytes);  // the other file is only read
}
