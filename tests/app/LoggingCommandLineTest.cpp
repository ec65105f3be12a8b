/*
 * Runs the command-line entry point in-process against a standard database, and checks its output,
 * its error stream, its exit code, the rows of the Sessions table and the settings it leaves. Each
 * Run builds a CommandLineSetting whose settings factory wraps the harness's single memory store,
 * so every command and a window started later see the same values. The clock it is given is the
 * harness's fake clock, so times are fixed and move only when a test advances them. Between
 * commands, Sessions() and Describe() open the database file on their own to read the rows and to
 * set a memo. Because the fixture remembers the database in the settings, a command that names
 * none uses it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "FakeClock.h"
#include "MainWindowHarness.h"
#include "MemorySettingsStore.h"
#include "QStringPrinter.h"
#include "TempFolder.h"
#include "app/CommandLine.h"
#include "db/Workspace.h"
#include "kit/AppState.h"
#include "kit/SettingNames.h"
#include "report/ReportChoices.h"
#include "report/ReportExport.h"

// The logging commands and the export run from a terminal while Horolan does not run: on the
// database itself, with the window's rules, leaving the settings as the window leaves them.

namespace S = SettingNames;

namespace {

// The settings of one test, shared by every command run and by the window that starts after them.
class SharedSettings final : public SettingsStore {
  public:
    // Forwards each read and write by reference to the fixture's store, so every settings object
    // the factory makes leaves its values there; the store must outlive it.
    explicit SharedSettings(MemorySettingsStore& store) : store_(store) {}
    QString Read(const QString& section, const QString& key, const QString& defaultValue) const override {
        return store_.Read(section, key, defaultValue);
    }
    void Write(const QString& section, const QString& key, const QString& value) override {
        store_.Write(section, key, value);
    }

  private:
    MemorySettingsStore& store_;
};

struct Outcome {
    // -1 until a command has run.
    int code = -1;
    QString out;
    QString err;
};

// Compared field by field; checks that don't test the description copy memo from the row itself.
struct Row {
    qint64 project = 0;
    QString on;
    QString off;  // empty while logging
    QString memo;
    bool operator==(const Row&) const = default;
};

// gtest uses this to print a Row in failure messages.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.project << " " << row.on.toStdString() << " - " << row.off.toStdString() << " "
        << row.memo.toStdString();
}

class LoggingCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        db_ = h_.Path(QStringLiteral("work.mdb"));
        // The ids of the standard projects, compared with SessProj.
        ids_ = MakeStandardDatabase(db_);
        // Makes this database the remembered one, which commands without --database and the
        // window's Load use.
        h_.Remember(db_);
    }

    Outcome Run(QStringList arguments) {
        // The first argument stands for the program, as in a real argv.
        arguments.prepend(QStringLiteral("horolan"));
        Outcome outcome;
        // Both streams write straight into the outcome's strings.
        QTextStream out(&outcome.out);
        QTextStream err(&outcome.err);
        MemorySettingsStore& settings = h_.Settings;
        // The factory returns a new wrapper on each call, all of them over the one store.
        CommandLineSetting setting{[&settings] { return std::make_unique<SharedSettings>(settings); },
                                   h_.Path(QStringLiteral("horolan.lock")), out, err};
        // Log-on and log-out times come from the fake clock.
        setting.Time = &h_.Time;
        outcome.code = RunCommandLine(arguments, setting);
        // QTextStream buffers, so without these flushes the strings could miss their last text.
        out.flush();
        err.flush();
        return outcome;
    }

    // What a command writes to a device, as to standard output.
    QByteArray RunToDevice(QStringList arguments) {
        arguments.prepend(QStringLiteral("horolan"));
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        QString errors;
        QTextStream out(&bytes);
        QTextStream err(&errors);
        MemorySettingsStore& settings = h_.Settings;
        CommandLineSetting setting{[&settings] { return std::make_unique<SharedSettings>(settings); },
                                   h_.Path(QStringLiteral("horolan.lock")), out, err};
        // A failure to finish is reported here, and the caller still gets whatever bytes were
        // written.
        EXPECT_EQ(RunCommandLine(arguments, setting), ExitCode::Done);
        out.flush();
        return bytes.data();
    }

    std::vector<Row> Sessions() {
        // The file is opened afresh for each call, so the rows read are what the last command left
        // on disk.
        auto db = Workspace::OpenDatabase(db_, true);
        Statement st = db->SharedConnection()->Prepare(QStringLiteral(
            "SELECT SessProj, DateOn, coalesce(DateOff, ''), Memo FROM Sessions ORDER BY SessionNo"));
        std::vector<Row> rows;
        while (st.Step()) {
            rows.push_back({st.Long(0), st.Text(1), st.Text(2), st.Text(3)});
        }
        return rows;
    }

    // Sets the memo of the session the Session setting names, the one a log-in made, as the window
    // does when text is typed. It closes the database before the next command runs.
    void Describe(const QString& memo) {
        auto db = Workspace::OpenDatabase(db_);
        db->Execute(
            QStringLiteral("UPDATE Sessions SET Memo = ?1 WHERE SessionNo = ?2"),
            {Value(memo), Value(static_cast<qint64>(h_.Setting(S::Operation, S::Session).toLongLong()))});
        db->Close();
    }

    MainWindowHarness h_;  // its settings, clock and folder; its window only where a test starts it
    QString db_;
    StandardDatabase ids_;
};

}  // namespace

TEST_F(LoggingCommandLine, LogInStatusAndLogOutKeepTheDescriptionAndTheWindowsSettings) {
    EXPECT_EQ(Run({QStringLiteral("--status")}).out,
              QStringLiteral("logging: no\nproject: Garden\nsince:\nelapsed:\n"));  // the list's first

    // Project names match without regard to case, and the setting keeps the project's own
    // spelling.
    const Outcome in = Run({QStringLiteral("--log-in"), QStringLiteral("shed")});
    EXPECT_EQ(in.code, ExitCode::Done);
    EXPECT_EQ(in.out, QStringLiteral("Logged in to Shed at 2026-03-02T09:15:00.\n"));
    EXPECT_EQ(in.err, QString());
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("True"));
    EXPECT_EQ(h_.Setting(S::StartUp, S::Project), QStringLiteral("Shed"));
    std::vector<Row> rows = Sessions();
    ASSERT_EQ(rows.size(), 3u);
    // Third row, after the standard database's two sessions; it has no end while it logs.
    EXPECT_EQ(rows[2], (Row{ids_.Shed, QStringLiteral("2026-03-02 09:15:00"), QString(), rows[2].memo}));

    Describe(QStringLiteral("Painting"));
    h_.Time.Advance(3723);  // 1:02:03
    const Outcome status = Run({QStringLiteral("--status")});
    // 3723 s is 62 min 3 s; elapsed is shown as hours and minutes, so 1:02.
    EXPECT_EQ(status.code, ExitCode::Done);
    EXPECT_EQ(status.out,
              QStringLiteral("logging: yes\nproject: Shed\nsince: 2026-03-02T09:15:00\nelapsed: 1:02\n"));

    const Outcome out = Run({QStringLiteral("--log-out")});
    EXPECT_EQ(out.code, ExitCode::Done);
    // 09:15:00 plus 3723 s gives 10:17:03.
    EXPECT_EQ(out.out, QStringLiteral("Logged out of Shed at 2026-03-02T10:17:03 after 1:02.\n"));
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("False"));
    EXPECT_EQ(Sessions()[2], (Row{ids_.Shed, QStringLiteral("2026-03-02 09:15:00"),
                                  QStringLiteral("2026-03-02 10:17:03"), QStringLiteral("Painting")}));

    // Nothing logs: said so, a success for a script, and nothing written.
    const QByteArray before = ReadFileBytes(db_);
    // A second log-out with nothing logging.
    const Outcome again = Run({QStringLiteral("--log-out")});
    EXPECT_EQ(again.code, ExitCode::Done);
    EXPECT_EQ(again.out, QStringLiteral("Not logging; nothing to log out.\n"));
    // Identical bytes show that nothing was written, not even a write of the same values.
    EXPECT_EQ(ReadFileBytes(db_), before);
    // The project setting stays on Shed after the log-out.
    EXPECT_EQ(Run({QStringLiteral("--status")}).out,
              QStringLiteral("logging: no\nproject: Shed\nsince:\nelapsed:\n"));
}

TEST_F(LoggingCommandLine, AnotherProjectIsLoggedOutFirstAndTheSameOneGoesOnUntouched) {
    Run({QStringLiteral("--log-in"), QStringLiteral("Garden")});
    h_.Time.Advance(600);
    const QByteArray before = ReadFileBytes(db_);
    // The same project in another case counts as the one already logging, so nothing is written.
    const Outcome same = Run({QStringLiteral("--log-in"), QStringLiteral("GARDEN")});
    EXPECT_EQ(same.code, ExitCode::Done);
    EXPECT_EQ(same.out,
              QStringLiteral("Already logging Garden since 2026-03-02T09:15:00; nothing changed.\n"));
    EXPECT_EQ(ReadFileBytes(db_), before);

    // Ten minutes on, a different project: the running session is closed and the new one starts at
    // the same second.
    const Outcome other = Run({QStringLiteral("--log-in"), QStringLiteral("Shed")});
    EXPECT_EQ(other.code, ExitCode::Done);
    EXPECT_EQ(other.out, QStringLiteral("Logged out of Garden at 2026-03-02T09:25:00 after 0:10.\n"
                                        "Logged in to Shed at 2026-03-02T09:25:00.\n"));
    const std::vector<Row> rows = Sessions();
    // Garden's closed session and Shed's new one come after the two standard sessions.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].project, ids_.Garden);
    EXPECT_EQ(rows[2].off, QStringLiteral("2026-03-02 09:25:00"));
    EXPECT_EQ(rows[3], (Row{ids_.Shed, QStringLiteral("2026-03-02 09:25:00"), QString(), rows[3].memo}));
    EXPECT_EQ(h_.Setting(S::StartUp, S::Project), QStringLiteral("Shed"));
}

TEST_F(LoggingCommandLine, ToggleLogsTheLastProjectInAndThenOut) {
    h_.Settings.Write(S::StartUp, S::Project, QStringLiteral("Shed"));  // as the window left it
    const Outcome in = Run({QStringLiteral("--toggle")});
    EXPECT_EQ(in.out, QStringLiteral("Logged in to Shed at 2026-03-02T09:15:00.\n"));
    h_.Time.Advance(91);  // more than half a minute over counts as a minute, as in the window
    const Outcome out = Run({QStringLiteral("--toggle")});
    // 91 s is 1 min 31 s, over half a minute past the first minute, so it shows as 0:02.
    EXPECT_EQ(out.out, QStringLiteral("Logged out of Shed at 2026-03-02T09:16:31 after 0:02.\n"));
    // Toggling twice makes one session, not two.
    EXPECT_EQ(Sessions().size(), 3u);
    EXPECT_EQ(Sessions()[2].off, QStringLiteral("2026-03-02 09:16:31"));
}

// One log-on a second, as in the window: a quick second log-in goes on with the session that ended
// in this very second; another session starting in it (the clock set back) refuses.
TEST_F(LoggingCommandLine, OneLogOnASecond) {
    // The clock does not move, so both of these happen at 09:15:00.
    Run({QStringLiteral("--log-in"), QStringLiteral("Garden")});
    Run({QStringLiteral("--log-out")});
    // A log-in in the same second as the last log-out reuses that session for the new project
    // instead of adding a row.
    const Outcome quick = Run({QStringLiteral("--log-in"), QStringLiteral("Shed")});
    EXPECT_EQ(quick.code, ExitCode::Done);
    EXPECT_EQ(quick.out, QStringLiteral("Logged in to Shed at 2026-03-02T09:15:00.\n"));
    std::vector<Row> rows = Sessions();
    ASSERT_EQ(rows.size(), 3u);  // the same session, now Shed's, logging again
    EXPECT_EQ(rows[2], (Row{ids_.Shed, QStringLiteral("2026-03-02 09:15:00"), QString(), rows[2].memo}));
    Run({QStringLiteral("--log-out")});

    h_.Time.Set(DateTime::FromParts(2026, 2, 27, 9, 0, 0));  // when Digging began
    const QByteArray before = ReadFileBytes(db_);
    // A log-in whose second is already another session's start.
    const Outcome refused = Run({QStringLiteral("--log-in"), QStringLiteral("Shed")});
    EXPECT_EQ(refused.code, ExitCode::Refused);
    EXPECT_EQ(refused.out, QString());
    EXPECT_EQ(refused.err,
              QStringLiteral("horolan: Another session already starts at 2026-02-27T09:00:00. Log "
                             "in again a second later.\n"));
    // On refusal the database and the Logging setting are left as they were.
    EXPECT_EQ(ReadFileBytes(db_), before);
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("False"));
}

// A session started from the command line is the window's at its next start, as after a crash.
TEST_F(LoggingCommandLine, TheWindowsNextStartResumesASessionStartedHere) {
    ASSERT_EQ(Run({QStringLiteral("--log-in"), QStringLiteral("Shed")}).code, ExitCode::Done);
    Describe(QStringLiteral("Gutters"));
    h_.Time.Advance(120);
    // The window treats a session left open by the command line like one left open by a crash, and
    // says so at load.
    h_.Script.ExpectMsgBox(QStringLiteral("A session was logging when Horolan was last closed. Logging has "
                                          "resumed in this session"),
                           QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
    // No path is given, so the window opens the database the fixture remembered.
    frmMain& w = h_.Load();
    EXPECT_TRUE(h_.State.IsLogging);
    // The log-on time is the command's, not the window's start.
    EXPECT_EQ(h_.State.LogOnTime, DateTime::FromParts(2026, 3, 2, 9, 15, 0));
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Shed"));
    EXPECT_TRUE(w.comLogIn->isChecked());
    // 120 s after the log-in, the title shows 00:02.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Shed  00:02"));
}

// A session the window left logging (Exit, then Yes: leave it logging) is the command line's to see
// and to log out, with the description typed in the window.
TEST_F(LoggingCommandLine, ASessionTheWindowLeftLoggingIsLoggedOutHere) {
    frmMain& w = h_.Load();
    // Started in the window, at 09:15:00 on the fake clock.
    w.comLogIn->click();
    w.SessionDescription->setPlainText(QStringLiteral("Weeding"));
    h_.Time.Advance(600);
    h_.Script.ExpectMsgBox(QStringLiteral("A session is currently logging. Press Yes to exit without logging "
                                          "out. Press No to logout and then exit. Press Cancel to return to "
                                          "Horolan"),
                           QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::YesNoCancel,
                           MsgResult::Yes);
    // Answering Yes leaves the session logging and the description kept, for the command line to
    // find.
    w.GetOut->click();
    ASSERT_TRUE(h_.Script.Finished());

    // 600 s more makes 1200 s in all, shown as 0:20.
    h_.Time.Advance(600);
    EXPECT_EQ(Run({QStringLiteral("--status")}).out,
              QStringLiteral("logging: yes\nproject: Garden\nsince: 2026-03-02T09:15:00\nelapsed: 0:20\n"));
    const Outcome out = Run({QStringLiteral("--log-out")});
    EXPECT_EQ(out.out, QStringLiteral("Logged out of Garden at 2026-03-02T09:35:00 after 0:20.\n"));
    // The memo typed in the window is kept through the log-out.
    EXPECT_EQ(Sessions().back(), (Row{ids_.Garden, QStringLiteral("2026-03-02 09:15:00"),
                                      QStringLiteral("2026-03-02 09:35:00"), QStringLiteral("Weeding")}));
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("False"));
}

TEST_F(LoggingCommandLine, ExportWritesTheBytesOfTheReportWindowsSave) {
    {  // a third session in the period, with a description that must be quoted
        // Closed before any command runs, so the commands find the new row in the file.
        auto db = Workspace::OpenDatabase(db_);
        db->Execute(QStringLiteral("INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) VALUES "
                                   "(?1, '2026-02-27 13:00:00', '2026-02-27 14:05:00', 'Fence, \"new\"')"),
                    {Value(ids_.Garden)});
        db->Close();
    }
    struct Case {
        QStringList named;
        std::vector<qint32> chosen;  // in the report window's order, by title
    };
    const auto garden = static_cast<qint32>(ids_.Garden);
    const auto shed = static_cast<qint32>(ids_.Shed);
    // Naming no project exports all of them, a name matches in any case, and the order of names
    // given does not change the chosen list.
    const Case cases[] = {
        {{}, {garden, shed}},
        {{QStringLiteral("shed")}, {shed}},
        {{QStringLiteral("Shed"), QStringLiteral("Garden")}, {garden, shed}},
    };
    for (const Case& c : cases) {
        // Names the case in any failure inside the loop.
        SCOPED_TRACE(c.named.join(u',').toStdString());
        QStringList arguments{QStringLiteral("--export"), QStringLiteral("2026-02-01"),
                              QStringLiteral("2026-02-28")};
        for (const QString& name : c.named) {
            arguments << QStringLiteral("--project") << name;
        }
        const QString file = h_.Path(QStringLiteral("export.txt"));
        // The same export goes once to a file and once to standard output.
        const Outcome toFile = Run(arguments + QStringList{QStringLiteral("--out"), file});
        const Outcome toOut = Run(arguments);
        EXPECT_EQ(toFile.code, ExitCode::Done) << toFile.err.toStdString();
        // With --out nothing goes to standard output.
        EXPECT_EQ(toFile.out, QString());
        EXPECT_EQ(toOut.code, ExitCode::Done);

        // The expected bytes come from the report window's own save, run on its own state over the
        // same file.
        AppState state;
        state.OpenDatabaseAndTables(db_);
        ReportChoices choices;
        choices.SelectedProjects = c.chosen;
        choices.ReportStartDate = DateTime::FromParts(2026, 2, 1);
        choices.ReportEndDate = DateTime::FromParts(2026, 2, 28);
        const QString saved = h_.Path(QStringLiteral("saved.txt"));
        QString reason;
        ASSERT_TRUE(ReportExport::Save(state, choices, saved, QLocale::system(), reason));
        state.CloseDatabase();
        const QByteArray expected = ReadFileBytes(saved);
        // Checks that the report isn't empty: a Shed-only report holds Roof, the others the new
        // memo quoted with its inner quotes doubled.
        EXPECT_TRUE(expected.contains(c.chosen.size() == 1 ? "Roof" : "\"Fence, \"\"new\"\"\""));
        // All three outputs must match the window's save byte for byte.
        EXPECT_EQ(ReadFileBytes(file), expected);
        EXPECT_EQ(toOut.out.toUtf8(), expected);
        EXPECT_EQ(RunToDevice(arguments), expected);
    }
}

// Whatever is wrong, a clear word on standard error, a non-zero exit and nothing written.
TEST_F(LoggingCommandLine, BadInputIsToldAndWritesNothing) {
    // An existing file that is not a database.
    const QString notes = h_.Path(QStringLiteral("notes.txt"));
    WriteFileBytes(notes, "no database here\n");
    // A path that must still not exist after a failed command.
    const QString missing = h_.Path(QStringLiteral("missing.mdb"));
    const QString out = h_.Path(QStringLiteral("out.txt"));
    const QString period[] = {QStringLiteral("--export"), QStringLiteral("2026-02-01"),
                              QStringLiteral("2026-02-28")};
    struct Case {
        QStringList arguments;
        int code;
        QString told;
    };
    // The suggestions put the closest name first: shde lists Shed ahead of Garden, Gard lists
    // Garden ahead of Shed. Bad dates, a reversed period, a missing value and mixed or extra
    // arguments are each refused as bad usage. A file that can't be opened is refused instead.
    const Case cases[] = {
        {{QStringLiteral("--log-in"), QStringLiteral("shde")},
         ExitCode::BadUsage,
         QStringLiteral("horolan: There is no project \"shde\". The projects, the closest first:\n  Shed\n  "
                        "Garden\n")},
        {{period[0], period[1], period[2], QStringLiteral("--project"), QStringLiteral("Gard"),
          QStringLiteral("--out"), out},
         ExitCode::BadUsage,
         QStringLiteral(
             "horolan: There is no project \"Gard\". The projects, the closest first:\n  Garden\n  "
             "Shed\n")},
        {{period[0], QStringLiteral("2026-02-30"), period[2]},
         ExitCode::BadUsage,
         QStringLiteral("horolan: \"2026-02-30\" is no date; write dates as 2025-06-30.\n")},
        {{period[0], QStringLiteral("1/2/2026"), period[2]},
         ExitCode::BadUsage,
         QStringLiteral("horolan: \"1/2/2026\" is no date")},
        {{period[0], period[2], period[1], QStringLiteral("--out"), out},
         ExitCode::BadUsage,
         QStringLiteral("horolan: The period ends (2026-02-01) before it starts (2026-02-28).\n")},
        {{period[0], period[1]}, ExitCode::BadUsage, QStringLiteral("--export takes two dates")},
        {{period[0], period[1], period[2], QStringLiteral("--project")},
         ExitCode::BadUsage,
         QStringLiteral("Missing value after '--project'")},
        {{QStringLiteral("--status"), QStringLiteral("--database"), notes},
         ExitCode::Refused,
         QStringLiteral("horolan: Can't open %1\nThe file is not a Horolan database.\n").arg(notes)},
        {{QStringLiteral("--log-in"), QStringLiteral("Shed"), QStringLiteral("--database"), missing},
         ExitCode::Refused,
         QStringLiteral("horolan: Can't open %1\n").arg(missing)},
        {{QStringLiteral("--log-out"), QStringLiteral("--out"), out},
         ExitCode::BadUsage,
         QStringLiteral("--out goes with --export.")},
        {{QStringLiteral("--log-in"), QStringLiteral("--toggle")},
         ExitCode::BadUsage,
         QStringLiteral("Give one command at a time, not --log-in and --toggle.")},
        {{QStringLiteral("--log-in"), QStringLiteral("Shed"), QStringLiteral("Garden")},
         ExitCode::BadUsage,
         QStringLiteral("--log-in takes one project")},
    };
    // Taken once, because no case may change the file.
    const QByteArray before = ReadFileBytes(db_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.code, c.code);
        // Matched with contains, so the text may go on after the expected part.
        EXPECT_TRUE(outcome.err.contains(c.told)) << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, QString());
        EXPECT_EQ(ReadFileBytes(db_), before);
        // No case creates the output file or the missing database.
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_FALSE(QFile::exists(missing));
        // No case writes the Logging setting, so it still reads as absent.
        EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("<absent>"));
    }
    // No database named, none remembered.
    h_.Settings.Write(S::StartUp, S::CurrentDatabase, AppState::NoCurrentDatabase);
    const Outcome none = Run({QStringLiteral("--status")});
    // With nothing named and nothing remembered, the command is refused as bad usage.
    EXPECT_EQ(none.code, ExitCode::BadUsage);
    EXPECT_TRUE(none.err.contains(QStringLiteral("No database is named"))) << none.err.toStdString();
}
