/*
 * Tests the reminders with a fake clock, idle counter and notifier, and ReminderSettings with
 * memory and file stores. Desk connects ReminderLogging's callbacks to its own fields, so a test
 * changes logged or project directly and the reminders see the change at their next look. Pass and
 * Away advance the clock in 10-second steps and call Look after each step, as a periodic timer
 * would. FakeNotifier keeps the note shown, its action and every note ever shown. The last tests
 * use the main window harness, a real settings file and the tray notifier.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QSystemTrayIcon>
#include <QToolButton>

#include "FakeClock.h"
#include "MainWindowHarness.h"
#include "MemorySettingsStore.h"
#include "TempFolder.h"
#include "core/IdleTime.h"
#include "core/SettingsStore.h"
#include "db/Workspace.h"
#include "desktop/ReminderNotifier.h"
#include "desktop/ReminderSettings.h"
#include "desktop/Reminders.h"
#include "desktop/TrayNotifier.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

// Idle set to nullopt stands for an idle time that could not be read.
class FakeIdle final : public IdleTimeSource {
  public:
    std::optional<qint64> IdleMilliseconds() override { return Idle; }
    QString Name() const override { return QStringLiteral("the test's idle counter"); }
    std::optional<qint64> Idle = 0;
};

// The desktop's notifications as the test sees them: what is shown now, and every note shown.
class FakeNotifier final : public ReminderNotifier {
  public:
    // A new note replaces the current note and its action; Shown keeps the history that Count
    // reports.
    void Show(const ReminderNote& note, std::function<void()> act) override {
        Current = note;
        Act = std::move(act);
        Shown.push_back(note);
    }
    void Withdraw() override {
        Current.reset();
        Act = nullptr;
        ++Withdrawn;
    }
    // The user chooses the action of the note shown.
    void Choose() {
        ASSERT_TRUE(Act);
        // The action is copied before it runs, because it may call Withdraw, which clears Act
        // while the call is still running.
        auto act = Act;
        act();
    }
    std::optional<ReminderNote> Current;
    std::function<void()> Act;
    std::vector<ReminderNote> Shown;
    int Withdrawn = 0;
};

// Monday 2 March 2026.
DateTime Monday(int hour, int minute) {
    return DateTime::FromParts(2026, 3, 2, hour, minute, 0);
}

// The reminders over a logging the test plays: nothing logs, the last project is Garden.
struct Desk {
    // The not-logging reminder is switched on here, because with nothing stored it is off.
    explicit Desk(DateTime start = Monday(10, 0)) : time(start) {
        settings.WriteBool(S::Reminders, S::RemindNotLogging, true);
        // The callbacks capture this, so each reads the Desk fields at the moment Reminders calls
        // it; LoggingSince gives a default DateTime when nothing logs.
        logging.IsLogging = [this] { return logged.has_value(); };
        logging.LoggingSince = [this] { return logged.value_or(DateTime()); };
        logging.LastProject = [this] { return project; };
        logging.LogIn = [this](const QString& name) {
            loggedIn.push_back(name);
            logged = time.Now();
        };
        logging.LogOut = [this] {
            ++loggedOut;
            logged.reset();
        };
        // Built last, after every callback is set.
        reminders = std::make_unique<Reminders>(logging, notes, settings, time, &idle);
    }
    // So many seconds, a look every ten, the user's last input `idleMs` before each look.
    void Pass(qint64 seconds, qint64 idleMs = 0) {
        // One look before stepping, then one after each 10 seconds; Pass(15 * 60) makes 90 steps.
        reminders->Look();
        for (qint64 done = 0; done < seconds; done += 10) {
            time.Advance(10);
            idle.Idle = idleMs;
            reminders->Look();
        }
    }
    // Idle growing from the last input, for so many seconds.
    void Away(qint64 seconds) {
        // The idle time grows from its last value by the seconds passed: from 0, after 60 seconds
        // it reads 60000 ms.
        const qint64 from = idle.Idle.value_or(0);
        for (qint64 done = 10; done <= seconds; done += 10) {
            time.Advance(10);
            idle.Idle = from + done * 1000;
            reminders->Look();
        }
    }
    size_t Count() const { return notes.Shown.size(); }

    FakeClock time;
    MemorySettingsStore settings;
    FakeIdle idle;
    FakeNotifier notes;
    ReminderLogging logging;
    std::optional<DateTime> logged;
    QString project = QStringLiteral("Garden");
    std::vector<QString> loggedIn;
    int loggedOut = 0;
    std::unique_ptr<Reminders> reminders;
};

}  // namespace

TEST(Reminders, NotLoggingRemindsOnceAfterTheMinutesAtTheComputerThenAgainAfterAsManyMore) {
    Desk d;
    // 14 minutes 50 seconds shows nothing; 10 seconds more reaches 15 minutes and shows one note.
    // The next comes only after another full 15 minutes.
    d.Pass(14 * 60 + 50);
    EXPECT_EQ(d.Count(), 0u) << "before 15 minutes";
    d.Pass(10);
    ASSERT_EQ(d.Count(), 1u);
    EXPECT_EQ(d.notes.Shown[0].Title, QStringLiteral("Horolan: nothing is logging"));
    EXPECT_EQ(
        d.notes.Shown[0].Body,
        QStringLiteral("You are at the computer and no session is logging. The last project was Garden."));
    EXPECT_EQ(d.notes.Shown[0].Action, QStringLiteral("Log In to Garden"));
    d.Pass(14 * 60 + 50);
    EXPECT_EQ(d.Count(), 1u) << "again before the interval";
    d.Pass(10);
    EXPECT_EQ(d.Count(), 2u);
}

TEST(Reminders, TimeAwayOrWithoutInputCountsNothingAndNothingShowsWhileAway) {
    Desk d;
    d.Pass(10 * 60);
    // Five minutes without input at each look counts nothing, so the counter stays at exactly 600
    // seconds; 5 more minutes of input then makes 15.
    d.Pass(30 * 60, 5 * 60 * 1000);  // reading, no input for five minutes: not counted
    EXPECT_EQ(d.Count(), 0u);
    EXPECT_EQ(d.reminders->CountedSeconds(), 10 * 60);
    d.Pass(5 * 60);
    EXPECT_EQ(d.Count(), 1u) << "the minutes before and after the pause add up";

    // Due while the idle time counts as away (here half a minute): held until the return.
    Desk away;
    // Half a minute counts as away, so an idle time of 40 seconds holds the due note until a look
    // that reads input again.
    away.settings.Write(S::Operation, S::AwayMinutes, QStringLiteral("0.5"));
    away.Pass(15 * 60, 40 * 1000);
    EXPECT_EQ(away.Count(), 0u);
    away.Pass(10);
    EXPECT_EQ(away.Count(), 1u);
}

TEST(Reminders, NotLoggingRemindsOnlyOnTheChosenDaysWithinTheChosenHours) {
    const struct {
        DateTime start;
        const char* days;
        const char* from;
        const char* until;
        bool shown;
    } cases[] = {
        {Monday(10, 0), nullptr, nullptr, nullptr, true},
        {Monday(8, 30), nullptr, nullptr, nullptr, false},  // 15 minutes end before 9:00
        {Monday(8, 50), nullptr, nullptr, nullptr, true},   // counted from 9:00
        {Monday(17, 50), nullptr, nullptr, nullptr, false},
        {DateTime::FromParts(2026, 3, 7, 10, 0, 0), nullptr, nullptr, nullptr, false},  // Saturday
        {DateTime::FromParts(2026, 3, 7, 10, 0, 0), "6,7", nullptr, nullptr, true},
        {Monday(10, 0), "2,3", nullptr, nullptr, false},
        {Monday(10, 0), "", nullptr, nullptr, false},
        {Monday(23, 0), nullptr, "22:00", "06:00", true},
        {Monday(12, 0), nullptr, "22:00", "06:00", false},
        {Monday(3, 0), nullptr, "07:00", "07:00", true},  // the whole day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.ToIso().toStdString() + " " + (c.days ? c.days : "-"));
        Desk d(c.start);
        if (c.days)
            d.settings.Write(S::Reminders, S::RemindDays, QString::fromLatin1(c.days));
        if (c.from)
            d.settings.Write(S::Reminders, S::RemindFrom, QString::fromLatin1(c.from));
        if (c.until)
            d.settings.Write(S::Reminders, S::RemindUntil, QString::fromLatin1(c.until));
        d.Pass(25 * 60);
        EXPECT_EQ(d.Count(), c.shown ? 1u : 0u);
    }
}

TEST(Reminders, NothingShowsWhileLoggingOrWhenOffOrWithoutAProjectOrAnIdleTime) {
    Desk logging;
    // An hour of logging gives no not-logging note, while the still-logging reminder is still 9
    // hours from due.
    logging.logged = Monday(9, 0);
    logging.Pass(60 * 60);
    EXPECT_EQ(logging.Count(), 0u);

    Desk off;
    off.settings.WriteBool(S::Reminders, S::RemindNotLogging, false);
    off.Pass(60 * 60);
    EXPECT_EQ(off.Count(), 0u);

    Desk noProject;
    // An empty last project leaves nothing to offer, so no note shows.
    noProject.project.clear();  // no database open, or none of its projects to log
    noProject.Pass(60 * 60);
    EXPECT_EQ(noProject.Count(), 0u);

    Desk blind;
    blind.reminders =
        std::make_unique<Reminders>(blind.logging, blind.notes, blind.settings, blind.time, nullptr);
    blind.Pass(60 * 60);
    EXPECT_EQ(blind.Count(), 0u) << "time at the computer cannot be told without the idle time";
}

TEST(Reminders, LoggingInStartsTheCountAgainAndTakesTheNoteAway) {
    Desk d;
    d.Pass(15 * 60);
    ASSERT_TRUE(d.notes.Current);
    // Logging in withdraws the note at the next look and drops the minutes counted so far: after
    // the session, 10 minutes are not enough and 5 more make 15.
    d.logged = d.time.Now();  // logged in by hand
    d.Pass(10);
    EXPECT_FALSE(d.notes.Current);
    d.Pass(10 * 60);
    d.logged.reset();
    d.Pass(10 * 60);
    EXPECT_EQ(d.Count(), 1u) << "the minutes before the session count no more";
    d.Pass(5 * 60);
    EXPECT_EQ(d.Count(), 2u);
}

TEST(Reminders, TheNotLoggingActionLogsInToTheProjectNamedOnlyWhileNothingLogs) {
    Desk d;
    d.Pass(15 * 60);
    ASSERT_TRUE(d.notes.Current);
    d.notes.Choose();
    EXPECT_EQ(d.loggedIn, std::vector<QString>{QStringLiteral("Garden")});
    EXPECT_FALSE(d.notes.Current);

    // Chosen late, after a log-in by hand: nothing more.
    Desk late;
    late.Pass(15 * 60);
    // The action is kept from the note, then run after a log-in by hand; it must not log in a
    // second time.
    auto act = late.notes.Act;
    late.logged = late.time.Now();
    act();
    EXPECT_TRUE(late.loggedIn.empty());
}

TEST(Reminders, StillLoggingRemindsAfterTheHoursOnceThenAfterAsManyMore) {
    Desk d(Monday(7, 0));
    d.logged = Monday(7, 0);
    // A session from 7:00 shows nothing 10 seconds before 10 hours and one note at 10 hours; the
    // next comes 10 hours later.
    d.Pass(10 * 3600 - 10);
    EXPECT_EQ(d.Count(), 0u) << "before 10 hours";
    d.Pass(10);
    ASSERT_EQ(d.Count(), 1u);
    EXPECT_EQ(d.notes.Shown[0].Title, QStringLiteral("Horolan: still logging"));
    EXPECT_EQ(d.notes.Shown[0].Body, QStringLiteral("Garden has been logging for 10 hours."));
    EXPECT_EQ(d.notes.Shown[0].Action, QStringLiteral("Log Out"));
    d.Pass(10 * 3600 - 10);
    EXPECT_EQ(d.Count(), 1u);
    d.Pass(10);
    EXPECT_EQ(d.Count(), 2u);

    // A new session counts from its own start.
    d.logged = d.time.Now();
    d.Pass(9 * 3600);
    EXPECT_EQ(d.Count(), 2u);

    Desk off(Monday(7, 0));
    off.settings.WriteBool(S::Reminders, S::RemindStillLogging, false);
    off.logged = Monday(7, 0);
    off.Pass(11 * 3600);
    EXPECT_EQ(off.Count(), 0u);
}

TEST(Reminders, StillLoggingWaitsForTheReturnAndTellsOnceForTheHoursMissed) {
    Desk d(Monday(17, 0));
    // Every 2 hours, starting at 17:00. After 1 hour present and 14 away, seven intervals fell due
    // while away (2, 4 … 14 hours); the return at 15 hours shows a single note. The next note
    // comes two hours after that one: none at 16 hours and 10 seconds, one at 17 hours and 10
    // seconds.
    d.settings.Write(S::Reminders, S::RemindStillLoggingHours, QStringLiteral("2"));
    d.logged = Monday(17, 0);
    d.Pass(60 * 60);
    d.Away(14 * 3600);  // the night
    EXPECT_EQ(d.Count(), 0u);
    d.Pass(10);  // back: seven intervals passed, one note
    ASSERT_EQ(d.Count(), 1u);
    EXPECT_EQ(d.notes.Shown[0].Body, QStringLiteral("Garden has been logging for 15 hours."));
    d.Pass(60 * 60);
    EXPECT_EQ(d.Count(), 1u);
    d.Pass(60 * 60);
    EXPECT_EQ(d.Count(), 2u);
}

TEST(Reminders, TheStillLoggingActionLogsOutOnlyTheSessionItIsAbout) {
    Desk d(Monday(7, 0));
    d.logged = Monday(7, 0);
    d.Pass(10 * 3600);
    ASSERT_TRUE(d.notes.Current);
    // The action of the first note is kept and run again during a later session; it must leave
    // that session logging.
    auto act = d.notes.Act;
    d.notes.Choose();
    EXPECT_EQ(d.loggedOut, 1);

    d.logged = d.time.Now();  // another session since
    act();
    EXPECT_EQ(d.loggedOut, 1);
    EXPECT_TRUE(d.logged);

    // Logged out by hand: the note is taken away.
    Desk hand(Monday(7, 0));
    hand.logged = Monday(7, 0);
    hand.Pass(10 * 3600);
    ASSERT_TRUE(hand.notes.Current);
    hand.logged.reset();
    hand.Pass(10);
    EXPECT_FALSE(hand.notes.Current);
}

TEST(Reminders, AClockSetOrAComputerAsleepCountsNoTimeAtTheComputer) {
    Desk d;
    d.Pass(10 * 60);
    // A two-hour jump between two looks must not count as presence: at most one look's worth is
    // added to the 600 seconds.
    d.time.Advance(2 * 3600);  // asleep over lunch
    d.reminders->Look();
    EXPECT_LE(d.reminders->CountedSeconds(), 10 * 60 + 30);
    EXPECT_EQ(d.Count(), 0u);
}

TEST(ReminderSettings, ReadTheDefaultsAndSenseOfWhatTheFileHolds) {
    MemorySettingsStore settings;
    ReminderSettings read = ReminderSettings::Read(settings);
    // With nothing stored the not-logging reminder is off, while the still-logging reminder is on
    // at 10 hours.
    EXPECT_FALSE(read.NotLogging);
    EXPECT_EQ(read.NotLoggingMinutes, 15);
    EXPECT_EQ(ReminderSettings::DaysText(read.Days), QStringLiteral("1,2,3,4,5"));
    EXPECT_EQ(read.From, QTime(9, 0));
    EXPECT_EQ(read.Until, QTime(18, 0));
    EXPECT_TRUE(read.StillLogging);
    EXPECT_EQ(read.StillLoggingHours, 10);

    const struct {
        // Each case gives a key, the text stored and the value read back. Text that is not a
        // number, or a negative one, gives the default 15; 0.2 is kept; 1e9 minutes is capped at
        // 480; hours of 0 give 10, and 100 is capped at 48; days out of range or not numbers are
        // dropped; an impossible time gives the default 09:00.
        const QString& key;
        const char* stored;
        const char* read;
    } cases[] = {{S::RemindNotLoggingMinutes, "many", "15"}, {S::RemindNotLoggingMinutes, "-2", "15"},
                 {S::RemindNotLoggingMinutes, "0.2", "0.2"}, {S::RemindNotLoggingMinutes, "1e9", "480"},
                 {S::RemindStillLoggingHours, "0", "10"},    {S::RemindStillLoggingHours, "100", "48"},
                 {S::RemindDays, "7, 1,9,x,0", "1,7"},       {S::RemindFrom, "25:00", "09:00"},
                 {S::RemindUntil, "17:30", "17:30"}};
    for (const auto& c : cases) {
        MemorySettingsStore store;
        store.Write(S::Reminders, c.key, QString::fromLatin1(c.stored));
        const ReminderSettings r = ReminderSettings::Read(store);
        QString shown;
        if (c.key == S::RemindNotLoggingMinutes)
            shown = QString::number(r.NotLoggingMinutes, 'g', 4);
        if (c.key == S::RemindStillLoggingHours)
            shown = QString::number(r.StillLoggingHours, 'g', 4);
        if (c.key == S::RemindDays)
            shown = ReminderSettings::DaysText(r.Days);
        if (c.key == S::RemindFrom)
            shown = ReminderSettings::TimeText(r.From);
        if (c.key == S::RemindUntil)
            shown = ReminderSettings::TimeText(r.Until);
        EXPECT_EQ(shown, QString::fromLatin1(c.read)) << c.stored;
    }
}

// The program's own: through the session logger, the window showing what it did.
TEST(Reminders, TheProgramsActionsLogInToTheProjectNamedAndOutThroughTheLogger) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    const StandardDatabase db = MakeStandardDatabase(path);
    h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
    h.LoadWith(path);
    // Built over the real logger, state and window with a database open and Garden as the start-up
    // project.
    ReminderLogging logging = ReminderLogging::Through(h.Logger, h.State, h.Main());
    EXPECT_FALSE(logging.IsLogging());
    EXPECT_EQ(logging.LastProject(), QStringLiteral("Garden"));

    logging.LogIn(QStringLiteral("Shed"));
    EXPECT_TRUE(h.State.IsLogging);
    EXPECT_TRUE(h.Main().comLogIn->isChecked());
    EXPECT_EQ(h.Main().ProjectChoice().currentText(), QStringLiteral("Shed"));
    EXPECT_EQ(logging.LoggingSince(), h.Time.Now());
    qint64 project = 0;
    auto rs = h.State.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("byDate"));
    // The session logged in at the clock's current time is found by its DateOn, and its project
    // must be Shed.
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        if (rs->Field(QStringLiteral("DateOn")).ToDate() == h.Time.Now()) {
            project = rs->Field(QStringLiteral("SessProj")).ToLong();
        }
    }
    EXPECT_EQ(project, db.Shed) << "the session is the project's named";

    // While a session logs, LogIn changes nothing, not even the chosen project.
    logging.LogIn(QStringLiteral("Garden"));  // logging already: nothing
    EXPECT_EQ(h.Main().ProjectChoice().currentText(), QStringLiteral("Shed"));

    h.Time.Advance(60);
    logging.LogOut();
    EXPECT_FALSE(h.State.IsLogging);
    EXPECT_FALSE(h.Main().comLogIn->isChecked());
    // No window asked anything during the log-in and log-out.
    EXPECT_TRUE(h.Script.Calls().empty());

    // A log-out held by a question in the window (after time away) leaves the session to the answer.
    logging.LogIn(QStringLiteral("Garden"));
    int held = 0;
    // A check that returns true holds the log-out and the session keeps logging; once the check is
    // removed, the log-out goes through.
    h.Logger.SetLogOutCheck([&] { return ++held > 0; });
    logging.LogOut();
    EXPECT_EQ(held, 1);
    EXPECT_TRUE(h.State.IsLogging);
    h.Logger.SetLogOutCheck(nullptr);
    logging.LogOut();
    EXPECT_FALSE(h.State.IsLogging);

    // An unknown project name logs nothing in.
    logging.LogIn(QStringLiteral("No such project"));
    EXPECT_FALSE(h.State.IsLogging);

    // No database open: nothing to log in to.
    MainWindowHarness empty;
    empty.Load();
    EXPECT_EQ(ReminderLogging::Through(empty.Logger, empty.State, empty.Main()).LastProject(), QString());
}

// Through the settings file itself: the days, with "," between them, come back as written, and so
// does a file written by hand.
TEST(ReminderSettings, TheDaysAndTimesComeBackThroughTheSettingsFile) {
    TempFolder folder;
    const QString file = folder.File(QStringLiteral("Horolan.ini"));
    ReminderSettings chosen = ReminderSettings::Read(MemorySettingsStore());
    chosen.Days.reset();
    chosen.Days.set(2).set(4).set(7);
    chosen.From = QTime(7, 45);
    chosen.NotLoggingMinutes = 0.5;
    {
        IniSettingsStore settings(file);
        // The values read from the file are passed as the old ones, so only what differs from them
        // is written: here the days, the start time and the half minute.
        chosen.WriteChanged(settings, ReminderSettings::Read(settings));
    }
    const ReminderSettings read = ReminderSettings::Read(IniSettingsStore(file));
    EXPECT_EQ(ReminderSettings::DaysText(read.Days), QStringLiteral("2,4,7"));
    EXPECT_EQ(read.From, QTime(7, 45));
    EXPECT_EQ(read.NotLoggingMinutes, 0.5);

    // Each hand-written form reads as days 1 and 3: quoted, space-separated, or digits run
    // together as in "13".
    for (const char* line : {"Days=1,3", "Days=\"1,3\"", "Days=1 3", "Days=13"}) {
        WriteFileBytes(file, QByteArray("[Reminders]\n") + line + "\n");
        EXPECT_EQ(ReminderSettings::DaysText(ReminderSettings::Read(IniSettingsStore(file)).Days),
                  QStringLiteral("1,3"))
            << line;
    }
}

// The tray's message: its text tells what a click does, and a click does it once; a note taken
// away does nothing more.
TEST(Reminders, TheTraysMessageActsOnAClickUntilTakenAway) {
    QSystemTrayIcon icon;
    TrayNotifier tray(icon);
    const ReminderNote note{QStringLiteral("Horolan: still logging"),
                            QStringLiteral("Garden has been logging for 10 hours."),
                            QStringLiteral("Log Out")};
    // The text is the body, a new line, then "Click here: " with the action and a full stop.
    EXPECT_EQ(TrayNotifier::MessageText(note),
              QStringLiteral("Garden has been logging for 10 hours.\nClick here: Log Out."));
    int acted = 0;
    tray.Show(note, [&] { ++acted; });
    // Only the first click acts; the second finds no action left.
    emit icon.messageClicked();
    emit icon.messageClicked();
    EXPECT_EQ(acted, 1);
    tray.Show(note, [&] { acted += 10; });
    // Withdraw drops the waiting action, so the click after it adds nothing.
    tray.Withdraw();
    emit icon.messageClicked();
    EXPECT_EQ(acted, 1);
}
