#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QToolButton>

#include "MainWindowHarness.h"
#include "app/PanelLabel.h"
#include "app/SettingNames.h"
#include "core/DateFormat.h"
#include "core/IdleTime.h"
#include "db/Workspace.h"
#include "desktop/AwayMonitor.h"

namespace S = SettingNames;

namespace {

const QString kResumed =
    QStringLiteral("A session was logging when Horolan was last closed. Logging has resumed in this session");

// The idle counter of a desktop the test drives.
class FakeIdleTime final : public IdleTimeSource {
  public:
    std::optional<qint64> IdleMilliseconds() override { return Idle; }
    QString Name() const override { return QStringLiteral("the test's idle counter"); }
    std::optional<qint64> Idle = 0;
};

struct SessionRow {
    DateTime on;
    Value off;
    qint64 project = 0;
};

std::vector<SessionRow> SessionsFrom(Database& db, DateTime since) {
    auto rs = db.OpenTable(QStringLiteral("Sessions"), QStringLiteral("byDate"));
    std::vector<SessionRow> rows;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        const DateTime on = rs->Field(QStringLiteral("DateOn")).ToDate();
        if (on >= since) {
            rows.push_back(
                {on, rs->Field(QStringLiteral("DateOff")), rs->Field(QStringLiteral("SessProj")).ToLong()});
        }
    }
    return rows;
}

const DateTime LogOn = DateTime::FromParts(2026, 3, 2, 10, 30, 0);

// A main window logging Garden since 10:30, and the away watch over it on a desktop the test drives.
struct Desk {
    Desk() {
        path = h.Path(QStringLiteral("work.mdb"));
        db = MakeStandardDatabase(path);
        h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        h.Time.Set(LogOn);
        h.LoadWith(path);
        monitor = std::make_unique<AwayMonitor>(h.Main(), h.State, h.Settings, h.Script, h.Time, &idle,
                                                [this] { return monotonicMs; });
        h.Main().comLogIn->click();
        EXPECT_TRUE(h.State.IsLogging);
    }

    // The user does nothing for this long, a look every two seconds.
    void Idle(qint64 seconds) {
        Look(0);
        for (qint64 done = 0; done < seconds; done += 2) {
            Pass(2, 2);
            Look(*idle.Idle + 2000);
        }
    }
    // Input comes just as the next look is taken.
    void Return() {
        Pass(2, 2);
        Look(0);
    }
    // The clock and the monotonic count move together, unless the computer sleeps.
    void Pass(qint64 wallSeconds, qint64 monotonicSeconds) {
        h.Time.Advance(wallSeconds);
        monotonicMs += monotonicSeconds * 1000;
    }
    void Look(qint64 idleMs) {
        idle.Idle = idleMs;
        monitor->Look();
    }
    std::vector<SessionRow> Sessions() { return SessionsFrom(*h.State.CurrentDb, LogOn); }

    MainWindowHarness h;
    FakeIdleTime idle;
    qint64 monotonicMs = 1000000;
    std::unique_ptr<AwayMonitor> monitor;
    QString path;
    StandardDatabase db;
};

QStringList AnswersAt(const QString& time) {
    return {QStringLiteral("&Keep the time"), QStringLiteral("Log &out at ") + time,
            QStringLiteral("Log out at %1 and log &in again now").arg(time)};
}

QString Time(int hour, int minute) {
    return ShortTimeText(DateTime::FromParts(2026, 3, 2, hour, minute, 0));
}

}  // namespace

TEST(Away, OnTheReturnAsksOnceAndEachAnswerDoesWhatItSays) {
    const struct {
        int answer;
        bool logging;
        int sessions;
    } cases[] = {{0, true, 1}, {1, false, 1}, {2, true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Desk fixture;
        MainWindowHarness& h = fixture.h;
        // In at 10:30, worked until 10:42, away until 11:30.
        fixture.Pass(12 * 60, 12 * 60);
        fixture.Look(0);
        fixture.Idle(48 * 60 - 2);
        EXPECT_TRUE(h.Script.Calls().empty()) << "asked before the return";
        EXPECT_TRUE(fixture.Sessions().front().off.IsNull()) << "written before the answer";
        h.Script.ExpectAsk(QStringLiteral("You were away from %1 to %2 (48 minutes) while logging Garden.")
                               .arg(Time(10, 42), Time(11, 30)),
                           QStringLiteral("Horolan"), MsgIcon::Question, AnswersAt(Time(10, 42)), c.answer);
        fixture.Return();
        ASSERT_TRUE(h.Script.Finished());
        const DateTime returned = h.Time.Now();

        EXPECT_EQ(h.State.IsLogging, c.logging);
        EXPECT_EQ(h.Main().comLogIn->isChecked(), c.logging);
        const std::vector<SessionRow> rows = fixture.Sessions();
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.sessions));
        EXPECT_EQ(rows[0].on, LogOn);
        if (c.answer == 0) {
            EXPECT_TRUE(rows[0].off.IsNull());
        } else {
            EXPECT_EQ(rows[0].off.ToDate(), DateTime::FromParts(2026, 3, 2, 10, 42, 0));
            EXPECT_EQ(h.Main().TimeElapsed->text(),
                      c.answer == 1 ? QStringLiteral("00:12") : QStringLiteral("00:00"));
        }
        if (c.answer == 2) {
            EXPECT_EQ(rows[1].on, returned);
            EXPECT_TRUE(rows[1].off.IsNull());
            EXPECT_EQ(rows[1].project, fixture.db.Garden);
            EXPECT_EQ(h.State.LogOnTime, returned);
        }
        EXPECT_EQ(h.Setting(S::Operation, S::Logging),
                  c.logging ? QStringLiteral("True") : QStringLiteral("False"));

        // Once: more looks, the user at work, ask nothing more.
        for (int i = 0; i < 5; ++i) {
            fixture.Return();
        }
    }
}

TEST(Away, NothingIsAskedForLessThanTheSetTimeOrWhenTheQuestionIsOff) {
    Desk d;
    d.Idle(14 * 60);
    d.Return();
    EXPECT_TRUE(d.h.Script.Calls().empty());

    d.h.Settings.Write(S::Operation, S::AwayMinutes, QStringLiteral("0"));
    d.Idle(3 * 60 * 60);
    d.Return();
    EXPECT_TRUE(d.h.Script.Calls().empty());

    // A shorter time set in the settings counts at the next look.
    d.h.Settings.Write(S::Operation, S::AwayMinutes, QStringLiteral("5"));
    d.h.Script.ExpectAsk(QStringLiteral("You were away from %1 to %2 (6 minutes) while logging Garden.")
                             .arg(ShortTimeText(d.h.Time.Now()), ShortTimeText(d.h.Time.Now() + 6 * 60 + 2)),
                         QStringLiteral("Horolan"), MsgIcon::Question,
                         AnswersAt(ShortTimeText(d.h.Time.Now())), 0);
    d.Idle(6 * 60);
    d.Return();
    EXPECT_TRUE(d.h.Script.Finished());
}

TEST(Away, NotLoggingOrADesktopThatDoesNotAnswerAsksNothing) {
    Desk d;
    d.h.Main().comLogIn->click();
    ASSERT_FALSE(d.h.State.IsLogging);
    d.Idle(60 * 60);
    d.Return();
    EXPECT_TRUE(d.h.Script.Calls().empty());

    d.h.Main().comLogIn->click();
    ASSERT_TRUE(d.h.State.IsLogging);
    d.idle.Idle = std::nullopt;
    for (int i = 0; i < 3; ++i) {
        d.Pass(30 * 60, 30 * 60);
        d.monitor->Look();
    }
    d.Return();
    EXPECT_TRUE(d.h.Script.Calls().empty());
}

// The question waits while another window waits for an answer, and comes once that one is closed.
TEST(Away, TheQuestionWaitsForAnotherWindowsAnswer) {
    Desk d;
    QDialog other;
    other.setWindowModality(Qt::ApplicationModal);
    other.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &other);
    d.Idle(20 * 60);
    d.Return();
    EXPECT_TRUE(d.h.Script.Calls().empty());
    other.close();
    d.h.Script.ExpectAsk(
        QStringLiteral("You were away from 10:30 to 10:50 (20 minutes) while logging Garden.")
            .replace(QStringLiteral("10:30"), Time(10, 30))
            .replace(QStringLiteral("10:50"), Time(10, 50)),
        QStringLiteral("Horolan"), MsgIcon::Question, AnswersAt(Time(10, 30)), 0);
    d.Pass(2, 2);
    d.Look(3000);
    EXPECT_TRUE(d.h.Script.Finished());
}

// Closes the main window while the question is up, as the desktop's ending does, then answers
// "log out then and log in again".
class EndingDialogs final : public Dialogs {
  public:
    explicit EndingDialogs(frmMain& main) : main_(main) {}
    MsgResult MsgBox(const QString&, const QString&, MsgIcon, MsgButtons) override { return MsgResult::OK; }
    int Ask(const QString& text, const QString&, MsgIcon, const QStringList&) override {
        Asked = text;
        main_.close();
        return 2;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> OpenFileName(const FileDialogSetup&) override { return {}; }
    std::optional<QString> SaveFileName(const FileDialogSetup&) override { return {}; }
    void ShowModal(QWidget&) override {}
    void ShowHelp(const QString&) override {}
    QString Asked;

  private:
    frmMain& main_;
};

// Nothing is written before the answer: a program ended while the question is up leaves the session
// as any other ending does, and the next start resumes it.
TEST(Away, EndedWhileAskingTheSessionResumesAsItWas) {
    Desk d;
    EndingDialogs ending(d.h.Main());
    d.monitor = std::make_unique<AwayMonitor>(d.h.Main(), d.h.State, d.h.Settings, ending, d.h.Time, &d.idle,
                                              [&d] { return d.monotonicMs; });
    const qint64 session = d.h.Settings.ReadInt32(S::Operation, S::Session, 0);
    d.Idle(20 * 60);
    d.Return();
    ASSERT_FALSE(ending.Asked.isEmpty());
    EXPECT_FALSE(d.h.State.SessionsRS);

    {
        auto db = Workspace::OpenDatabase(d.path);
        const std::vector<SessionRow> rows = SessionsFrom(*db, LogOn);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].off.IsNull());
    }
    EXPECT_EQ(d.h.Setting(S::Operation, S::Logging), QStringLiteral("True"));

    MainWindowHarness next;
    next.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
    next.Settings.WriteBool(S::Operation, S::Logging, true);
    next.Settings.WriteNumber(S::Operation, S::Session, session);
    next.Script.ExpectMsgBox(kResumed, QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
    next.LoadWith(d.path);
    EXPECT_TRUE(next.State.IsLogging);
    EXPECT_EQ(next.State.LogOnTime, LogOn);
}
