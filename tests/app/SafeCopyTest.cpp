/*
 * Tests the safe copy the main window writes of its database into a named folder: at exit, after
 * every SafeCopyKeeper::MinutesOfLogging minutes of logging, and not at all without a folder
 * setting. The fixture builds a standard database, a Synced folder and the expected copy path, and
 * each test writes the folder setting, loads the window, then drives the copy timer through
 * Minutes with the harness clock. A failed copy is checked in two places: a notice label under the
 * controls while logging, and a scripted message box at exit.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "app/SafeCopyKeeper.h"
#include "db/SafeCopy.h"
#include "db/Workspace.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

class SafeCopyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = h_.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path_);
        ASSERT_TRUE(QDir(h_.Folder.Path()).mkdir(QStringLiteral("Synced")));
        synced_ = h_.Path(QStringLiteral("Synced"));
        // The copy's name comes from SafeCopyName of the database path and this machine's host
        // name, so each computer writes its own file into the shared folder.
        copy_ = QDir(synced_).filePath(SafeCopyName(path_, QSysInfo::machineHostName()));
    }
    frmMain& Load() {
        frmMain& w = h_.LoadWith(path_);
        w.show();
        return w;
    }
    QTimer* Minute() { return h_.Child<QTimer>("SafeCopyMinute"); }
    // Each minute advances the harness clock by sixty seconds before firing the timer's timeout by
    // name, so the keeper sees the time pass; the timer is looked up again on every call.
    void Minutes(int count) {
        for (int i = 0; i < count; ++i) {
            h_.Time.Advance(60);
            QMetaObject::invokeMethod(Minute(), "timeout");
        }
    }
    // Exit while logging asks this Yes/No/Cancel question; the scripted answer No logs the session
    // out before the exit goes on, so its row is in the database that is copied.
    void ExpectExitWhileLogging() {
        h_.Script.ExpectMsgBox(
            QStringLiteral("A session is currently logging. Press Yes to exit without logging "
                           "out. Press No to logout and then exit. Press Cancel to return to "
                           "Horolan"),
            QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::YesNoCancel, MsgResult::No);
    }
    // The folder is shown with native separators and the reason follows on its own line; the
    // notice label and the exit's box are both expected to show exactly this text.
    static QString FailureText(const QString& folder, const QString& why) {
        return QStringLiteral(
                   "Horolan could not write the safe copy of the database into the folder %1:\n%2\n\n"
                   "The database itself is unchanged. Until a copy is written, the other computer "
                   "does not get this computer's latest sessions. Check that the folder exists and "
                   "can be written to, or name another in Edit > Options.")
            .arg(QDir::toNativeSeparators(folder), why);
    }
    void ExpectFailureTold(const QString& folder, const QString& why) {
        h_.Script.ExpectMsgBox(FailureText(folder, why), QStringLiteral("Horolan"), MsgIcon::Exclamation,
                               MsgButtons::OK);
    }

    MainWindowHarness h_;
    QString path_;
    QString synced_;
    QString copy_;
};

}  // namespace

TEST_F(SafeCopyWindow, TheExitWritesAWholeCopyUnderTheComputersName) {
    h_.Settings.Write(S::Operation, S::SafeCopyFolder, synced_);
    frmMain& w = Load();
    h_.Child<QToolButton>("comLogIn")->click();  // a session of the run, logged off by Exit
    ASSERT_TRUE(h_.State.IsLogging);
    h_.Time.Advance(600);
    ExpectExitWhileLogging();
    w.mnuFileExit->trigger();
    EXPECT_TRUE(h_.Script.Finished());
    // Hidden files are listed too, so any leftover file beside the copy, such as a temporary one,
    // would fail this.
    EXPECT_EQ(QDir(synced_).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(copy_).fileName()});
    EXPECT_TRUE(Workspace::IsWhole(copy_));
    EXPECT_EQ(CountRows(copy_, QStringLiteral("Sessions")), CountRows(path_, QStringLiteral("Sessions")));
    EXPECT_EQ(CountRows(copy_, QStringLiteral("Sessions")), 3);
}

TEST_F(SafeCopyWindow, ACopyIsWrittenAfterEveryThirtyMinutesOfLoggingAndNoneWithoutAFolder) {
    Load();
    h_.Child<QToolButton>("comLogIn")->click();
    Minutes(SafeCopyKeeper::MinutesOfLogging);
    EXPECT_FALSE(QFileInfo::exists(copy_));  // no folder named

    h_.Settings.Write(S::Operation, S::SafeCopyFolder, synced_);
    // A full period already passed without a folder, yet one minute short of another still writes
    // nothing: the count restarts at each period's end even when no copy could be written.
    Minutes(SafeCopyKeeper::MinutesOfLogging - 1);
    EXPECT_FALSE(QFileInfo::exists(copy_));
    Minutes(1);
    ASSERT_TRUE(QFileInfo::exists(copy_));
    EXPECT_EQ(CountRows(copy_, QStringLiteral("Sessions")), 3);  // the logging session is in it

    // Minutes without logging count for nothing.
    QFile::remove(copy_);
    // A second click on the log-in button logs out; with no logging, even two whole periods write
    // nothing.
    h_.Child<QToolButton>("comLogIn")->click();
    ASSERT_FALSE(h_.State.IsLogging);
    Minutes(2 * SafeCopyKeeper::MinutesOfLogging);
    EXPECT_FALSE(QFileInfo::exists(copy_));
}

TEST_F(SafeCopyWindow, AFailureIsToldOnceAndNeitherStopsTheExitNorTouchesTheDatabase) {
    const QString gone = h_.Path(QStringLiteral("Gone"));
    h_.Settings.Write(S::Operation, S::SafeCopyFolder, gone);
    frmMain& w = Load();
    h_.Child<QToolButton>("comLogIn")->click();
    // While logging the user may be typing: the failure is told below the controls, never in a box
    // a typed key could close unread; the description keeps the keyboard.
    Minutes(SafeCopyKeeper::MinutesOfLogging);
    EXPECT_TRUE(h_.Script.Calls().empty());
    QLabel* notice = w.findChild<QLabel*>(QStringLiteral("SafeCopyNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(),
              FailureText(
                  gone, QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(gone))));
    // Qt::NoFocus keeps the notice from taking the keyboard away from the description being typed
    // in.
    EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
    Minutes(SafeCopyKeeper::MinutesOfLogging);  // still told there, and only there
    EXPECT_TRUE(h_.Script.Calls().empty());
    // Once a copy succeeds the notice goes.
    ASSERT_TRUE(QDir().mkpath(gone));
    // Creating the folder lets the next period's copy succeed, and a success hides the notice.
    Minutes(SafeCopyKeeper::MinutesOfLogging);
    EXPECT_FALSE(notice->isVisible());
    // With only the exit question scripted, any other box fails the test, so the copy failing
    // again at exit is shown in no box here after the notice had told the failure.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    ExpectExitWhileLogging();
    w.mnuFileExit->trigger();
    EXPECT_TRUE(h_.Script.Finished());
    EXPECT_FALSE(w.isVisible());
    // After the failed copy the exit still closes the database, leaves it whole with its rows, and
    // runs its compaction, which leaves work.bak.
    EXPECT_FALSE(h_.State.CurrentDb);
    EXPECT_TRUE(Workspace::IsWhole(path_));
    EXPECT_EQ(CountRows(path_, QStringLiteral("Sessions")), 3);
    EXPECT_TRUE(QFileInfo::exists(h_.Path(QStringLiteral("work.bak"))));  // the exit's compaction went on
}

// At the exit nobody is typing: a failure not told while logging is told in a box, and the exit goes on.
TEST_F(SafeCopyWindow, AFailureAtTheExitIsToldInABox) {
    const QString gone = h_.Path(QStringLiteral("Gone"));
    h_.Settings.Write(S::Operation, S::SafeCopyFolder, gone);
    frmMain& w = Load();
    // With no session logged no exit question is asked, so the only scripted box is the failure,
    // worded with the missing folder as its reason.
    ExpectFailureTold(gone,
                      QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(gone)));
    w.mnuFileExit->trigger();
    EXPECT_TRUE(h_.Script.Finished());
    EXPECT_FALSE(w.isVisible());
}
