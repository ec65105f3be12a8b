/*
 * Checks the path from records to the file. PlanImport compares records read from an import file
 * with the database and marks each session, project and client new, present or refused, and
 * ApplyImport then writes the plan. Each test builds a fresh database in its own temporary folder
 * through FixtureBuilder, and Rows or One read the tables back so results are compared as text.
 * The tests also show that a repeated import adds nothing, that a failed apply leaves every row
 * and counter unchanged, and that an applied import is undone as one journal step.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include "FixtureBuilder.h"
#include "ImportFixtures.h"
#include "TempFolder.h"
#include "db/Catalogue.h"
#include "db/Schema.h"
#include "db/StoreError.h"
#include "db/UndoJournal.h"
#include "exchange/ImportPlan.h"
#include "exchange/ImportReader.h"

namespace {

// Times in these tests are fixed ISO texts. The parsed value is dereferenced unchecked, so each
// text given here must be one FromIso accepts.
DateTime At(const char* iso) {
    return *DateTime::FromIso(QString::fromUtf8(iso));
}

// Every row of the file as text, with the tables' counters, so that "exactly as it was" is checked
// row by row.
QStringList Rows(Database& db) {
    QStringList rows;
    // The queries run in a fixed order (clients, projects, sessions, then the sqlite_sequence
    // counters), and each orders by its key, so two snapshots compare equal only when rows and
    // counters are the same. ifnull turns a missing project, log-off or memo into empty text,
    // because in SQLite concatenating a null makes the whole row null.
    for (const char* sql :
         {"SELECT ClientNo || '|' || Client FROM Clients ORDER BY ClientNo",
          "SELECT ProjectNo || '|' || ifnull(ProjClient, '') || '|' || ProjTitle FROM "
          "Projects ORDER BY ProjectNo",
          "SELECT SessionNo || '|' || ifnull(SessProj, '') || '|' || DateOn || '|' || "
          "ifnull(DateOff, '') || '|' || "
          "ifnull(Memo, '') FROM Sessions ORDER BY SessionNo",
          "SELECT name || '|' || seq FROM sqlite_sequence WHERE name IN ('Clients', 'Projects', "
          "'Sessions') ORDER BY name"}) {
        Statement st = db.SharedConnection()->Prepare(std::string(sql));
        while (st.Step()) {
            rows << st.Text(0);
        }
    }
    return rows;
}

// Text of the first column of the first row, or a null QString when the query gives no row.
QString One(Database& db, const char* sql) {
    Statement st = db.SharedConnection()->Prepare(std::string(sql));
    return st.Step() ? st.Text(0) : QString();
}

// Builds a record as a reader would hand it over. A null start or end leaves that time unset, and
// the record counts as running only when it has a start and no end: Record(6, ..., "2024-01-10
// 12:00:00", nullptr) is running, while Record(4, ..., nullptr, "2024-01-10 10:00:00") is not.
ImportRecord Record(int line, const char* client, const char* project, const char* on, const char* off,
                    const char* description = "") {
    ImportRecord r;
    r.Line = line;
    r.Client = QString::fromUtf8(client);
    r.Project = QString::fromUtf8(project);
    r.Description = QString::fromUtf8(description);
    if (on) {
        r.On = At(on);
    }
    if (off) {
        r.Off = At(off);
    }
    r.Running = on && !off;
    return r;
}

}  // namespace

// Runs over every fixture format. The first plan against an empty database must add all finished
// sessions, and a second plan of the same records must find them all present, along with every
// project.
TEST(ImportPlan, ImportingAFileTwiceAddsNothingTheSecondTime) {
    for (const ImportFixture& fixture : ImportFixtures()) {
        SCOPED_TRACE(fixture.name);
        TempFolder folder;
        FixtureBuilder builder(folder.File(QStringLiteral("work.mdb")));
        Database& db = builder.Db();
        const ReadOutcome read = ReadImportFile(fixture.bytes, fixture.options);
        ASSERT_FALSE(read.Refused);

        const ImportPlan first = PlanImport(db, read.Records);
        // Running records are left out of the count because the planner refuses a session that is
        // still running.
        const int finished = static_cast<int>(std::count_if(
            read.Records.cbegin(), read.Records.cend(), [](const ImportRecord& r) { return !r.Running; }));
        EXPECT_EQ(first.SessionsWith(ImportPlan::Fate::New), finished);
        const ImportDone done = ApplyImport(db, first);
        EXPECT_EQ(done.Sessions, finished);
        const QStringList afterFirst = Rows(db);

        // Planned against the database as the first apply left it, with the same records.
        const ImportPlan second = PlanImport(db, read.Records);
        EXPECT_EQ(second.SessionsWith(ImportPlan::Fate::New), 0);
        EXPECT_EQ(second.SessionsWith(ImportPlan::Fate::Present), finished);
        for (const ImportPlan::Project& project : second.Projects) {
            EXPECT_EQ(project.State, ImportPlan::Fate::Present) << project.Title.toStdString();
        }
        const ImportDone again = ApplyImport(db, second);
        EXPECT_EQ(again.Clients + again.Projects + again.Sessions, 0);
        // Rows include the counters, so this also shows that no row was inserted and then taken
        // back.
        EXPECT_EQ(Rows(db), afterFirst);
    }
}

// The database holds one session of Website at 2024-01-08 09:00 and one of Garden at 2024-01-09
// 09:00, both under Acme. Each case below is planned against them and against the cases before it
// in the same file.
TEST(ImportPlan, EachEntryIsNewPresentOrRefusedWithItsReason) {
    TempFolder folder;
    FixtureBuilder builder(folder.File(QStringLiteral("work.mdb")));
    Database& db = builder.Db();
    const qint64 acme = builder.AddClient(QStringLiteral("Acme"));
    const qint64 website = builder.AddProject(QStringLiteral("Website"), acme);
    const qint64 other = builder.AddProject(QStringLiteral("Garden"), acme);
    builder.AddSession(website, At("2024-01-08 09:00:00"), At("2024-01-08 10:00:00"));
    builder.AddSession(other, At("2024-01-09 09:00:00"), At("2024-01-09 10:00:00"));
    // 51 characters, one over the limit of 50 that the reasons name.
    const QString longName(51, u'x');
    const QByteArray longBytes = longName.toUtf8();

    // The reason is matched as a substring, and the empty one matches any reason. That is why the
    // loop also checks that only refused sessions carry a reason.
    struct Case {
        ImportRecord record;
        ImportPlan::Fate fate;
        const char* reason;  // a part of it
    };
    const Case cases[] = {
        {Record(2, "ACME", " website ", "2024-01-08 09:00:00", "2024-01-08 10:00:00"),
         ImportPlan::Fate::Present, ""},
        {Record(3, "Acme", "Website", "2024-01-09 09:00:00", "2024-01-09 10:00:00"),
         ImportPlan::Fate::Refused, "already starts in that second (2024-01-09 09:00:00)"},
        {Record(4, "Acme", "Website", nullptr, "2024-01-10 10:00:00"), ImportPlan::Fate::Refused, "no start"},
        {Record(5, "Acme", "Website", "2024-01-10 11:00:00", "2024-01-10 10:00:00"),
         ImportPlan::Fate::Refused, "ends before it starts"},
        {Record(6, "Acme", "Website", "2024-01-10 12:00:00", nullptr), ImportPlan::Fate::Refused,
         "still running"},
        {Record(7, "", longBytes.constData(), "2024-01-10 13:00:00", "2024-01-10 14:00:00"),
         ImportPlan::Fate::Refused, "project's name is longer than 50"},
        {Record(8, longBytes.constData(), "Shop", "2024-01-10 13:00:00", "2024-01-10 14:00:00"),
         ImportPlan::Fate::Refused, "client's name is longer than 50"},
        {Record(9, "Bluepath", "Shop", "2024-01-11 09:00:00", "2024-01-11 10:00:00"), ImportPlan::Fate::New,
         ""},
        {Record(10, "bluepath", "SHOP", "2024-01-11 09:00:00", "2024-01-11 10:00:00"),
         ImportPlan::Fate::Present, ""},
        {Record(11, "Bluepath", "Shop", "2024-01-11 09:00:00", "2024-01-11 10:00:00"),
         ImportPlan::Fate::Present, ""},
        {Record(12, "Acme", "Website", "2024-01-11 09:00:00", "2024-01-11 10:00:00"),
         ImportPlan::Fate::Refused, "on line 9 starts in the same second"},
        {Record(13, "", "", "2024-01-12 09:00:00", "2024-01-12 09:00:00"), ImportPlan::Fate::New, ""},
    };
    std::vector<ImportRecord> records;
    for (const Case& c : cases) {
        records.push_back(c.record);
    }
    const ImportPlan plan = PlanImport(db, records);
    // One planned session per record, in the file's order, refused ones included.
    ASSERT_EQ(plan.Sessions.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].record.Line);
        EXPECT_EQ(plan.Sessions[i].Line, cases[i].record.Line);
        EXPECT_EQ(plan.Sessions[i].State, cases[i].fate);
        EXPECT_TRUE(plan.Sessions[i].Reason.contains(QString::fromUtf8(cases[i].reason)))
            << plan.Sessions[i].Reason.toStdString();
        EXPECT_EQ(plan.Sessions[i].Reason.isEmpty(), cases[i].fate != ImportPlan::Fate::Refused);
    }

    // Names as the database spells them; the new ones as the file first spells them.
    ASSERT_EQ(plan.Projects.size(), 3u);
    EXPECT_EQ(plan.Projects[0].Title, QStringLiteral("Website"));
    EXPECT_EQ(plan.Projects[0].State, ImportPlan::Fate::Present);
    EXPECT_EQ(plan.Projects[1].Title, QStringLiteral("Shop"));
    EXPECT_EQ(plan.Projects[1].Client, QStringLiteral("Bluepath"));
    EXPECT_EQ(plan.Projects[1].State, ImportPlan::Fate::New);
    EXPECT_EQ(plan.Projects[2].Title, kNoProjectAllocated);
    ASSERT_EQ(plan.Clients.size(), 2u);
    EXPECT_EQ(plan.Clients[0].Name, QStringLiteral("Bluepath"));
    EXPECT_EQ(plan.Clients[1].Name, kNoClient);
    // The session carries the database's spelling, not the file's " website ".
    EXPECT_EQ(plan.Sessions[0].Project, QStringLiteral("Website"));
}

// The file puts Website under Bluepath, but the database holds it under Acme. The project stays
// there, so no project needs Bluepath, it is not planned as a client, and applying adds no client
// row.
TEST(ImportPlan, AProjectTheDatabaseHoldsUnderAnotherClientStaysThere) {
    TempFolder folder;
    FixtureBuilder builder(folder.File(QStringLiteral("work.mdb")));
    Database& db = builder.Db();
    builder.AddProject(QStringLiteral("Website"), builder.AddClient(QStringLiteral("Acme")));
    const ImportPlan plan =
        PlanImport(db, {Record(2, "Bluepath", "Website", "2024-01-08 09:00:00", "2024-01-08 10:00:00")});
    ASSERT_EQ(plan.Projects.size(), 1u);
    EXPECT_EQ(plan.Projects[0].StaysUnder, QStringLiteral("Acme"));
    EXPECT_TRUE(plan.Clients.empty());
    ApplyImport(db, plan);
    EXPECT_EQ(One(db, "SELECT count(*) FROM Clients"), QStringLiteral("1"));
}

TEST(ImportPlan, ApplyingPutsProjectsUnderTheirClientsAndKeepsEmptyDescriptionsAsOneBlank) {
    TempFolder folder;
    FixtureBuilder builder(folder.File(QStringLiteral("work.mdb")));
    Database& db = builder.Db();
    const ImportPlan plan = PlanImport(
        db, {Record(2, " Bluepath ", "Shop", "2024-01-08 09:00:00", "2024-01-08 10:00:00", "Cart"),
             Record(3, "", "Admin", "2024-01-08 11:00:00", "2024-01-08 11:30:00"),
             Record(4, "Bluepath", "", "2024-01-08 12:00:00", "2024-01-08 12:30:00", "Lunch\nand a walk")});
    const ImportDone done = ApplyImport(db, plan);
    EXPECT_EQ(done.Clients, 2);   // Bluepath, No Client
    EXPECT_EQ(done.Projects, 3);  // Shop, Admin, No Project Allocated
    EXPECT_EQ(done.Sessions, 3);
    EXPECT_EQ(Rows(db), (QStringList{
                            "1|Bluepath",
                            "2|No Client",
                            "1|1|Shop",
                            "2|2|Admin",
                            "3|2|No Project Allocated",
                            "1|1|2024-01-08 09:00:00|2024-01-08 10:00:00|Cart",
                            "2|2|2024-01-08 11:00:00|2024-01-08 11:30:00| ",
                            "3|3|2024-01-08 12:00:00|2024-01-08 12:30:00|Lunch\nand a walk",
                            "Clients|2",
                            "Projects|3",
                            "Sessions|3",
                        }));
}

TEST(ImportPlan, AFailedApplyLeavesTheFileExactlyAsItWas) {
    struct Case {
        const char* name;
        const char* trigger;
    };
    const Case cases[] = {
        {"the last session",
         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON Sessions WHEN NEW.DateOn = "
         "'2024-01-08 12:00:00' BEGIN SELECT RAISE(ABORT, 'full'); END"},
        {"a project",
         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON Projects WHEN NEW.ProjTitle = 'Admin' "
         "BEGIN SELECT RAISE(ABORT, 'full'); END"},
        {"a session taken since the plan", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FixtureBuilder builder(folder.File(QStringLiteral("work.mdb")));
        Database& db = builder.Db();
        const qint64 garden =
            builder.AddProject(QStringLiteral("Garden"), builder.AddClient(QStringLiteral("Acme")));
        builder.AddSession(garden, At("2024-01-07 09:00:00"), At("2024-01-07 10:00:00"));
        const ImportPlan plan = PlanImport(
            db, {Record(2, "Bluepath", "Shop", "2024-01-08 09:00:00", "2024-01-08 10:00:00", "Cart"),
                 Record(3, "", "Admin", "2024-01-08 11:00:00", "2024-01-08 11:30:00"),
                 Record(4, "Acme", "Garden", "2024-01-08 12:00:00", "2024-01-08 12:30:00")});
        // All three sessions are new when planned, so each failure comes only from what is
        // arranged afterwards.
        ASSERT_EQ(plan.SessionsWith(ImportPlan::Fate::New), 3);
        if (c.trigger) {
            // A TEMP trigger lives in this connection only and is not written into the file.
            db.SharedConnection()->Exec(c.trigger);
        } else {
            builder.AddSession(garden, At("2024-01-08 11:00:00"), At("2024-01-08 11:10:00"));
        }
        // Taken after the trigger or the extra session, so only ApplyImport's own effect is
        // compared.
        const QStringList before = Rows(db);
        EXPECT_THROW(ApplyImport(db, plan), StoreError);
        EXPECT_EQ(Rows(db), before);
    }
}

// An import is one step of the undo journal: taken back whole, the three tables hold what they held
// (their counters go on: numbers are never used twice).
TEST(ImportPlan, AnImportIsTakenBackAsOneStep) {
    TempFolder folder;
    FixtureBuilder builder(folder.File(QStringLiteral("work.mdb")));
    Database& db = builder.Db();
    builder.AddProject(QStringLiteral("Website"), builder.AddClient(QStringLiteral("Acme")));
    // Snapshot without the sqlite_sequence counters, which undo does not set back.
    const auto records = [&] {
        QStringList rows = Rows(db);
        rows.removeIf([](const QString& row) {
            return row.startsWith(QLatin1String("Clients|")) || row.startsWith(QLatin1String("Projects|")) ||
                   row.startsWith(QLatin1String("Sessions|"));
        });
        return rows;
    };
    const QStringList before = records();
    ApplyImport(db,
                PlanImport(db, {Record(2, "Bluepath", "Shop", "2024-01-08 09:00:00", "2024-01-08 10:00:00"),
                                Record(3, "Acme", "Website", "2024-01-09 09:00:00", "2024-01-09 10:00:00")}));
    // Makes sure the import changed the tables, so the comparison after undo shows something.
    ASSERT_NE(records(), before);
    Connection& conn = *db.SharedConnection();
    ASSERT_TRUE(UndoJournal::NextUndo(conn));
    // The caption counts the two imported sessions.
    EXPECT_EQ(UndoJournal::NextUndo(conn)->Caption, QStringLiteral("Import of 2 sessions"));
    UndoJournal::Undo(conn);
    EXPECT_EQ(records(), before);
    // The fixture's own inserts left no journal step, so once the import is taken back nothing
    // remains to undo.
    EXPECT_FALSE(UndoJournal::NextUndo(conn));
}
