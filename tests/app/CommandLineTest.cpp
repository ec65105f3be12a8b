/*
 * Tests RunCommandLine acting on its own when no program holds the lock: importing into a real
 * database file, refusing bad input with its exit code, refusing the import while the lock is
 * held, and printing help. Each Run gets a fresh MemorySettingsStore. It names remembered_ as the
 * current database when remembered_ is not empty, which is how a database last opened reaches a
 * command with no --database. Sessions reopens the database and counts rows in Sessions to show
 * what an import wrote. SetUp gives each test its own standard database and Toggl file in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "MainWindowHarness.h"
#include "MemorySettingsStore.h"
#include "QStringPrinter.h"
#include "TempFolder.h"
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "db/Workspace.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

const char kToggl[] =
    "Client,Project,Description,Start date,Start time,End date,End time,Duration\n"
    "Acme,Website,Layout,2024-01-08,09:00:00,2024-01-08,10:30:00,01:30:00\n"
    "Acme,Website,Backwards,2024-01-08,12:00:00,2024-01-08,11:00:00,00:00:00\n"
    "Acme,Shed,Roof,2024-01-09,08:00:00,2024-01-09,09:00:00,01:00:00\n";  // Shed is Bloggs's

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

class CommandLine : public ::testing::Test {
  protected:
    // Each test starts from a newly made standard database, so the counts in the expected plan
    // hold.
    void SetUp() override {
        db_ = folder_.File(QStringLiteral("work.mdb"));
        MakeStandardDatabase(db_);
        file_ = folder_.File(QStringLiteral("toggl.csv"));
        WriteFileBytes(file_, kToggl);
    }

    Outcome Run(QStringList arguments) {
        arguments.prepend(QStringLiteral("horolan"));
        Outcome outcome;
        QTextStream out(&outcome.out);
        QTextStream err(&outcome.err);
        // Captured by value, so the settings factory carries its own copy of the path whenever
        // RunCommandLine calls it.
        const QString remembered = remembered_;
        outcome.code =
            RunCommandLine(arguments, {[remembered] {
                                           auto settings = std::make_unique<MemorySettingsStore>();
                                           if (!remembered.isEmpty()) {
                                               settings->Write(S::StartUp, S::CurrentDatabase, remembered);
                                           }
                                           return settings;
                                       },
                                       folder_.File(QStringLiteral("horolan.lock")), out, err});
        out.flush();
        err.flush();
        return outcome;
    }

    // Opens the database anew for each count and gives -1 if the query returns no row.
    qint64 Sessions() {
        auto db = Workspace::OpenDatabase(db_);
        Statement st = db->SharedConnection()->Prepare(QStringLiteral("SELECT count(*) FROM Sessions"));
        return st.Step() ? st.Long(0) : -1;
    }

    TempFolder folder_;
    QString db_;
    QString file_;
    QString remembered_;
};

}  // namespace

TEST_F(CommandLine, ImportPrintsThePlanWritesItAndASecondImportAddsNothing) {
    // The first import names no --database, so it uses the one the settings remember.
    remembered_ = db_;  // the database Horolan last opened
    const qint64 before = Sessions();
    const Outcome first = Run({QStringLiteral("--import"), file_});
    EXPECT_EQ(first.code, ExitCode::Done) << first.err.toStdString();
    // Worked through kToggl: client Acme already exists (0 new, 1 already). Website is new and
    // Shed exists (1 and 1). Layout and Roof are new while Backwards is refused (2 new, 1
    // refused), so 2 sessions are written.
    EXPECT_EQ(first.out, QStringLiteral("%1: Toggl Track file, into %2\n"
                                        "Clients: 0 new, 1 already in the database.\n"
                                        "Projects: 1 new, 1 already in the database.\n"
                                        "Sessions: 2 new, 0 already in the database, 1 refused.\n"
                                        "The project \"Shed\" stays under its client \"Bloggs\".\n"
                                        "Refused: Line 3: It ends before it starts.\n"
                                        "Imported 2 sessions, 1 projects and 0 clients.\n")
                             .arg(file_, db_))
        << first.out.toStdString();
    EXPECT_EQ(Sessions(), before + 2);
    // The second import names the database outright. Both sessions count as already in, so the row
    // count stays at before + 2.
    const Outcome again = Run({QStringLiteral("--import"), file_, QStringLiteral("--database"), db_});
    EXPECT_EQ(again.code, ExitCode::Done);
    EXPECT_TRUE(again.out.contains(QStringLiteral("Sessions: 0 new, 2 already in the database, 1 refused.")));
    EXPECT_EQ(Sessions(), before + 2);
}

// Whatever is wrong, nothing is written: the database file stays byte for byte as it was.
TEST_F(CommandLine, BadInputIsToldWithItsExitCodeAndWritesNothing) {
    const QString notes = folder_.File(QStringLiteral("notes.txt"));
    WriteFileBytes(notes, "no columns here\n");
    const QString missing = folder_.File(QStringLiteral("missing.mdb"));
    struct Case {
        QStringList arguments;
        int code;
        QString told;
    };
    // Cases include a dry run that reports success but writes nothing, a file whose first line
    // names no known column, a missing file, and a missing database. There are also options with
    // bad values, an option missing its value, an unknown option, and a database with no command.
    const Case cases[] = {
        {{QStringLiteral("--import"), file_, QStringLiteral("--database"), db_, QStringLiteral("--dry-run")},
         ExitCode::Done,
         QStringLiteral("Nothing was written (--dry-run).")},
        {{QStringLiteral("--import"), notes, QStringLiteral("--database"), db_},
         ExitCode::Refused,
         QStringLiteral("cannot be imported. Line 1 names none of the columns")},
        {{QStringLiteral("--import"), folder_.File(QStringLiteral("none.csv")), QStringLiteral("--database"),
          db_},
         ExitCode::Refused,
         QStringLiteral("cannot be imported. The file does not exist.")},
        {{QStringLiteral("--import"), file_, QStringLiteral("--database"), missing},
         ExitCode::Refused,
         QStringLiteral("Can't open %1").arg(missing)},
        {{QStringLiteral("--import"), file_}, ExitCode::BadUsage, QStringLiteral("No database is named")},
        {{QStringLiteral("--import"), file_, QStringLiteral("--database"), db_, QStringLiteral("--format"),
          QStringLiteral("excel")},
         ExitCode::BadUsage,
         QStringLiteral("--format takes one of: timewarrior, toggl")},
        {{QStringLiteral("--import"), file_, QStringLiteral("--database"), db_, QStringLiteral("--time-zone"),
          QStringLiteral("Mars/Olympus")},
         ExitCode::BadUsage,
         QStringLiteral("\"Mars/Olympus\" is no time zone")},
        {{QStringLiteral("--import"), file_, QStringLiteral("--database"), db_,
          QStringLiteral("--project-tag"), QStringLiteral("first")},
         ExitCode::BadUsage,
         QStringLiteral("--project-tag takes a number")},
        {{QStringLiteral("--import")}, ExitCode::BadUsage, QStringLiteral("Missing value after '--import'")},
        {{QStringLiteral("--frobnicate")}, ExitCode::BadUsage, QStringLiteral("Unknown option 'frobnicate'")},
        {{QStringLiteral("--database"), db_}, ExitCode::BadUsage, QStringLiteral("Name a command")},
    };
    // Taken once; every case must leave the database identical to it.
    const QByteArray before = ReadFileBytes(db_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_TRUE((outcome.out + outcome.err).contains(c.told))
            << outcome.out.toStdString() << outcome.err.toStdString();
        EXPECT_EQ(ReadFileBytes(db_), before);
        // Naming a database that does not exist must not create it.
        EXPECT_FALSE(QFile::exists(missing));
    }

    // The settings of a Horolan that has no database open name none either (not a file of that name).
    remembered_ = QStringLiteral("No current database");
    const Outcome none = Run({QStringLiteral("--import"), file_});
    EXPECT_EQ(none.code, ExitCode::BadUsage);
    EXPECT_TRUE(none.err.contains(QStringLiteral("No database is named"))) << none.err.toStdString();
}

TEST_F(CommandLine, WhileHorolanRunsTheImportIsRefusedAndTheFileLeftToIt) {
    // Holding the lock makes the command line treat the program as running, so the import is
    // refused and the database is left unchanged.
    SingleInstance running(folder_.File(QStringLiteral("horolan.lock")));
    ASSERT_TRUE(running.TryAcquire());
    const QByteArray before = ReadFileBytes(db_);
    const Outcome outcome = Run({QStringLiteral("--import"), file_, QStringLiteral("--database"), db_});
    EXPECT_EQ(outcome.code, ExitCode::Running);
    EXPECT_EQ(outcome.err,
              QStringLiteral("horolan: Horolan is running and holds the database. Import with File > "
                             "Import... in its window, or close Horolan first.\n"));
    EXPECT_EQ(ReadFileBytes(db_), before);
}

TEST_F(CommandLine, HelpNamesEveryOptionAndTheExitCodes) {
    const Outcome outcome = Run({QStringLiteral("--help")});
    EXPECT_EQ(outcome.code, ExitCode::Done);
    // Each part is checked as a substring, so the order and the wording around the parts may
    // change freely.
    const char* const parts[] = {
        "--import FILE",   "--format NAME",     "--time-zone ZONE",
        "--project-tag N", "--client-tag N",    "--dry-run",
        "--database PATH", "--version",         "--log-in [PROJECT]",
        "--log-out",       "--toggle",          "--status",
        "logging: yes",    "project: ",         "since: its log-on, as 2026-12-14T09:05:00",
        "elapsed: ",       "--export FROM TO",  "--project NAME",
        "--out FILE",      "Exit codes: 0 done"};
    for (const char* part : parts) {
        EXPECT_TRUE(outcome.out.contains(QLatin1String(part))) << part;
    }
}
