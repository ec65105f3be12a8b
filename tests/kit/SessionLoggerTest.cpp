#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>

#include "FakeClock.h"
#include "FixtureBuilder.h"
#include "MemorySettingsStore.h"
#include "TempFolder.h"
#include "db/Catalogue.h"
#include "db/TableRecordset.h"
#include "kit/AppState.h"
#include "kit/SessionLogger.h"
#include "kit/SettingNames.h"

// The session logger on its own, with no window: the rules of logging in and out, the choice of a
// project, the description and the resumption, as the store and the settings keep them.

namespace S = SettingNames;

namespace {

const DateTime Nine = DateTime::FromParts(2026, 3, 2, 9, 0, 0);
// The morning session of Shed, finished before the tests log.
const DateTime Eight = DateTime::FromParts(2026, 3, 2, 8, 0, 0);
const DateTime HalfPastEight = DateTime::FromParts(2026, 3, 2, 8, 30, 0);

struct SessionRow {
    bool exists = false;
    qint64 project = 0;
    DateTime on;
    std::optional<DateTime> off;
    QString memo;
};

// A database of the projects "Garden" and "Shed", with one finished session of Shed in the morning,
// opened as the main window keeps it; a logger over it.
class Logger : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = folder_.File(QStringLiteral("work.mdb"));
        FixtureBuilder fixture(path_);
        const qint64 client = fixture.AddClient(QStringLiteral("Acme"));
        fixture.AddClient(QStringLiteral("No Client"));
        garden_ = fixture.AddProject(QStringLiteral("Garden"), client);
        shed_ = fixture.AddProject(QStringLiteral("Shed"), client);
        morning_ = fixture.AddSession(shed_, Eight, HalfPastEight, QStringLiteral("Roof"));
        fixture.Close();
        Open();
        clock_.Set(Nine);
    }
    void TearDown() override { state_.CloseDatabase(); }

    void Open() {
        state_.OpenDatabaseAndTables(path_);
        state_.DatabaseOpen = true;
    }
    // Logs in for the project, as the window does after choosing it.
    LogResult LogInFor(qint64 projectNo) {
        EXPECT_TRUE(logger_.ChooseProject(projectNo).Ok());
        return logger_.LogIn();
    }
    qint64 LoggedSession() const { return settings_.ReadInt32(S::Operation, S::Session, 0); }
    QString Setting(const QString& key) const {
        return settings_.Read(S::Operation, key, QStringLiteral("<absent>"));
    }
    SessionRow Row(qint64 sessionNo) {
        auto rs = state_.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
        rs->Seek(sessionNo);
        SessionRow row;
        if (!rs->NoMatch()) {
            row.exists = true;
            row.project = rs->Field(QStringLiteral("SessProj")).ToLong();
            row.on = rs->Field(QStringLiteral("DateOn")).ToDate();
            const Value off = rs->Field(QStringLiteral("DateOff"));
            if (!off.IsNull()) {
                row.off = off.ToDate();
            }
            row.memo = rs->Field(QStringLiteral("Memo")).ToText();
        }
        return row;
    }
    qint64 SessionsStartingAt(DateTime on) {
        qint64 count = 0;
        auto rs = state_.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            count += rs->Field(QStringLiteral("DateOn")).ToDate() == on ? 1 : 0;
        }
        return count;
    }
    // The store refuses every change of a session from now on, as a full disk would.
    void RefuseSessionChanges() {
        state_.CurrentDb->Execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON Sessions BEGIN SELECT RAISE(ABORT, 'full'); END"));
    }
    void AcceptSessionChanges() { state_.CurrentDb->Execute(QStringLiteral("DROP TRIGGER refuse")); }

    TempFolder folder_;
    QString path_;
    MemorySettingsStore settings_;
    FakeClock clock_;
    AppState state_;
    SessionLogger logger_{state_, settings_, clock_};
    qint64 garden_ = 0;
    qint64 shed_ = 0;
    qint64 morning_ = 0;
};

}  // namespace

TEST_F(Logger, LogsInForTheChosenProjectAndOutWithItsDescription) {
    QSignalSpy in(&logger_, &SessionLogger::LoggedIn);
    QSignalSpy out(&logger_, &SessionLogger::LoggedOut);
    QSignalSpy changed(&logger_, &SessionLogger::LoggingChanged);
    ASSERT_TRUE(LogInFor(garden_).Ok());
    EXPECT_TRUE(logger_.IsLogging());
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("True"));
    const qint64 session = LoggedSession();
    EXPECT_EQ(Row(session).on, Nine);
    EXPECT_FALSE(Row(session).off);

    EXPECT_TRUE(logger_.Describe(QStringLiteral("Dug")).Ok());
    const LogStatus status = logger_.Status();
    EXPECT_TRUE(status.Logging);
    EXPECT_EQ(status.ProjectNo, garden_);
    EXPECT_EQ(status.Project, QStringLiteral("Garden"));
    EXPECT_EQ(status.Since, Nine);
    EXPECT_EQ(status.Description, QStringLiteral("Dug"));

    clock_.Advance(600);
    ASSERT_TRUE(logger_.LogOutAt(clock_.Now()).Ok());
    EXPECT_FALSE(logger_.IsLogging());
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("False"));
    EXPECT_EQ(logger_.LoggedOffAt(), Nine + 600);
    EXPECT_EQ(Row(session).off, Nine + 600);
    EXPECT_EQ(Row(session).memo, QStringLiteral("Dug"));
    EXPECT_EQ(logger_.LogOutAt(clock_.Now()).Outcome, LogOutcome::NotLogging);
}

TEST_F(Logger, RefusesALogInWithNothingToLogInto) {
    // No project chosen yet.
    EXPECT_EQ(logger_.LogIn().Outcome, LogOutcome::NoProject);
    // No database open.
    ASSERT_TRUE(logger_.ChooseProject(garden_).Ok());
    state_.CloseDatabase();
    EXPECT_FALSE(logger_.HasDatabase());
    EXPECT_EQ(logger_.LogIn().Outcome, LogOutcome::NoProject);
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("<absent>"));
    Open();
    ASSERT_TRUE(logger_.LogIn().Ok());
    EXPECT_EQ(logger_.LogIn().Outcome, LogOutcome::AlreadyLogging);
}

// A log-in within the second in which the last session began goes on with it; one in the second
// in which another session begins is refused until the next second.
TEST_F(Logger, AQuickSecondLogInGoesOnWithTheSessionJustBegunAndATakenSecondRefuses) {
    ASSERT_TRUE(LogInFor(garden_).Ok());
    const qint64 first = LoggedSession();
    ASSERT_TRUE(logger_.Describe(QStringLiteral("notes")).Ok());
    ASSERT_TRUE(logger_.LogOutAt(Nine).Ok());
    ASSERT_TRUE(logger_.LogIn().Ok());
    EXPECT_EQ(LoggedSession(), first);
    EXPECT_EQ(logger_.Description(), QStringLiteral("notes"));
    EXPECT_EQ(SessionsStartingAt(Nine), 1);
    EXPECT_FALSE(Row(first).off);
    ASSERT_TRUE(logger_.LogOutAt(Nine).Ok());

    // The clock set back into the morning session's first second: that one ran half an hour and
    // was not the last logged, so it is no quick press.
    const DateTime taken = Eight;
    clock_.Set(taken);
    QSignalSpy in(&logger_, &SessionLogger::LoggedIn);
    const LogResult refused = logger_.LogIn();
    EXPECT_EQ(refused.Outcome, LogOutcome::SecondTaken);
    EXPECT_EQ(refused.At, taken);
    EXPECT_FALSE(logger_.IsLogging());
    EXPECT_EQ(in.count(), 0);
    EXPECT_EQ(SessionsStartingAt(taken), 1);
    EXPECT_EQ(Row(morning_).off, HalfPastEight);
    clock_.Advance(1);
    ASSERT_TRUE(logger_.LogIn().Ok());
    EXPECT_EQ(Row(LoggedSession()).on, taken + 1);
}

TEST_F(Logger, ALogOffIsNeverBeforeItsLogOn) {
    const struct {
        const char* when;
        qint64 offset;
        qint64 written;
    } cases[] = {{"an hour later", 3600, 3600}, {"at the log-on", 0, 0}, {"before it", -300, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        clock_.Advance(7200);  // each case a session of its own
        const DateTime on = clock_.Now();
        ASSERT_TRUE(LogInFor(garden_).Ok());
        ASSERT_TRUE(logger_.LogOutAt(on + c.offset).Ok());
        EXPECT_EQ(logger_.LoggedOffAt(), on + c.written);
        EXPECT_EQ(Row(LoggedSession()).off, on + c.written);
    }
}

TEST_F(Logger, AFailedLogOffKeepsTheSessionLoggingAndSaysWhy) {
    ASSERT_TRUE(LogInFor(garden_).Ok());
    ASSERT_TRUE(logger_.Describe(QStringLiteral("notes")).Ok());
    const qint64 session = LoggedSession();
    RefuseSessionChanges();
    QSignalSpy out(&logger_, &SessionLogger::LoggedOut);
    const LogResult failed = logger_.LogOutAt(Nine + 60);
    EXPECT_EQ(failed.Outcome, LogOutcome::NotEnded);
    EXPECT_EQ(failed.Message, QStringLiteral("The change breaks a rule of the database: full"));
    EXPECT_TRUE(logger_.IsLogging());
    EXPECT_EQ(out.count(), 0);
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("True"));
    EXPECT_EQ(logger_.Description(), QStringLiteral("notes"));
    EXPECT_FALSE(Row(session).off);

    AcceptSessionChanges();
    ASSERT_TRUE(logger_.LogOutAt(Nine + 120).Ok());
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(Row(session).off, Nine + 120);
    EXPECT_EQ(Row(session).memo, QStringLiteral("notes"));
}

// A user's log-out asks the check first; while it holds, the session logs on and nothing is
// written. A log-out at a given time (the answer to the check's question) asks nothing.
TEST_F(Logger, ARequestedLogOutIsHeldWhileTheCheckAsks) {
    ASSERT_TRUE(LogInFor(garden_).Ok());
    const qint64 session = LoggedSession();
    int asked = 0;
    bool hold = true;
    logger_.SetLogOutCheck([&] {
        ++asked;
        return hold;
    });
    clock_.Advance(600);
    EXPECT_EQ(logger_.RequestLogOut().Outcome, LogOutcome::Held);
    EXPECT_EQ(logger_.Toggle().Outcome, LogOutcome::Held);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(logger_.IsLogging());
    EXPECT_FALSE(Row(session).off);

    ASSERT_TRUE(logger_.LogOutAt(Nine + 300).Ok());  // the answer: out when the user left
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Row(session).off, Nine + 300);

    hold = false;
    ASSERT_TRUE(logger_.Toggle().Ok());  // a log-in: nothing to ask
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(logger_.RequestLogOut().Ok());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(Row(LoggedSession()).off, Nine + 600);
}

TEST_F(Logger, ChoosingAProjectMovesTheRunningSessionAndARefusedMoveKeepsItsProject) {
    ASSERT_TRUE(LogInFor(garden_).Ok());
    const qint64 session = LoggedSession();
    QSignalSpy chosen(&logger_, &SessionLogger::ProjectChosen);
    ASSERT_TRUE(logger_.ChooseProject(shed_).Ok());
    EXPECT_EQ(logger_.ProjectNo(), shed_);
    EXPECT_EQ(logger_.ProjectTitle(), QStringLiteral("Shed"));
    EXPECT_EQ(Row(session).project, shed_);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toLongLong(), shed_);

    EXPECT_EQ(logger_.ChooseProject(shed_ + 100).Outcome, LogOutcome::UnknownProject);
    EXPECT_EQ(logger_.ProjectNo(), shed_);

    RefuseSessionChanges();
    const LogResult refused = logger_.ChooseProject(garden_);
    EXPECT_EQ(refused.Outcome, LogOutcome::NotMoved);
    EXPECT_EQ(refused.Message, QStringLiteral("The change breaks a rule of the database: full"));
    EXPECT_EQ(logger_.ProjectNo(), shed_);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toLongLong(), shed_);  // told: the session's project, still
    EXPECT_EQ(Row(session).project, shed_);
    AcceptSessionChanges();
    // The log-off charges the project chosen.
    ASSERT_TRUE(logger_.LogOutAt(Nine + 60).Ok());
    EXPECT_EQ(Row(session).project, shed_);
}

TEST_F(Logger, TheDescriptionKeepsOneBlankForNoneAndAFailureIsSaidUntilAWriteSucceeds) {
    ASSERT_TRUE(LogInFor(garden_).Ok());
    const qint64 session = LoggedSession();
    EXPECT_TRUE(logger_.Describe(QString()).Ok());
    EXPECT_EQ(logger_.Description(), QStringLiteral(" "));
    EXPECT_EQ(Row(session).memo, QStringLiteral(" "));

    QSignalSpy saved(&logger_, &SessionLogger::DescriptionSaved);
    QSignalSpy notSaved(&logger_, &SessionLogger::DescriptionNotSaved);
    RefuseSessionChanges();
    EXPECT_EQ(logger_.Describe(QStringLiteral("ab")).Outcome, LogOutcome::NotSaved);
    ASSERT_EQ(notSaved.count(), 1);
    EXPECT_EQ(notSaved.at(0).at(0).toString(),
              QStringLiteral("The change breaks a rule of the database: full"));
    EXPECT_EQ(logger_.Description(), QStringLiteral("ab"));  // kept here, tried again
    EXPECT_TRUE(logger_.DescriptionRetry->isActive());
    AcceptSessionChanges();
    logger_.DescriptionRetry->setInterval(10);  // the retry, with no key typed
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved.count() == 1; }, 2000));
    EXPECT_FALSE(logger_.DescriptionRetry->isActive());
    EXPECT_EQ(Row(session).memo, QStringLiteral("ab"));

    // At the end of the run: one more try, and a word when it fails too.
    RefuseSessionChanges();
    EXPECT_EQ(logger_.Describe(QStringLiteral("abc")).Outcome, LogOutcome::NotSaved);
    EXPECT_EQ(logger_.SaveUnsavedDescription().Outcome, LogOutcome::NotSaved);
    AcceptSessionChanges();
    EXPECT_TRUE(logger_.SaveUnsavedDescription().Ok());
    EXPECT_EQ(Row(session).memo, QStringLiteral("abc"));
}

TEST_F(Logger, ResumesTheSessionTheSettingsSayWasLogging) {
    EXPECT_EQ(logger_.Resume().Outcome, LogOutcome::NotLogging);
    ASSERT_TRUE(LogInFor(shed_).Ok());
    ASSERT_TRUE(logger_.Describe(QStringLiteral("fence")).Ok());
    const qint64 session = LoggedSession();

    // The next run, on the same file and settings.
    state_.CloseDatabase();
    AppState next;
    next.OpenDatabaseAndTables(path_);
    clock_.Advance(5400);
    SessionLogger again(next, settings_, clock_);
    QSignalSpy in(&again, &SessionLogger::LoggedIn);
    QSignalSpy chosen(&again, &SessionLogger::ProjectChosen);
    ASSERT_TRUE(again.Resume().Ok());
    EXPECT_TRUE(again.IsLogging());
    EXPECT_EQ(again.LoggedOnSince(), Nine);
    EXPECT_EQ(again.ProjectNo(), shed_);
    EXPECT_EQ(again.Description(), QStringLiteral("fence"));
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(again.Resume().Outcome, LogOutcome::AlreadyLogging);
    ASSERT_TRUE(again.LogOutAt(clock_.Now()).Ok());
    next.CloseDatabase();
    Open();
    EXPECT_EQ(Row(session).off, Nine + 5400);
}

TEST_F(Logger, ASessionThatCannotBeResumedIsSaidAndOneWithoutItsProjectIsKeptWhereItCanBeFound) {
    ASSERT_TRUE(LogInFor(shed_).Ok());
    const qint64 session = LoggedSession();
    state_.CloseDatabase();
    state_.IsLogging = false;  // the run ended by the close box

    const struct {
        const char* why;
        const char* sql;
        LogOutcome outcome;
        const char* loggingAfter;  // asked again at the next start, or not
    } cases[] = {
        {"its project renamed", "UPDATE Projects SET ProjTitle = 'Shed Two' WHERE ProjectNo = ?1",
         LogOutcome::Done, "True"},
        {"its project gone", "DELETE FROM Projects WHERE ProjectNo = ?1", LogOutcome::KeptWithoutProject,
         "False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Open();
        state_.CurrentDb->Execute(QString::fromLatin1(c.sql), {Value(shed_)});
        const LogResult resumed = logger_.Resume();
        EXPECT_EQ(resumed.Outcome, c.outcome);
        EXPECT_EQ(logger_.IsLogging(), c.outcome == LogOutcome::Done);
        EXPECT_EQ(Setting(S::Logging), QLatin1String(c.loggingAfter));
        state_.CloseDatabase();
        state_.IsLogging = false;
    }
    Open();
    const SessionRow row = Row(session);
    ASSERT_TRUE(row.exists);
    EXPECT_FALSE(row.off);
    EXPECT_EQ(Catalogue::ProjectTitle(*state_.CurrentDb, row.project).value_or(QString()),
              QStringLiteral("No Project Allocated"));
    EXPECT_EQ(logger_.Resume().Outcome, LogOutcome::NotLogging);

    // A row gone: said, and looked for again at the next start.
    settings_.WriteBool(S::Operation, S::Logging, true);
    state_.CurrentDb->Execute(QStringLiteral("DELETE FROM Sessions WHERE SessionNo = ?1"), {Value(session)});
    EXPECT_EQ(logger_.Resume().Outcome, LogOutcome::NotResumed);
    EXPECT_FALSE(logger_.IsLogging());
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("True"));
}

// Undo takes the running session back, or takes a session up again; the logger follows.
TEST_F(Logger, ASessionTakenBackStopsAndOneTakenUpAgainRunsOnFromItsLogOn) {
    ASSERT_TRUE(LogInFor(garden_).Ok());
    QSignalSpy dropped(&logger_, &SessionLogger::SessionDropped);
    logger_.DropSession();
    EXPECT_FALSE(logger_.IsLogging());
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("False"));

    clock_.Advance(900);
    ASSERT_TRUE(logger_.ResumeSession(morning_).Ok());
    EXPECT_TRUE(logger_.IsLogging());
    EXPECT_EQ(logger_.LoggedOnSince(), Eight);
    EXPECT_EQ(logger_.ProjectNo(), shed_);
    EXPECT_EQ(LoggedSession(), morning_);
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("True"));
}

// Leaving the program while logging writes the log-off of the moment, never before the log-on,
// and the session still logs, to be resumed.
TEST_F(Logger, TheLogOffWrittenAtExitLeavesTheSessionLogging) {
    ASSERT_TRUE(LogInFor(garden_).Ok());
    const qint64 session = LoggedSession();
    clock_.Advance(-300);
    QSignalSpy changed(&logger_, &SessionLogger::LoggingChanged);
    ASSERT_TRUE(logger_.WriteLogOffAtExit().Ok());
    EXPECT_TRUE(logger_.IsLogging());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Row(session).off, Nine);
    EXPECT_EQ(Row(session).memo, QStringLiteral(" "));
    EXPECT_EQ(Setting(S::Logging), QStringLiteral("True"));
}

// One action at a time, whoever calls: one asked for by a listener while another is under way (as
// a command could be, from the event loop of a message box a listener shows) is refused.
TEST_F(Logger, AnActionAskedWhileAnotherIsUnderWayIsRefused) {
    std::vector<LogOutcome> nested;
    QObject::connect(&logger_, &SessionLogger::LoggedIn, &logger_, [&] {
        nested.push_back(logger_.LogOutAt(clock_.Now()).Outcome);
        nested.push_back(logger_.Toggle().Outcome);
        nested.push_back(logger_.ChooseProject(shed_).Outcome);
    });
    ASSERT_TRUE(LogInFor(garden_).Ok());
    EXPECT_EQ(nested, std::vector<LogOutcome>(3, LogOutcome::Busy));
    EXPECT_TRUE(logger_.IsLogging());
    EXPECT_EQ(logger_.ProjectNo(), garden_);
    EXPECT_FALSE(Row(LoggedSession()).off);
    // Once it is over, the next goes ahead.
    EXPECT_TRUE(logger_.LogOutAt(clock_.Now()).Ok());
}
