#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "MainWindowHarness.h"
#include "core/DateFormat.h"
#include "core/IdleTime.h"
#include "db/Workspace.h"
#include "desktop/AwayMonitor.h"
#include "desktop/AwayQuestionBar.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"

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
        monitor =
            std::make_unique<AwayMonitor>(h.Main(), h.Logger, h.Settings, h.Script, h.Time, &idle, Counts());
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
    // The clock and the monotonic count move together, unless the computer sleeps; the count since
    // the start keeps pace with the clock (nobody sets it).
    void Pass(qint64 wallSeconds, qint64 monotonicSeconds) {
        h.Time.Advance(wallSeconds);
        monotonicMs += monotonicSeconds * 1000;
        sinceStartMs += wallSeconds * 1000;
    }
    AwayCounts Counts() {
        return {[this] { return monotonicMs; }, [this] { return sinceStartMs; }};
    }
    // The question in the main window, when it is shown.
    AwayQuestionBar* Question() {
        auto* bar = h.Main().findChild<AwayQuestionBar*>(QStringLiteral("AwayQuestion"));
        return bar && !bar->isHidden() ? bar : nullptr;
    }
    QStringList Buttons() {
        QStringList texts;
        for (QPushButton* button : monitor->Question->Answers) {
            texts << button->text();
        }
        return texts;
    }
    // Clicks the answer's button, as the mouse does.
    void Answer(int index) {
        ASSERT_TRUE(Question());
        QTest::mouseClick(monitor->Question->Answers.at(static_cast<size_t>(index)), Qt::LeftButton);
    }
    void Look(qint64 idleMs) {
        idle.Idle = idleMs;
        monitor->Look();
    }
    std::vector<SessionRow> Sessions() { return SessionsFrom(*h.State.CurrentDb, LogOn); }

    MainWindowHarness h;
    FakeIdleTime idle;
    qint64 monotonicMs = 1000000;
    qint64 sinceStartMs = 2000000;
    std::unique_ptr<AwayMonitor> monitor;
    QString path;
    StandardDatabase db;
};

const QString Title = QStringLiteral("Horolan");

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
        EXPECT_FALSE(fixture.Question()) << "asked before the return";
        fixture.Return();
        ASSERT_TRUE(fixture.Question());
        EXPECT_EQ(fixture.monitor->Question->lblQuestion->text(),
                  QStringLiteral("You were away from %1 to %2 (48 minutes) while logging Garden.")
                      .arg(Time(10, 42), Time(11, 30)));
        EXPECT_EQ(fixture.Buttons(), AnswersAt(Time(10, 42)));
        EXPECT_TRUE(fixture.Sessions().front().off.IsNull()) << "written before the answer";
        fixture.Answer(c.answer);
        EXPECT_FALSE(fixture.Question());
        EXPECT_TRUE(h.Script.Calls().empty());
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
            EXPECT_FALSE(fixture.Question());
        }
    }
}

TEST(Away, NothingIsAskedForLessThanTheSetTimeOrWhenTheQuestionIsOff) {
    Desk d;
    d.Idle(14 * 60);
    d.Return();
    EXPECT_FALSE(d.Question());

    d.h.Settings.Write(S::Operation, S::AwayMinutes, QStringLiteral("0"));
    d.Idle(3 * 60 * 60);
    d.Return();
    EXPECT_FALSE(d.Question());

    // A shorter time set in the settings counts at the next look.
    d.h.Settings.Write(S::Operation, S::AwayMinutes, QStringLiteral("5"));
    const QString text = QStringLiteral("You were away from %1 to %2 (6 minutes) while logging Garden.")
                             .arg(ShortTimeText(d.h.Time.Now()), ShortTimeText(d.h.Time.Now() + 6 * 60 + 2));
    d.Idle(6 * 60);
    d.Return();
    ASSERT_TRUE(d.Question());
    EXPECT_EQ(d.monitor->Question->lblQuestion->text(), text);
    EXPECT_TRUE(d.h.Script.Calls().empty());
}

TEST(Away, NotLoggingOrADesktopThatDoesNotAnswerAsksNothing) {
    Desk d;
    d.h.Main().comLogIn->click();
    ASSERT_FALSE(d.h.State.IsLogging);
    d.Idle(60 * 60);
    d.Return();
    EXPECT_FALSE(d.Question());

    d.h.Main().comLogIn->click();
    ASSERT_TRUE(d.h.State.IsLogging);
    d.idle.Idle = std::nullopt;
    for (int i = 0; i < 3; ++i) {
        d.Pass(30 * 60, 30 * 60);
        d.monitor->Look();
    }
    d.Return();
    EXPECT_FALSE(d.Question());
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
    EXPECT_FALSE(d.Question());
    other.close();
    d.Pass(2, 2);
    d.Look(3000);
    ASSERT_TRUE(d.Question());
    EXPECT_EQ(d.monitor->Question->lblQuestion->text(),
              QStringLiteral("You were away from %1 to %2 (20 minutes) while logging Garden.")
                  .arg(Time(10, 30), Time(10, 50)));
    EXPECT_EQ(d.Buttons(), AnswersAt(Time(10, 30)));
}

// Nothing is written before the answer: a program ended while the question is up leaves the session
// as any other ending does, the answer then does nothing, and the next start resumes it.
TEST(Away, EndedWhileAskingTheSessionResumesAsItWas) {
    Desk d;
    const qint64 session = d.h.Settings.ReadInt32(S::Operation, S::Session, 0);
    d.Idle(20 * 60);
    d.Return();
    ASSERT_TRUE(d.Question());
    QPushButton* again = d.monitor->Question->Answers.at(2);
    d.h.Main().close();
    EXPECT_FALSE(d.h.State.SessionsRS);
    again->click();  // log out then and log in again: nothing to act on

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

// A user who comes back typing goes on typing into the description: the question stands in the
// window and no letter answers it, not even the letters of its access keys.
TEST(Away, TypingOnAfterTimeAwayGoesIntoTheDescriptionAndAnswersNothing) {
    Desk d;
    frmMain& main = d.h.Main();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.SessionDescription->setFocus();
    QTest::keyClicks(nullptr, QStringLiteral("Lunch"));
    d.Idle(40 * 60);
    QTest::keyClicks(nullptr, QStringLiteral(" then d"));
    d.Return();
    ASSERT_TRUE(d.Question());
    // Every letter the buttons are keyed by, and Space and Return, typed as the user goes on.
    QTest::keyClicks(nullptr, QStringLiteral("oing koi"));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    QTest::keyClicks(nullptr, QStringLiteral("k"));

    EXPECT_TRUE(d.Question()) << "a typed letter answered the question";
    EXPECT_TRUE(d.h.State.IsLogging);
    EXPECT_EQ(QApplication::focusWidget(), main.SessionDescription);
    EXPECT_EQ(main.SessionDescription->toPlainText(), QStringLiteral("Lunch then doing koik"));
    auto rs = d.h.State.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("byDate"));
    rs->MoveLast();
    EXPECT_EQ(rs->Field(QStringLiteral("Memo")).ToText(), QStringLiteral("Lunch then doing koik"));
    EXPECT_TRUE(rs->Field(QStringLiteral("DateOff")).IsNull());
    EXPECT_TRUE(d.h.Script.Calls().empty());
}

// Log Out pressed as the first act on return, or while the question is up, asks first whether the
// session ended when the user left or now; the session logs on until the answer.
TEST(Away, LogOutPressedOnReturnAsksWhenTheSessionEnded) {
    const struct {
        const char* name;
        bool questionUpFirst;
        int answer;
        bool endsWhenLeft;
    } cases[] = {{"log out pressed at once, ended when left", false, 0, true},
                 {"log out pressed at once, ended now", false, 1, false},
                 {"log out pressed with the question up, ended when left", true, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk d;
        d.Pass(12 * 60, 12 * 60);
        d.Look(0);
        d.Idle(48 * 60 - 2);
        d.Pass(2, 2);
        d.idle.Idle = 0;  // the click on Log Out is the return
        if (c.questionUpFirst) {
            d.monitor->Look();
            ASSERT_TRUE(d.Question());
        }
        d.h.Main().comLogIn->click();
        ASSERT_TRUE(d.Question());
        EXPECT_TRUE(d.h.State.IsLogging);
        EXPECT_TRUE(d.h.Main().comLogIn->isChecked());
        EXPECT_EQ(d.h.Main().comLogIn->text(), QStringLiteral("&Log Out"));
        EXPECT_TRUE(d.Sessions().front().off.IsNull()) << "written before the answer";
        EXPECT_EQ(d.Buttons(), (QStringList{QStringLiteral("Log &out at ") + Time(10, 42),
                                            QStringLiteral("Log out &now")}));
        const DateTime now = d.h.Time.Now();
        d.Answer(c.answer);
        EXPECT_FALSE(d.Question());
        EXPECT_FALSE(d.h.State.IsLogging);
        EXPECT_FALSE(d.h.Main().comLogIn->isChecked());
        const std::vector<SessionRow> rows = d.Sessions();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].off.ToDate(), c.endsWhenLeft ? DateTime::FromParts(2026, 3, 2, 10, 42, 0) : now);
        EXPECT_TRUE(d.h.Script.Calls().empty());
    }
}

// A clock set forward or back while the user works, and Log Out with no time away, ask
// nothing: time away is measured on the idle counter, not on the clock.
TEST(Away, NoTimeAwayNoQuestionWhateverTheClockSays) {
    Desk d;
    for (int i = 0; i < 5; ++i) {
        d.Return();
    }
    // The clock set an hour forward, then back, between two looks of a user at work.
    d.h.Time.Advance(3600);
    d.Pass(2, 2);
    d.Look(300);
    d.h.Time.Advance(-3600);
    d.Pass(2, 2);
    d.Look(200);
    d.Return();
    EXPECT_FALSE(d.Question());
    d.h.Main().comLogIn->click();
    EXPECT_FALSE(d.h.State.IsLogging) << "a log-out without time away was held";
    EXPECT_FALSE(d.Question());
    EXPECT_TRUE(d.h.Script.Calls().empty());
}
