#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>

#include "FakeClock.h"
#include "FixtureBuilder.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/AppState.h"
#include "app/frmMain.h"
#include "core/SettingsStore.h"
#include "db/DatabaseFiles.h"
#include "db/Workspace.h"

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
    qint64 session = 0;       // 0: killed before the log-on was complete
    qint64 acknowledged = 0;  // description length of the last acknowledged write
};

// Starts the child, lets it run until `keys` writes were acknowledged (or it has been running
// for `ms`), and kills it without warning.
ChildReport RunAndKill(const QString& settings, quint32 seed, int keys, int ms) {
    QProcess child;
    child.start(QStringLiteral(HOROLAN_LOGGING_CHILD), {settings, QString::number(seed)});
    EXPECT_TRUE(child.waitForStarted(5000));
    ChildReport report;
    QElapsedTimer clock;
    clock.start();
    int acks = 0;
    if (keys == 0) {
        // An early kill: during start-up, resumption, log-off or log-on.
        while (clock.elapsed() < ms % 600) {
            child.waitForReadyRead(5);
        }
    }
    while (acks < keys && clock.elapsed() < ms) {
        if (!child.canReadLine() && !child.waitForReadyRead(50)) {
            if (child.state() != QProcess::Running) {
                break;
            }
            continue;
        }
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.size() == 2 && words[0] == "SESSION") {
                report.session = words[1].toLongLong();
            } else if (words.size() == 2 && words[0] == "ACK") {
                report.acknowledged = words[1].toLongLong();
                ++acks;
            }
        }
    }
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(5000);
    // Lines written before the kill that were not read yet still count as acknowledged.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 2 && words[0] == "SESSION") {
            report.session = words[1].toLongLong();
        } else if (words.size() == 2 && words[0] == "ACK") {
            report.acknowledged = words[1].toLongLong();
        }
    }
    return report;
}

}  // namespace

TEST(CrashSafety, ASessionKilledAtRandomMomentsLosesNoAcknowledgedKeystroke) {
    TempFolder folder;
    const QString database = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(database);
        const qint64 client = fixture.AddClient(QStringLiteral("Hedgerow Gardens"));
        fixture.AddProject(QStringLiteral("Garden"), client);
        fixture.Close();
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
        const int keys = random.bounded(5) == 0 ? 0 : static_cast<int>(random.bounded(1, 120));
        const int ms = 150 + static_cast<int>(random.bounded(3000));
        const ChildReport report = RunAndKill(settingsFile, random.generate(), keys, ms);
        std::printf("trial %d: killed after %lld acknowledged characters of session %lld\n", trial,
                    static_cast<long long>(report.acknowledged), static_cast<long long>(report.session));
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
        {
            frmMain window(state, settings, dialogs, clock);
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
