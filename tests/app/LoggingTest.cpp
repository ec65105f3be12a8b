#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "core/DateFormat.h"
#include "db/Catalogue.h"
#include "db/Workspace.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

const QString kResumed =
    QStringLiteral("A session was logging when Horolan was last closed. Logging has resumed in this session");
const QString kResumeFailed =
    QStringLiteral("You were logged into a session, but accessing it in the database failed");
const QString kExitQuestion = QStringLiteral(
    "A session is currently logging. Press Yes to exit without logging out. Press No to logout and "
    "then exit. Press Cancel to return to Horolan");

struct SessionRow {
    bool exists = false;
    qint64 project = 0;
    Value dateOn, dateOff;
    QString memo;
};

SessionRow ReadSessionIn(Database& db, qint64 sessionNo) {
    auto rs = db.OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
    rs->Seek(sessionNo);
    SessionRow row;
    if (!rs->NoMatch()) {
        row.exists = true;
        row.project = rs->Field(QStringLiteral("SessProj")).ToLong();
        row.dateOn = rs->Field(QStringLiteral("DateOn"));
        row.dateOff = rs->Field(QStringLiteral("DateOff"));
        row.memo = rs->Field(QStringLiteral("Memo")).ToText();
    }
    return row;
}

// The session as the open window's database holds it.
SessionRow ReadSession(MainWindowHarness& h, qint64 sessionNo) {
    return ReadSessionIn(*h.State.CurrentDb, sessionNo);
}

// The session as the closed file holds it.
SessionRow ReadSessionFromFile(const QString& path, qint64 sessionNo) {
    return ReadSessionIn(*Workspace::OpenDatabase(path), sessionNo);
}

// The first column of what a query finds in the open window's database, as text.
QStringList Column(MainWindowHarness& h, const QString& sql, const std::vector<Value>& values = {}) {
    Statement st = h.State.CurrentDb->SharedConnection()->Prepare(sql);
    for (std::size_t i = 0; i < values.size(); ++i) {
        st.Bind(static_cast<int>(i + 1), values[i]);
    }
    QStringList found;
    while (st.Step()) {
        found << st.Text(0);
    }
    return found;
}

class Logging : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = h_.Path(QStringLiteral("work.mdb"));
        db_ = MakeStandardDatabase(path_);
        h_.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        h_.Time.Set(DateTime::FromParts(2026, 3, 2, 9, 15, 0));
    }

    frmMain& Load() { return h_.LoadWith(path_); }
    QToolButton* Toggle() { return h_.Child<QToolButton>("comLogIn"); }
    QPlainTextEdit* Description() { return h_.Child<QPlainTextEdit>("SessionDescription"); }
    qint64 LoggedSession() const { return h_.Settings.ReadInt32(S::Operation, S::Session, 0); }
    // A finished session of Shed in the file before the program opens it; its number.
    qint64 StoreShedSession(DateTime on, DateTime off, const QString& memo) {
        auto db = Workspace::OpenDatabase(path_);
        auto sessions = db->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
        sessions->AddNew();
        sessions->SetField(QStringLiteral("SessProj"), db_.Shed);
        sessions->SetField(QStringLiteral("DateOn"), on);
        sessions->SetField(QStringLiteral("DateOff"), off);
        sessions->SetField(QStringLiteral("Memo"), memo);
        sessions->Update();
        return sessions->LastModified();
    }
    // The box that refuses a log-on in a second another session starts in.
    void ExpectLogOnRefusedAt(DateTime taken) {
        h_.Script.ExpectMsgBox(
            QStringLiteral("Another session already starts at %1. Log in again a second later.")
                .arg(DateTimeWithSecondsText(taken)),
            QStringLiteral("Log In"), MsgIcon::Exclamation, MsgButtons::OK);
    }
    void Type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(Description(), c.toLatin1());
        }
    }

    MainWindowHarness h_;
    QString path_;
    StandardDatabase db_;
};

}  // namespace

TEST_F(Logging, LogOnThenAtOnceOffCompletesTheRow) {
    frmMain& w = Load();
    Toggle()->click();
    ASSERT_TRUE(h_.State.IsLogging);
    EXPECT_TRUE(Toggle()->isChecked());
    const qint64 session = LoggedSession();
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("True"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden  00:00"));
    EXPECT_EQ(w.DateOn->text(), ShortDateTimeText(DateTime::FromParts(2026, 3, 2, 9, 15, 0)));
    EXPECT_EQ(w.DateOff->text(), QStringLiteral("Click Log Out"));
    EXPECT_EQ(w.TimeElapsed->text(), QStringLiteral("00:00"));
    EXPECT_FALSE(Description()->isReadOnly());
    EXPECT_TRUE(Description()->toPlainText().isEmpty());
    SessionRow row = ReadSession(h_, session);
    ASSERT_TRUE(row.exists);
    EXPECT_EQ(row.project, db_.Garden);
    EXPECT_EQ(row.dateOn.ToDate(), DateTime::FromParts(2026, 3, 2, 9, 15, 0));
    EXPECT_TRUE(row.dateOff.IsNull());

    h_.Time.Advance(20 * 60 + 40);  // more than half a minute over: counts as one more minute
    Toggle()->click();
    EXPECT_EQ(w.TimeElapsed->text(), QStringLiteral("00:21"));
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("False"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden (not logging)"));
    EXPECT_EQ(w.DateOff->text(), ShortDateTimeText(DateTime::FromParts(2026, 3, 2, 9, 35, 40)));
    EXPECT_EQ(Description()->toPlainText(), QStringLiteral("Last Session: Garden"));
    EXPECT_TRUE(Description()->isReadOnly());
    row = ReadSession(h_, session);
    EXPECT_EQ(row.dateOff.ToDate(), DateTime::FromParts(2026, 3, 2, 9, 35, 40));
    EXPECT_EQ(row.memo, QStringLiteral(" "));
    EXPECT_TRUE(h_.Script.Calls().empty());
}

TEST_F(Logging, EveryKeystrokeIsWrittenAtOnceAndEnterIsSwallowed) {
    Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    Type(QStringLiteral("Dug"));
    EXPECT_EQ(ReadSession(h_, session).memo, QStringLiteral("Dug"));
    QTest::keyClick(Description(), Qt::Key_Return);
    QTest::keyClick(Description(), Qt::Key_Enter);
    Type(QStringLiteral(" beds"));
    EXPECT_EQ(Description()->toPlainText(), QStringLiteral("Dug beds"));
    EXPECT_EQ(ReadSession(h_, session).memo, QStringLiteral("Dug beds"));

    // Deleting the whole description stores one blank, and the box shows it.
    Description()->selectAll();
    QTest::keyClick(Description(), Qt::Key_Delete);
    EXPECT_EQ(Description()->toPlainText(), QStringLiteral(" "));
    EXPECT_EQ(ReadSession(h_, session).memo, QStringLiteral(" "));
    Type(QStringLiteral("x"));
    EXPECT_EQ(ReadSession(h_, session).memo, QStringLiteral(" x"));
}

TEST_F(Logging, NoProjectsRefusesTheLogOnAndReleasesTheToggle) {
    const QString empty = h_.Path(QStringLiteral("empty.mdb"));
    {
        FixtureBuilder fixture(empty);
        fixture.Close();
    }
    h_.LoadWith(empty);
    h_.Script.ExpectMsgBox(QStringLiteral("No Project Selected"), QStringLiteral("Log In"),
                           MsgIcon::Exclamation, MsgButtons::OK);
    Toggle()->click();
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(h_.State.SessionsRS->RecordCount(), 0);
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("<absent>"));
}

TEST_F(Logging, ATypedTitleThatNamesNoProjectChargesTheListsFallback) {
    frmMain& w = Load();
    // Start from a project other than the fallback, so the charge cannot simply be left over.
    w.ProjectList->setCurrentIndex(w.ProjectList->findText(QStringLiteral("Shed")));
    w.projectlist_Click();
    ASSERT_EQ(h_.State.LogProjectNo, db_.Shed);
    w.ProjectList->setEditText(QStringLiteral("Nothing like it"));
    Toggle()->click();
    ASSERT_TRUE(h_.State.IsLogging);
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(ReadSession(h_, LoggedSession()).project, db_.Garden);
}

TEST_F(Logging, ChoosingAnotherProjectMovesTheRunningSession) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    w.ProjectList->setCurrentIndex(w.ProjectList->findText(QStringLiteral("Shed")));
    w.projectlist_Click();
    EXPECT_EQ(ReadSession(h_, session).project, db_.Shed);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed  00:00"));
    Toggle()->click();
    EXPECT_EQ(ReadSession(h_, session).project, db_.Shed);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed (not logging)"));
}

TEST_F(Logging, TheTickShowsTheElapsedTimeAndSettlesToOnceAMinute) {
    h_.Time.Set(DateTime::FromParts(2026, 3, 2, 9, 15, 20));
    frmMain& w = Load();
    Toggle()->click();
    const DateTime on = h_.State.LogOnTime;
    const struct {
        qint64 after;
        const char* elapsed;
    } cases[] = {
        {30, "00:00"},   {31, "00:01"}, {3599, "01:00"}, {3631, "01:01"}, {100 * 3600 + 15, "100:00"},
        {-300, "-00:05"}};
    for (const auto& c : cases) {
        h_.Time.Set(on + c.after);
        w.Timer1_Timer();
        EXPECT_EQ(w.TimeElapsed->text().toStdString(), c.elapsed) << c.after;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden  ") + QString::fromLatin1(c.elapsed));
    }
    EXPECT_EQ(h_.State.ElapsedHours, 0);
    EXPECT_EQ(h_.State.ElapsedMinutes, -5);
    EXPECT_EQ(w.Timer1->interval(), 1000);  // no tick has fallen on a whole minute yet
    h_.Time.Set(DateTime::FromParts(2026, 3, 2, 11, 0, 0));
    w.Timer1_Timer();
    EXPECT_EQ(w.Timer1->interval(), 60000);
    EXPECT_EQ(h_.State.ElapsedHours, 1);
    EXPECT_EQ(h_.State.ElapsedMinutes, 45);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden  01:45"));
    h_.Time.Set(DateTime::FromParts(2026, 3, 2, 11, 0, 1));
    w.Timer1_Timer();
    EXPECT_EQ(w.Timer1->interval(), 60000);  // never set back
}

// Quick presses of the toggle, four within a second and again a few seconds later: no session ends
// before it starts or starts after the moment of its press, and no two start in one second. A press
// within the second in which the last session began goes on with that session.
TEST_F(Logging, QuickPressesNeverMakeASessionEndBeforeItStartsOrStartLater) {
    frmMain& w = Load();
    const DateTime start = DateTime::FromParts(2026, 3, 2, 9, 15, 0);
    for (int burst = 0; burst < 3; ++burst) {
        h_.Time.Set(start + burst * 5);
        for (int press = 0; press < 4; ++press) {
            Toggle()->click();
        }
        EXPECT_FALSE(h_.State.IsLogging);
    }
    // One more press goes on with the last session, and a description typed now is kept with it.
    h_.Time.Set(start + 10);
    Toggle()->click();
    Type(QStringLiteral("notes"));
    Toggle()->click();
    Toggle()->click();
    EXPECT_EQ(Description()->toPlainText(), QStringLiteral("notes"));
    EXPECT_EQ(w.DateOn->text(), ShortDateTimeText(start + 10));
    Toggle()->click();
    const QStringList rows = Column(
        h_,
        QStringLiteral(
            "SELECT DateOn || ' ' || ifnull(DateOff, '-') || ' ' || Memo FROM Sessions WHERE DateOn >= ?1 "
            "ORDER BY DateOn"),
        {Value(start.ToIso())});
    EXPECT_EQ(rows, QStringList({QStringLiteral("2026-03-02 09:15:00 2026-03-02 09:15:00  "),
                                 QStringLiteral("2026-03-02 09:15:05 2026-03-02 09:15:05  "),
                                 QStringLiteral("2026-03-02 09:15:10 2026-03-02 09:15:10 notes")}));
    EXPECT_TRUE(h_.Script.Calls().empty());
}

// Another session already starting in this very second (the clock was set back) refuses the log-on
// with a word; a second later the log-on goes ahead.
TEST_F(Logging, ALogOnInTheSecondAnotherSessionStartsIsRefusedUntilTheNext) {
    const DateTime taken = DateTime::FromParts(2026, 3, 2, 9, 15, 0);
    StoreShedSession(taken, taken + 60, QStringLiteral("earlier"));
    frmMain& w = Load();
    ExpectLogOnRefusedAt(taken);
    Toggle()->click();
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(w.DateOn->text(), QStringLiteral("Click Log In"));
    EXPECT_EQ(
        Column(h_, QStringLiteral("SELECT count(*) FROM Sessions WHERE DateOn = ?1"), {Value(taken.ToIso())}),
        QStringList({"1"}));
    h_.Time.Advance(1);
    Toggle()->click();
    EXPECT_TRUE(h_.State.IsLogging);
    EXPECT_EQ(ReadSession(h_, LoggedSession()).dateOn.ToDate(), taken + 1);
}

// The last session logged, met again in its first second when the clock was set back, is not the
// quick second press that goes on with a session: it ran longer, and keeps its log-off.
TEST_F(Logging, ALongerLastSessionMetAgainInItsFirstSecondKeepsItsTime) {
    const DateTime taken = DateTime::FromParts(2026, 3, 2, 9, 15, 0);
    const qint64 session = StoreShedSession(taken, taken + 1800, QStringLiteral("half an hour"));
    h_.Settings.Write(S::Operation, S::Session, QString::number(session));
    Load();
    ExpectLogOnRefusedAt(taken);
    Toggle()->click();
    EXPECT_FALSE(h_.State.IsLogging);
    const SessionRow row = ReadSession(h_, session);
    EXPECT_EQ(row.dateOff.ToDate(), taken + 1800);
}

// A clock set back while logging: the log-off is the log-on time, never earlier.
TEST_F(Logging, ALogOffIsNeverEarlierThanItsLogOn) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    h_.Time.Advance(-300);
    Toggle()->click();
    const SessionRow row = ReadSession(h_, session);
    EXPECT_EQ(row.dateOff.ToDate(), row.dateOn.ToDate());
    EXPECT_EQ(w.TimeElapsed->text(), QStringLiteral("00:00"));
    EXPECT_EQ(w.DateOff->text(), ShortDateTimeText(DateTime::FromParts(2026, 3, 2, 9, 15, 0)));
}

// A description write that fails while the user types is told by a warning inside the main window:
// no message box takes the keys, every key typed stays in the box, and the warning stays until a
// write succeeds, at the next key or, with no key typed, by the retry.
TEST_F(Logging, AFailedDescriptionWriteIsToldInTheWindowAndEveryKeyStaysInTheBox) {
    const QString warning = QStringLiteral(
        "The session description could not be saved: The change breaks a rule of the database: no What "
        "you type stays in the box and is saved at your next change.");
    for (const bool byRetry : {false, true}) {
        SCOPED_TRACE(byRetry ? "saved by the retry" : "saved at the next key");
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        frmMain& w = h.LoadWith(path);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* warningBox = h.Child<QLabel>("DescriptionWarning");
        ASSERT_NE(warningBox, nullptr);
        EXPECT_FALSE(warningBox->isVisible());
        const int height = w.height();
        w.comLogIn->click();
        const qint64 session = h.Settings.ReadInt32(S::Operation, S::Session, 0);
        // Typed as the keyboard types: into whatever has the focus.
        const auto type = [](const QString& text) {
            for (const QChar c : text) {
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            }
        };
        type(QStringLiteral("ab"));
        h.State.CurrentDb->Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON Sessions BEGIN SELECT RAISE(ABORT, 'no'); END"));
        type(QStringLiteral("c d"));  // a space bar would have closed a message box unread
        EXPECT_EQ(w.SessionDescription->toPlainText(), QStringLiteral("abc d"));
        EXPECT_TRUE(w.SessionDescription->hasFocus());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(warningBox->isVisible());
        EXPECT_EQ(warningBox->text(), warning);
        EXPECT_FALSE(warningBox->geometry().intersects(w.GetOut->geometry()));
        // The window grows to show it. (QTRY_ macros fail unseen by the test framework.)
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.height() >= height + warningBox->height(); }));
        EXPECT_EQ(ReadSessionIn(*h.State.CurrentDb, session).memo, QStringLiteral("ab"));

        h.State.CurrentDb->Execute(QStringLiteral("DROP TRIGGER refuse"));
        if (byRetry) {
            h.Logger.DescriptionRetry->setInterval(10);
            h.Logger.DescriptionRetry->start();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !warningBox->isVisible(); }));
        } else {
            type(QStringLiteral("e"));
            EXPECT_FALSE(warningBox->isVisible());
        }
        EXPECT_EQ(ReadSessionIn(*h.State.CurrentDb, session).memo,
                  byRetry ? QStringLiteral("abc d") : QStringLiteral("abc de"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.height() == height; })) << w.height() << " " << height;
        EXPECT_FALSE(h.Logger.DescriptionRetry->isActive());
        EXPECT_TRUE(h.Script.Calls().empty());
    }
}

TEST_F(Logging, AFailedLogOffKeepsTheSessionLoggingUntilItCanBeSaved) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    Type(QStringLiteral("notes"));
    h_.State.CurrentDb->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Sessions BEGIN SELECT RAISE(ABORT, 'full'); END"));
    h_.Script.ExpectMsgBox(
        QStringLiteral("The end of the session could not be saved: The change breaks a rule of the "
                       "database: full The session is still logging and its description is kept."),
        QStringLiteral("Log Out"), MsgIcon::Exclamation, MsgButtons::OK);
    // Behind the message, the window already shows what it says: logging, with no log-off time.
    bool shownLogging = false;
    h_.Script.Meanwhile([&] {
        shownLogging = Toggle()->isChecked() && w.DateOff->text() == QStringLiteral("Click Log Out");
    });
    Toggle()->click();
    EXPECT_TRUE(shownLogging);
    EXPECT_TRUE(h_.State.IsLogging);
    EXPECT_TRUE(Toggle()->isChecked());
    EXPECT_EQ(w.DateOff->text(), QStringLiteral("Click Log Out"));
    EXPECT_EQ(Description()->toPlainText(), QStringLiteral("notes"));
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("True"));
    h_.State.CurrentDb->Execute(QStringLiteral("DROP TRIGGER refuse"));
    Toggle()->click();
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(ReadSession(h_, session).dateOff.IsNull());
}

TEST_F(Logging, AFailedLogOnIsToldAndLeavesNoSession) {
    Load();
    h_.State.CurrentDb->Execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Sessions BEGIN SELECT RAISE(ABORT, 'full'); END"));
    h_.Script.ExpectMsgBox(
        QStringLiteral("The session could not be started: The change breaks a rule of the database: full"),
        QStringLiteral("Log In"), MsgIcon::Exclamation, MsgButtons::OK);
    Toggle()->click();
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(h_.State.SessionsRS->RecordCount(), 2);
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("<absent>"));
}

// What the next start of the program does after each way of leaving while a session runs.
TEST_F(Logging, ExitAnswersAndTheCloseBoxDecideWhetherTheNextStartResumes) {
    const struct {
        const char* way;
        std::optional<MsgResult> answer;  // none: the close box, which asks nothing
        bool closed;
        bool dateOffWritten;
        bool resumes;
    } cases[] = {
        {"Yes", MsgResult::Yes, true, true, true},
        {"No", MsgResult::No, true, true, false},
        {"Cancel", MsgResult::Cancel, false, false, true},
        {"close box", std::nullopt, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        MainWindowHarness first;
        const QString path = first.Path(QStringLiteral("work.mdb"));
        const StandardDatabase ids = MakeStandardDatabase(path);
        first.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        frmMain& w = first.LoadWith(path);
        w.show();
        first.Child<QToolButton>("comLogIn")->click();
        QTest::keyClicks(first.Child<QPlainTextEdit>("SessionDescription"), QStringLiteral("weeding"));
        const qint64 session = first.Settings.ReadInt32(S::Operation, S::Session, 0);
        first.Time.Advance(3600);
        if (c.answer) {
            first.Script.ExpectMsgBox(kExitQuestion, QStringLiteral("Horolan"), MsgIcon::Exclamation,
                                      MsgButtons::YesNoCancel, *c.answer);
            w.GetOut->click();
        } else {
            w.close();
        }
        EXPECT_EQ(!w.isVisible(), c.closed);
        if (!c.closed) {
            EXPECT_TRUE(first.State.IsLogging);
            w.close();  // leave by the close box after all
        }
        EXPECT_EQ(first.Setting(S::Operation, S::Logging), QLatin1String(c.resumes ? "True" : "False"));
        const SessionRow row = ReadSessionFromFile(path, session);
        ASSERT_TRUE(row.exists);
        EXPECT_EQ(row.memo, QStringLiteral("weeding"));
        EXPECT_EQ(!row.dateOff.IsNull(), c.dateOffWritten);

        MainWindowHarness next;
        next.Settings = first.Settings;
        next.Time.Set(DateTime::FromParts(2026, 3, 2, 12, 0, 0));
        if (c.resumes) {
            next.Script.ExpectMsgBox(kResumed, QStringLiteral("Horolan Load"), MsgIcon::Exclamation,
                                     MsgButtons::OK);
        }
        frmMain& again = next.Load();
        EXPECT_EQ(next.State.IsLogging, c.resumes);
        EXPECT_EQ(next.Child<QToolButton>("comLogIn")->isChecked(), c.resumes);
        if (c.resumes) {
            EXPECT_EQ(next.Child<QPlainTextEdit>("SessionDescription")->toPlainText(),
                      QStringLiteral("weeding"));
            EXPECT_FALSE(next.Child<QPlainTextEdit>("SessionDescription")->isReadOnly());
            EXPECT_EQ(again.DateOff->text(), QStringLiteral("Click Log Out"));
            EXPECT_EQ(again.TimeElapsed->text(), QStringLiteral("02:45"));
            EXPECT_EQ(again.windowTitle(), QStringLiteral("Horolan: Garden  02:45"));
            EXPECT_EQ(next.State.LogProjectNo, ids.Garden);
            // Logging off completes the resumed row, overwriting a DateOff written at exit.
            next.Child<QToolButton>("comLogIn")->click();
            EXPECT_EQ(ReadSession(next, session).dateOff.ToDate(), DateTime::FromParts(2026, 3, 2, 12, 0, 0));
        }
    }
}

// A session whose row is gone cannot be resumed: told, and told again at each start. While the
// message is up the timer ticks, and the window already shows that no session runs.
TEST_F(Logging, AResumedSessionWhoseRowIsGoneIsReportedAndNotResumed) {
    MainWindowHarness first;
    const QString path = first.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    first.Settings.Write(S::StartUp, S::Project, QStringLiteral("Shed"));
    first.LoadWith(path);
    first.Child<QToolButton>("comLogIn")->click();
    const qint64 session = first.Settings.ReadInt32(S::Operation, S::Session, 0);
    first.State.CurrentDb->Execute(QStringLiteral("DELETE FROM Sessions WHERE SessionNo = ?1"),
                                   {Value(session)});
    first.Window->close();

    MainWindowHarness next;
    next.Settings = first.Settings;
    next.Time.Advance(60);
    next.Script
        .ExpectMsgBox(kResumeFailed, QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK)
        .Meanwhile([&next] { next.Window->Timer1_Timer(); });
    frmMain& w = next.LoadWith(path);
    EXPECT_FALSE(next.State.IsLogging);
    EXPECT_FALSE(next.Child<QToolButton>("comLogIn")->isChecked());
    EXPECT_TRUE(next.Child<QPlainTextEdit>("SessionDescription")->isReadOnly());
    EXPECT_EQ(w.DateOn->text(), QStringLiteral("Click Log In"));
    EXPECT_EQ(w.windowTitle(),
              QStringLiteral("Horolan: ") + w.ProjectList->currentText() + QStringLiteral(" (not logging)"));
    EXPECT_EQ(next.Setting(S::Operation, S::Logging), QStringLiteral("True"));  // asked again next time
    // The next press is a log-on.
    next.Child<QToolButton>("comLogIn")->click();
    EXPECT_TRUE(next.State.IsLogging);
}

// A logging session whose project was deleted outside the program is not dropped without a word:
// told as a failed resumption, with where it is kept: under "No Project Allocated", still without a
// log-off time, where the edit window shows it. It is not looked for again.
TEST_F(Logging, ALoggingSessionWhoseProjectWasDeletedIsToldAndKeptWhereItCanBeFound) {
    MainWindowHarness first;
    const QString path = first.Path(QStringLiteral("work.mdb"));
    const StandardDatabase ids = MakeStandardDatabase(path);
    first.Settings.Write(S::StartUp, S::Project, QStringLiteral("Shed"));
    first.LoadWith(path);
    first.Child<QToolButton>("comLogIn")->click();
    QTest::keyClicks(first.Child<QPlainTextEdit>("SessionDescription"), QStringLiteral("fence"));
    const qint64 session = first.Settings.ReadInt32(S::Operation, S::Session, 0);
    first.Window->close();  // the close box: the session stays logging
    {
        auto db = Workspace::OpenDatabase(path);
        db->Execute(QStringLiteral("DELETE FROM Projects WHERE ProjectNo = ?1"), {Value(ids.Shed)});
    }

    MainWindowHarness next;
    next.Settings = first.Settings;
    next.Time.Advance(90);
    next.Script
        .ExpectMsgBox(
            kResumeFailed + QStringLiteral("\n\nIts project is no longer in the database. The session, "
                                           "logged on at %1, is kept as it was last saved under the "
                                           "project \"No Project Allocated\": correct it on the Session "
                                           "Table of Edit Database.")
                                .arg(ShortDateTimeText(DateTime::FromParts(2026, 3, 2, 9, 15, 0))),
            QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK)
        .Meanwhile([&next] { next.Window->Timer1_Timer(); });
    frmMain& w = next.LoadWith(path);
    EXPECT_FALSE(next.State.IsLogging);
    EXPECT_FALSE(next.Child<QToolButton>("comLogIn")->isChecked());
    // The remembered project is gone too: the list's choice, as after any choice of a project.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden (not logging) "));
    EXPECT_TRUE(ListedProjects(w).contains(QStringLiteral("No Project Allocated")));
    const SessionRow row = ReadSession(next, session);
    ASSERT_TRUE(row.exists);
    EXPECT_EQ(row.memo, QStringLiteral("fence"));
    EXPECT_TRUE(row.dateOff.IsNull());
    EXPECT_EQ(Column(next, QStringLiteral("SELECT ProjTitle FROM Projects WHERE ProjectNo = ?1"),
                     {Value(row.project)}),
              QStringList({QStringLiteral("No Project Allocated")}));
    EXPECT_EQ(next.Setting(S::Operation, S::Logging), QStringLiteral("False"));
    next.Window->close();

    MainWindowHarness third;
    third.Settings = next.Settings;
    third.LoadWith(path);
    EXPECT_FALSE(third.State.IsLogging);
    EXPECT_TRUE(third.Script.Calls().empty());
}

// A session left logging names its own project: it is resumed even when the project the list
// remembers has gone, here because its project was renamed outside the program.
TEST_F(Logging, ASessionIsResumedUnderItsOwnProjectWhateverTheListRemembers) {
    MainWindowHarness first;
    const QString path = first.Path(QStringLiteral("work.mdb"));
    const StandardDatabase ids = MakeStandardDatabase(path);
    first.Settings.Write(S::StartUp, S::Project, QStringLiteral("Shed"));
    first.LoadWith(path);
    first.Child<QToolButton>("comLogIn")->click();
    const qint64 session = first.Settings.ReadInt32(S::Operation, S::Session, 0);
    first.Window->close();
    {
        auto db = Workspace::OpenDatabase(path);
        db->Execute(QStringLiteral("UPDATE Projects SET ProjTitle = 'Shed Two' WHERE ProjectNo = ?1"),
                    {Value(ids.Shed)});
    }

    MainWindowHarness next;
    next.Settings = first.Settings;
    next.Script.ExpectMsgBox(kResumed, QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
    frmMain& w = next.LoadWith(path);
    EXPECT_TRUE(next.State.IsLogging);
    EXPECT_EQ(next.Settings.ReadInt32(S::Operation, S::Session, 0), session);
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Shed Two"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed Two  00:00"));
}

TEST_F(Logging, SettingsThatCannotBeKeptAreToldOnceWithTheirPlace) {
    frmMain& w = Load();
    h_.Settings.FailWrites();
    h_.Script.ExpectMsgBox(
        QStringLiteral(
            "Horolan could not save its settings in (memory).\n\nUntil this is put right, Horolan will "
            "not remember the current database and project, and a session that is logging will not "
            "be resumed if Horolan is closed unexpectedly. Check that the folder can be written to "
            "and that the disk is not full."),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    Toggle()->click();  // log-on: "Logging" is not kept, and the user hears of it
    ASSERT_TRUE(h_.State.IsLogging);
    EXPECT_TRUE(h_.Script.Finished());
    Toggle()->click();  // log-off and the exit: told once a run, not at every write
    w.close();
    EXPECT_EQ(h_.Script.Calls().size(), 1u);
}

// The close box after a description write failed: one more try at unload, and a word when that
// fails too. Either way no DateOff is written and the next start resumes the session.
TEST_F(Logging, TheCloseBoxTriesTheUnsavedDescriptionOnceMoreAndTellsWhenItCannot) {
    for (const bool stillFailing : {false, true}) {
        SCOPED_TRACE(stillFailing ? "still failing" : "saved at the close");
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        frmMain& w = h.LoadWith(path);
        auto* toggle = h.Child<QToolButton>("comLogIn");
        auto* description = h.Child<QPlainTextEdit>("SessionDescription");
        toggle->click();
        const qint64 session = h.Settings.ReadInt32(S::Operation, S::Session, 0);
        QTest::keyClicks(description, QStringLiteral("ab"));
        h.State.CurrentDb->Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON Sessions BEGIN SELECT RAISE(ABORT, 'no'); END"));
        QTest::keyClicks(description, QStringLiteral("cd"));  // told in the window, no message box
        EXPECT_FALSE(h.Child<QLabel>("DescriptionWarning")->isHidden());
        if (stillFailing) {
            h.Script.ExpectMsgBox(
                QStringLiteral(
                    "The last text of the session description could not be saved: The change breaks "
                    "a rule of the database: no\n\nThe session is kept and resumes at the next start, "
                    "with its description as it was last saved. The text that could not be saved follows; "
                    "copy it from here (Ctrl+C copies this message) to keep it:\n\nabcd"),
                QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
        } else {
            h.State.CurrentDb->Execute(QStringLiteral("DROP TRIGGER refuse"));
        }
        w.close();
        EXPECT_TRUE(h.Script.Finished());
        const SessionRow row = ReadSessionFromFile(path, session);
        EXPECT_EQ(row.memo, stillFailing ? QStringLiteral("ab") : QStringLiteral("abcd"));
        EXPECT_TRUE(row.dateOff.IsNull());
        EXPECT_EQ(h.Setting(S::Operation, S::Logging), QStringLiteral("True"));
    }
}

TEST_F(Logging, ExitWithYesStoresAnEmptyDescriptionAsOneBlank) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();  // nothing typed
    h_.Time.Advance(600);
    h_.Script.ExpectMsgBox(kExitQuestion, QStringLiteral("Horolan"), MsgIcon::Exclamation,
                           MsgButtons::YesNoCancel, MsgResult::Yes);
    w.GetOut->click();
    const SessionRow row = ReadSessionFromFile(path_, session);
    EXPECT_EQ(row.memo, QStringLiteral(" "));
    EXPECT_EQ(row.dateOff.ToDate(), DateTime::FromParts(2026, 3, 2, 9, 25, 0));
}

// Leaving with Yes while logging writes the log-off of the moment; with the clock set back meanwhile,
// that is the log-on time, never earlier.
TEST_F(Logging, ExitWithYesAfterTheClockWasSetBackWritesNoLogOffBeforeTheLogOn) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    h_.Time.Advance(-300);
    h_.Script.ExpectMsgBox(kExitQuestion, QStringLiteral("Horolan"), MsgIcon::Exclamation,
                           MsgButtons::YesNoCancel, MsgResult::Yes);
    w.GetOut->click();
    const SessionRow row = ReadSessionFromFile(path_, session);
    EXPECT_EQ(row.dateOff.ToDate(), row.dateOn.ToDate());
}

// A right-to-left project title stands whole in the caption, logging or not: isolated, it is laid
// out on its own, and neither it nor the elapsed time or "(not logging)" change places.
TEST_F(Logging, ARightToLeftTitleStandsWholeInTheCaption) {
    const QString title = QStringLiteral("גינה 2");
    {
        auto db = Workspace::OpenDatabase(path_);
        Catalogue::AddProject(*db, title);
    }
    h_.Settings.Write(S::StartUp, S::Project, title);
    frmMain& w = Load();
    const QString isolated = QChar(0x2068) + title + QChar(0x2069);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: ") + isolated + QStringLiteral(" (not logging)"));
    Toggle()->click();
    ASSERT_TRUE(h_.State.IsLogging);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: ") + isolated + QStringLiteral("  00:00"));
    Toggle()->click();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: ") + isolated + QStringLiteral(" (not logging)"));
}

// The window shows what the session logger says, whoever asked it (the tray, a command from
// outside): the project chosen, a session logged in and out.
TEST_F(Logging, TheWindowFollowsTheLoggerWhoeverAsksIt) {
    frmMain& w = Load();
    ASSERT_TRUE(h_.Logger.ChooseProject(db_.Shed).Ok());
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Shed"));
    EXPECT_EQ(w.projectClient->text(), QStringLiteral("Bloggs"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed (not logging)"));

    ASSERT_TRUE(h_.Logger.LogIn().Ok());
    EXPECT_TRUE(Toggle()->isChecked());
    EXPECT_EQ(w.DateOn->text(), ShortDateTimeText(DateTime::FromParts(2026, 3, 2, 9, 15, 0)));
    EXPECT_EQ(w.DateOff->text(), QStringLiteral("Click Log Out"));
    EXPECT_FALSE(Description()->isReadOnly());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed  00:00"));
    Type(QStringLiteral("roof"));
    EXPECT_EQ(h_.Logger.Description(), QStringLiteral("roof"));

    h_.Time.Advance(45 * 60);
    ASSERT_TRUE(h_.Logger.LogOutAt(h_.Time.Now()).Ok());
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(w.DateOff->text(), ShortDateTimeText(DateTime::FromParts(2026, 3, 2, 10, 0, 0)));
    EXPECT_EQ(w.TimeElapsed->text(), QStringLiteral("00:45"));
    EXPECT_TRUE(Description()->isReadOnly());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed (not logging)"));
    EXPECT_EQ(ReadSession(h_, LoggedSession()).memo, QStringLiteral("roof"));
    EXPECT_TRUE(h_.Script.Calls().empty());
}
