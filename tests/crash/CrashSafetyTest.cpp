#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>

#include "FakeClock.h"
#include "FixtureBuilder.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/frmMain.h"
#include "core/SettingsStore.h"
#include "db/DatabaseFiles.h"
#include "db/Workspace.h"
#include "kit/AppState.h"
#include "kit/SessionLogger.h"

namespace {

const QString kTyped = QStringLiteral("Pruned the hedges, fixed the shed door; ordered 12 bags of compost. ");

QString TypedPrefix(qint64 length) {
    QString text;
    while (text.size() < length) {
        text += kTyped;
    }
    return text.left(length);
}

struct ChildReport {
    qint64 session = 0;        // 0: killed before the log-on was complete
    qint64 acknowledged = 0;   // description length of the last acknowledged write
    bool closing = false;      // the closing had begun when it was killed
    bool closed = false;       // ... and had ended
    QElapsedTimer startClock;  // running from the start-up's beginning
};

void ReadReportLine(const QByteArray& line, ChildReport& report) {
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 2) {
        return;
    }
    if (words[0] == "STARTING") {
        report.startClock.start();
    } else if (words[0] == "SESSION") {
        report.session = words[1].toLongLong();
    } else if (words[0] == "ACK") {
        report.acknowledged = words[1].toLongLong();
    } else if (words[0] == "CLOSING") {
        report.closing = true;
    } else if (words[0] == "CLOSED") {
        report.closed = true;
    }
}

// Starts the child, lets it run until `keys` writes were acknowledged (or it has been running
// for `ms`), and kills it without warning. With `closeAfterKeys`, the child closes its window after
// typing that many keys, and is killed `ms` milliseconds into the closing (checkpoint, compaction).
ChildReport RunAndKill(const QString& settings, quint32 seed, int keys, int ms, int closeAfterKeys = -1) {
    QProcess child;
    QStringList arguments{settings, QString::number(seed)};
    if (closeAfterKeys >= 0) {
        arguments << QString::number(closeAfterKeys);
        keys = closeAfterKeys;
    }
    child.start(QStringLiteral(HOROLAN_LOGGING_CHILD), arguments);
    EXPECT_TRUE(child.waitForStarted(5000));
    ChildReport report;
    QElapsedTimer clock;
    clock.start();
    int acks = 0;
    if (keys == 0) {
        // An early kill: during start-up, resumption, log-off or log-on, `ms` after the start-up began.
        while (!report.startClock.isValid() && child.state() == QProcess::Running &&
               clock.elapsed() < 10000) {
            if (child.waitForReadyRead(5)) {
                while (child.canReadLine()) {
                    ReadReportLine(child.readLine(), report);
                }
            }
        }
        while (report.startClock.isValid() && report.startClock.elapsed() < ms) {
            child.waitForReadyRead(2);
        }
    }
    const int typingMs = closeAfterKeys >= 0 ? 10000 : ms;
    while (acks < keys && clock.elapsed() < typingMs) {
        if (!child.canReadLine() && !child.waitForReadyRead(50)) {
            if (child.state() != QProcess::Running) {
                break;
            }
            continue;
        }
        while (child.canReadLine()) {
            const qint64 before = report.acknowledged;
            ReadReportLine(child.readLine(), report);
            acks += report.acknowledged != before ? 1 : 0;
        }
    }
    if (closeAfterKeys >= 0) {
        // Wait for the closing to start, then kill it part of the way through.
        while (child.state() == QProcess::Running && !child.canReadLine()) {
            child.waitForReadyRead(20);
        }
        QElapsedTimer closing;
        closing.start();
        while (child.state() == QProcess::Running && closing.elapsed() < ms) {
            child.waitForFinished(std::max<int>(1, ms - static_cast<int>(closing.elapsed())));
        }
    }
    // A child that already ended has no process id: kill(0) would kill this whole process group.
    if (child.processId() > 0) {
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    }
    child.waitForFinished(5000);
    // Lines written before the kill that were not read yet still count as acknowledged.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        ReadReportLine(line, report);
    }
    return report;
}

// Leaves a large log of changes beside the closed database, as a program that wrote much since the
// last checkpoint leaves it: the child's next commit passes the automatic checkpoint's threshold, and
// its closing folds the whole log back into the file. Both are moments a kill must not spoil.
void LeavePendingLog(const QString& database) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(raw, "PRAGMA synchronous = OFF; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    // Each pass rewrites every page of the filler sessions: eleven passes put some 11,000 pages
    // into the log, above the program's threshold of 10,000.
    for (int pass = 0; pass < 11; ++pass) {
        ASSERT_EQ(sqlite3_exec(raw,
                               "UPDATE Sessions SET Memo = substr(Memo, 2) || substr(Memo, 1, 1) "
                               "WHERE SessProj = (SELECT ProjectNo FROM Projects WHERE ProjTitle = 'Filler')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(raw);
    }
    sqlite3_close(raw);
}

// Sessions of a project no trial logs to, enough to fill about a thousand pages.
void AddFillerSessions(const QString& database, qint64 project) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &raw), SQLITE_OK);
    const QString sql = QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3999) "
                            "INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) "
                            "SELECT %1, datetime('2020-01-01', '+' || i || ' hours'), "
                            "datetime('2020-01-01', '+' || i || ' hours', '+30 minutes'), "
                            "printf('%.900c', char(97 + i % 26)) FROM n")
                            .arg(project);
    ASSERT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

}  // namespace

TEST(CrashSafety, ASessionKilledAtRandomMomentsLosesNoAcknowledgedKeystroke) {
    TempFolder folder;
    const QString database = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(database);
        const qint64 client = fixture.AddClient(QStringLiteral("Hedgerow Gardens"));
        fixture.AddProject(QStringLiteral("Garden"), client);
        const qint64 filler = fixture.AddProject(QStringLiteral("Filler"), client);
        fixture.Close();
        AddFillerSessions(database, filler);
        ASSERT_FALSE(HasFailure());
    }
    const QString settingsFile = folder.File(QStringLiteral("horolan.ini"));
    {
        IniSettingsStore settings(settingsFile);
        settings.Write(QStringLiteral("Start Up"), QStringLiteral("Current Database"), database);
        settings.Write(QStringLiteral("Start Up"), QStringLiteral("Project"), QStringLiteral("Garden"));
    }

    const quint32 seed = qEnvironmentVariableIsSet("HOROLAN_CRASH_SEED")
                             ? qEnvironmentVariable("HOROLAN_CRASH_SEED").toUInt()
                             : 20261213u;
    const int trials = qEnvironmentVariableIsSet("HOROLAN_CRASH_TRIALS")
                           ? qEnvironmentVariable("HOROLAN_CRASH_TRIALS").toInt()
                           : 30;
    const qint64 budgetMs = qEnvironmentVariableIsSet("HOROLAN_CRASH_TRIALS") ? 3600000 : 40000;
    QRandomGenerator random(seed);
    QElapsedTimer budget;
    budget.start();
    int checked = 0;
    qint64 sessionsBefore = 0;
    for (int trial = 0; trial < trials && budget.elapsed() < budgetMs; ++trial) {
        SCOPED_TRACE(QStringLiteral("seed %1 trial %2").arg(seed).arg(trial).toStdString());
        // One trial in six is killed during the automatic checkpoint that a large pending log sets
        // off at the first commit, one in six during the closing of the file with such a log.
        const int kind = static_cast<int>(random.bounded(6));
        if (kind < 2) {
            LeavePendingLog(database);
        }
        int keys = random.bounded(5) == 0 ? 0 : static_cast<int>(random.bounded(1, 120));
        int ms = 150 + static_cast<int>(random.bounded(3000));
        int closeAfter = -1;
        if (kind == 0) {
            // Somewhere in the start-up, which opens the file and runs that checkpoint.
            keys = 0;
            ms = static_cast<int>(random.bounded(60));
        } else if (kind == 1) {
            closeAfter = static_cast<int>(random.bounded(1, 40));
            ms = static_cast<int>(random.bounded(100));
        }
        const ChildReport report = RunAndKill(settingsFile, random.generate(), keys, ms, closeAfter);
        static const char* const kinds[] = {"at the automatic checkpoint", "while closing"};
        std::printf("trial %d%s%s: killed after %lld acknowledged characters of session %lld%s\n", trial,
                    kind < 2 ? ", pending log, " : "", kind < 2 ? kinds[kind] : "",
                    static_cast<long long>(report.acknowledged), static_cast<long long>(report.session),
                    report.closed         ? " (the closing had ended)"
                    : report.closing      ? " (during the closing)"
                    : report.session == 0 ? " (during the start-up)"
                                          : "");
        {
            // Whenever it was killed, the file opens and no session logged before is gone.
            const qint64 sessionsNow = CountRows(database, QStringLiteral("Sessions"));
            EXPECT_GE(sessionsNow, sessionsBefore);
            sessionsBefore = sessionsNow;
        }
        if (report.session == 0) {
            continue;  // killed during start-up or log-on: checked by the next start-up
        }
        ++checked;
        {
            auto db = Workspace::OpenDatabase(database);
            auto sessions = OpenSessionsTable(*db);
            sessions->Seek(report.session);
            ASSERT_FALSE(sessions->NoMatch()) << "the session's row is gone";
            EXPECT_FALSE(sessions->Field(QStringLiteral("DateOn")).IsNull());
            const QString memo = sessions->Field(QStringLiteral("Memo")).ToText();
            if (report.acknowledged > 0) {
                EXPECT_TRUE(memo.startsWith(TypedPrefix(report.acknowledged)))
                    << "acknowledged " << report.acknowledged << " characters, file holds \""
                    << memo.toStdString() << "\"";
            }
        }
        IniSettingsStore settings(settingsFile);
        EXPECT_TRUE(settings.ReadBool(QStringLiteral("Operation"), QStringLiteral("Logging"), false));
        EXPECT_EQ(settings.ReadInt32(QStringLiteral("Operation"), QStringLiteral("Session"), 0),
                  report.session);

        // A fresh start resumes the session and shows what was typed.
        AppState state;
        ScriptedDialogs dialogs;
        dialogs.ExpectMsgBox(
            QStringLiteral(
                "A session was logging when Horolan was last closed. Logging has resumed in this session"),
            QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
        FakeClock clock;
        SessionLogger logger(state, settings, clock);
        {
            frmMain window(state, logger, settings, dialogs, clock);
            window.Load();
            EXPECT_TRUE(state.IsLogging);
            auto* description = window.findChild<QPlainTextEdit*>(QStringLiteral("SessionDescription"));
            ASSERT_NE(description, nullptr);
            EXPECT_TRUE(description->toPlainText().startsWith(TypedPrefix(report.acknowledged)));
            window.close();  // the close box: no question, the session stays logging
        }
    }
    std::printf("%d of the trials logged on before the kill and were checked\n", checked);
    {
        Workspace::OpenDatabase(database)->Close();  // folds in a log the last kill may have left
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(database.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    EXPECT_GT(checked, 0) << "no trial got as far as logging on";
    RecordProperty("trials_checked", checked);
}

// Ending the program from outside closes it as the close box does: the session stays logging with
// no log-off time and is resumed at the next start; the file is closed and compacted, with its
// backup beside it; the settings are written.
TEST(Termination, ASignalToEndTheProgramClosesItAsTheCloseBoxDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        TempFolder folder;
        const QString database = folder.File(QStringLiteral("work.mdb"));
        {
            FixtureBuilder fixture(database);
            fixture.AddProject(QStringLiteral("Garden"),
                               fixture.AddClient(QStringLiteral("Hedgerow Gardens")));
            fixture.Close();
        }
        const QString settingsFile = folder.File(QStringLiteral("horolan.ini"));
        {
            IniSettingsStore settings(settingsFile);
            settings.Write(QStringLiteral("Start Up"), QStringLiteral("Current Database"), database);
        }
        QProcess child;
        child.start(QStringLiteral(HOROLAN_LOGGING_CHILD), {settingsFile, QStringLiteral("7")});
        ASSERT_TRUE(child.waitForStarted(5000));
        ChildReport report;
        QElapsedTimer clock;
        clock.start();
        while (report.acknowledged < 30 && clock.elapsed() < 10000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(50);
            while (child.canReadLine()) {
                ReadReportLine(child.readLine(), report);
            }
        }
        ASSERT_GE(report.acknowledged, 30);
        ::kill(static_cast<pid_t>(child.processId()), signal);
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(child.readAllStandardOutput().contains("ENDED"));

        EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal")));
        EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("work.bak")))) << "not compacted";
        IniSettingsStore settings(settingsFile);
        EXPECT_TRUE(settings.ReadBool(QStringLiteral("Operation"), QStringLiteral("Logging"), false));
        EXPECT_EQ(settings.Read(QStringLiteral("Start Up"), QStringLiteral("Project"), {}),
                  QStringLiteral("Garden"));
        EXPECT_EQ(settings.Read(QStringLiteral("Start Up"), QStringLiteral("Current Database"), {}),
                  database);
        auto db = Workspace::OpenDatabase(database);
        auto sessions = OpenSessionsTable(*db);
        sessions->Seek(report.session);
        ASSERT_FALSE(sessions->NoMatch());
        EXPECT_TRUE(sessions->Field(QStringLiteral("DateOff")).IsNull());
        EXPECT_TRUE(
            sessions->Field(QStringLiteral("Memo")).ToText().startsWith(TypedPrefix(report.acknowledged)));
    }
}
