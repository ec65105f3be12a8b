/*
 * Checks that an edit whose Update has returned is still in the file after the writing process
 * dies, whichever way the commit syncs. Updates that sync right after returning hand the log to a
 * LogSyncer that flushes it a moment later. A failed flush is reported once, and the next commit
 * then syncs before it returns. If the connection cannot be put back to full sync, the next commit
 * that must sync throws instead of returning unsynced.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <thread>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Connection.h"
#include "db/DatabaseFiles.h"
#include "db/LogSyncer.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

// A client, a project and one session on 13 December 2026 at 9:00; the session's number.
qint64 AddOneSession(FixtureBuilder& fixture) {
    const qint64 project =
        fixture.AddProject(QStringLiteral("Garden"), fixture.AddClient(QStringLiteral("A")));
    return fixture.AddSession(project, DateTime::FromParts(2026, 12, 13, 9));
}

}  // namespace

// Every Update that has returned is on disk: a child writes a description keystroke by keystroke,
// reports each acknowledged write through a pipe, and is killed at once; the file must hold the
// text of the last acknowledged write.
class Durability : public ::testing::TestWithParam<Recordset::Sync> {};

TEST_P(Durability, AnAcknowledgedUpdateSurvivesTheProcessBeingKilled) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    qint64 session = 0;
    {
        FixtureBuilder fixture(path);
        session = AddOneSession(fixture);
        fixture.Close();
    }
    // Each pass kills the child after a different number of acknowledged writes, from the first to
    // well into the run.
    for (int keystrokes : {1, 17, 64}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        // The child never leaves this branch: its loop has no end, so it stops only when it is
        // killed or when a write to the pipe fails.
        if (pid == 0) {
            close(fds[0]);
            auto db = Workspace::OpenDatabase(path);
            auto sessions = OpenSessionsTable(*db);
            sessions->Seek(session);
            QString text;
            for (int i = 0;; ++i) {
                // One letter is added per pass, cycling a to z, so after the n-th Update the memo
                // is n characters long.
                text += QChar(u'a' + i % 26);
                sessions->Edit();
                sessions->SetField(QStringLiteral("Memo"), text);
                // The length is sent only after Update has returned, so every number the parent
                // reads stands for a committed write.
                sessions->Update(GetParam());
                const int written = static_cast<int>(text.size());
                if (write(fds[1], &written, sizeof written) != sizeof written) {
                    // _exit keeps the child from running the parent's code or the test framework's
                    // exit handlers.
                    _exit(1);
                }
            }
        }
        // The parent drops its copy of the write end so that a child that dies early makes read
        // return 0 and fail the assert instead of blocking.
        close(fds[1]);
        int acknowledged = 0;
        // Each read blocks until the child has acknowledged one more write, so after 17 reads
        // acknowledged is 17.
        for (int i = 0; i < keystrokes; ++i) {
            ASSERT_EQ(read(fds[0], &acknowledged, sizeof acknowledged),
                      static_cast<ssize_t>(sizeof acknowledged));
        }
        // SIGKILL gives the child no chance to close the database; waitpid makes sure it is gone
        // before the file is reopened.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(fds[0]);

        auto db = Workspace::OpenDatabase(path);
        auto sessions = OpenSessionsTable(*db);
        sessions->Seek(session);
        ASSERT_FALSE(sessions->NoMatch());
        const QString memo = sessions->Field(QStringLiteral("Memo")).ToText();
        // At least, not equal: the child may have committed further keystrokes between its last
        // acknowledgement and the kill, so a memo of 18 for 17 acknowledged writes is fine.
        EXPECT_GE(memo.size(), acknowledged) << keystrokes;
        // The session's start must be unchanged, so the row as a whole survived and not just its
        // memo.
        EXPECT_EQ(sessions->Field(QStringLiteral("DateOn")).ToDate(), DateTime::FromParts(2026, 12, 13, 9));
    }
}

// Runs the kill test once with each Sync value.
INSTANTIATE_TEST_SUITE_P(BothWaysToSync, Durability,
                         ::testing::Values(Recordset::Sync::BeforeReturn, Recordset::Sync::RightAfter));

TEST(DeferredSync, FlushesTheLogSoonAfterAndClosingKeepsEveryChange) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    FixtureBuilder fixture(path);
    const qint64 session = AddOneSession(fixture);
    auto sessions = OpenSessionsTable(fixture.Db());
    sessions->Seek(session);
    QString text;
    for (int i = 0; i < 300; ++i) {
        text += QChar(u'a' + i % 26);
        sessions->Edit();
        sessions->SetField(QStringLiteral("Memo"), text);
        // Three hundred deferred commits in a row stand for fast typing; each one returns without
        // waiting for the disk.
        sessions->Update(Recordset::Sync::RightAfter);
    }
    // Returns true once the log flush asked for by the deferred commits has succeeded.
    EXPECT_TRUE(fixture.Db().SharedConnection()->WaitForDeferredSync());
    // The next ordinary update waits for the disk again.
    sessions->Edit();
    sessions->SetField(QStringLiteral("DateOff"), DateTime::FromParts(2026, 12, 13, 10));
    sessions->Update();
    sessions.reset();
    fixture.Close();
    auto db = Workspace::OpenDatabase(path);
    auto reread = OpenSessionsTable(*db);
    reread->Seek(session);
    // The memo must hold all 300 letters, so no deferred commit was lost by the flush or by
    // closing.
    EXPECT_EQ(reread->Field(QStringLiteral("Memo")).ToText(), text);
    EXPECT_FALSE(reread->Field(QStringLiteral("DateOff")).IsNull());
}

TEST(LogSyncer, ReportsAFailedFlushOnceAndKeepsFlushing) {
    TempFolder folder;
    const QString log = folder.File(QStringLiteral("work.mdb-wal"));
    WriteFileBytes(log, "frames");
    std::atomic<int> calls{0};
    std::atomic<bool> fail{true};
    // The callback is used in place of the real flush: it counts every call and fails while fail
    // is set.
    LogSyncer syncer(log, [&](int) {
        ++calls;
        return fail ? -1 : 0;
    });
    ASSERT_TRUE(syncer.IsUsable());
    syncer.Request();
    // WaitUntilFlushed reports the flush that followed the request; this one failed.
    EXPECT_FALSE(syncer.WaitUntilFlushed());
    EXPECT_TRUE(syncer.TakeFailure());
    EXPECT_FALSE(syncer.TakeFailure());  // told once
    fail = false;
    syncer.Request();
    EXPECT_TRUE(syncer.WaitUntilFlushed());
    fail = true;
    syncer.Request();
    EXPECT_FALSE(syncer.WaitUntilFlushed());
    // Three requests and three flushes: a failed flush does not stop later requests from being
    // flushed.
    EXPECT_EQ(calls.load(), 3);
    // A syncer made for a log file that does not exist is not usable, which is why the log above
    // is written before the syncer is made.
    EXPECT_FALSE(LogSyncer(folder.File(QStringLiteral("absent-wal"))).IsUsable());
}

TEST(DeferredSync, AfterAFailedFlushTheNextCommitSyncsBeforeItReturns) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    FixtureBuilder fixture(path);
    const qint64 session = AddOneSession(fixture);
    std::atomic<int> flushes{0};
    auto connection = fixture.Db().SharedConnection();
    // This syncer's flush always fails, so every deferred commit leaves a failure behind.
    connection->UseLogSyncer(std::make_unique<LogSyncer>(path + QStringLiteral("-wal"), [&](int) {
        ++flushes;
        return -1;  // the disk refuses
    }));
    auto sessions = OpenSessionsTable(fixture.Db());
    sessions->Seek(session);
    const auto type = [&](const QString& text) {
        sessions->Edit();
        sessions->SetField(QStringLiteral("Memo"), text);
        sessions->Update(Recordset::Sync::RightAfter);
    };
    type(QStringLiteral("a"));
    EXPECT_FALSE(connection->WaitForDeferredSync());
    EXPECT_EQ(flushes.load(), 1);
    // Because the last flush failed, this commit syncs itself before returning, and the count
    // stays 1.
    type(QStringLiteral("ab"));  // syncs before it returns: no flush is asked for
    connection->WaitForDeferredSync();
    EXPECT_EQ(flushes.load(), 1);
    // After a commit that synced in place, commits defer again, so a second flush is asked for.
    type(QStringLiteral("abc"));  // and the next one defers again
    connection->WaitForDeferredSync();
    EXPECT_EQ(flushes.load(), 2);
    type(QStringLiteral("abcd"));
    EXPECT_EQ(sessions->Field(QStringLiteral("Memo")).ToText(), QStringLiteral("abcd"));
}

namespace {

// Refuses to set synchronous back to FULL while `refuse` is set, as a failing engine would.
int RefuseFullSync(void* refuse, int action, const char* name, const char* value, const char*, const char*) {
    if (*static_cast<bool*>(refuse) && action == SQLITE_PRAGMA && name && value &&
        QByteArray(name).compare("synchronous", Qt::CaseInsensitive) == 0 &&
        QByteArray(value).compare("FULL", Qt::CaseInsensitive) == 0) {
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

qint64 SyncMode(Connection& connection) {
    Statement st = connection.Prepare(std::string("PRAGMA synchronous"));
    return st.Step() ? st.Long(0) : -1;
}

}  // namespace

// After a deferred commit the connection must wait for the disk again. If it cannot be put back,
// the next commit that must sync before it returns fails instead of quietly not syncing.
TEST(DeferredSync, AFailedReturnToFullSyncIsMendedOrTheNextCommitFails) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    FixtureBuilder fixture(path);
    const qint64 session = AddOneSession(fixture);
    auto connection = fixture.Db().SharedConnection();
    bool refuse = false;
    // The authorizer reads refuse through a pointer, so flipping the local variable turns the
    // refusal on and off.
    sqlite3_set_authorizer(connection->Handle(), RefuseFullSync, &refuse);
    auto sessions = OpenSessionsTable(fixture.Db());
    sessions->Seek(session);
    const auto write = [&](const QString& text, Recordset::Sync sync) {
        sessions->Edit();
        sessions->SetField(QStringLiteral("Memo"), text);
        sessions->Update(sync);
    };

    refuse = true;
    // The deferred commit succeeds even though the connection cannot be put back to full sync
    // afterwards.
    write(QStringLiteral("deferred"), Recordset::Sync::RightAfter);  // its own change is kept
    // The connection is still not at full sync, so a commit that must sync before it returns
    // throws StoreError.
    EXPECT_THROW(write(QStringLiteral("must sync"), Recordset::Sync::BeforeReturn), StoreError);
    // Cancelling drops the failed edit; the stored memo is still the deferred one.
    sessions->CancelUpdate();
    EXPECT_EQ(sessions->Field(QStringLiteral("Memo")).ToText(), QStringLiteral("deferred"));

    refuse = false;
    // With the refusal lifted, full sync can be restored and the commit goes through.
    write(QStringLiteral("synced"), Recordset::Sync::BeforeReturn);
    EXPECT_EQ(SyncMode(*connection), 2) << "FULL";
    EXPECT_EQ(sessions->Field(QStringLiteral("Memo")).ToText(), QStringLiteral("synced"));
    // The authorizer is removed before the fixture is torn down, since it points at a local
    // variable.
    sqlite3_set_authorizer(connection->Handle(), nullptr, nullptr);
    connection->WaitForDeferredSync();
}
