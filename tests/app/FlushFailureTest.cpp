#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>

#include "MainWindowHarness.h"
#include "db/LogSyncer.h"
#include "db/StoreError.h"
#include "kit/SettingNames.h"

// A change typed into the description is flushed to disk just after it is written. When that flush
// fails on the last key typed, no later key makes up for it: the text is written again with a full
// sync, the warning shows until such a write succeeds, and at the exit the user is shown the text.

namespace S = SettingNames;

namespace {

// Refuses to set synchronous back to FULL while `refuse` is set: every write that must wait for
// the disk then fails, as on a disk that no longer takes a sync.
int RefuseFullSync(void* refuse, int action, const char* name, const char* value, const char*, const char*) {
    if (*static_cast<std::atomic<bool>*>(refuse) && action == SQLITE_PRAGMA && name && value &&
        QByteArray(name).compare("synchronous", Qt::CaseInsensitive) == 0 &&
        QByteArray(value).compare("FULL", Qt::CaseInsensitive) == 0) {
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

// A logging window whose disk refuses every flush and sync until `DiskFails` is cleared.
struct FailingDisk {
    std::atomic<bool> DiskFails{true};  // first: the harness's window uses it as it closes
    MainWindowHarness H;
    QString DbPath;
    frmMain* Window = nullptr;

    FailingDisk() {
        DbPath = H.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(DbPath);
        H.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        Window = &H.LoadWith(DbPath);
        H.Child<QToolButton>("comLogIn")->click();
        auto connection = H.State.CurrentDb->SharedConnection();
        connection->UseLogSyncer(std::make_unique<LogSyncer>(
            DbPath + QStringLiteral("-wal"), [this](int fd) { return DiskFails ? -1 : ::fdatasync(fd); }));
        sqlite3_set_authorizer(connection->Handle(), RefuseFullSync, &DiskFails);
    }
    QLabel* Warning() { return H.Child<QLabel>("DescriptionWarning"); }
};

}  // namespace

TEST(FlushFailure, AFailedFlushOfTheLastKeyIsRetriedWithAFullSyncAndToldUntilOneSucceeds) {
    FailingDisk disk;
    QTest::keyClicks(disk.H.Child<QPlainTextEdit>("SessionDescription"), QStringLiteral("a"));
    EXPECT_TRUE(disk.Warning()->isHidden()) << "the write itself succeeded";
    // (QTRY_VERIFY would fail unseen by the test framework.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return !disk.Warning()->isHidden(); }, 5000)) << "never told";
    // The retries wait for the disk too, and the warning stays while they fail.
    disk.H.Logger.DescriptionRetry->setInterval(10);
    QTest::qWait(100);
    EXPECT_FALSE(disk.Warning()->isHidden());
    disk.DiskFails = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return disk.Warning()->isHidden(); }, 5000)) << "still told";
    EXPECT_TRUE(disk.H.Script.Calls().empty());
}

TEST(FlushFailure, AtTheExitTheTextWhoseFlushFailedIsShownToBeCopied) {
    FailingDisk disk;
    QTest::keyClicks(disk.H.Child<QPlainTextEdit>("SessionDescription"), QStringLiteral("notes"));
    const QString failure = SqliteError(SQLITE_AUTH, QStringLiteral("not authorized")).Message();
    disk.H.Script.ExpectMsgBox(
        QStringLiteral("The last text of the session description could not be saved: %1\n\nThe session is "
                       "kept and resumes at the next start, with its description as it was last saved. The "
                       "text that could not be saved follows; copy it from here (Ctrl+C copies this "
                       "message) to keep it:\n\nnotes")
            .arg(failure),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    disk.Window->close();
    EXPECT_TRUE(disk.H.Script.Finished());
}
