/*
 * Tests the undo journal, which records each user-level change as a step in the UndoSteps and
 * UndoRows tables of the same database file. Each test seeds a file through FixtureBuilder, makes
 * changes through Catalogue or SessionLog, and then drives UndoJournal::NextUndo, NextRedo, Undo,
 * Redo and Trim on the database's shared connection. Rows prints every stored value with its
 * SQLite type and hex bytes, so an undo or redo must restore rows exactly, not just to equal
 * values. Other tests pin down what makes no step (fixture inserts, typing, log-off at exit,
 * changes that change nothing) and which undos are refused. They also cover how the journal
 * behaves in older, foreign, compacted and failing files.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Catalogue.h"
#include "db/DatabaseFiles.h"
#include "db/Schema.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/UndoJournal.h"
#include "db/UndoStep.h"
#include "db/Workspace.h"

namespace {

// Month and year are fixed; tests vary only the day and time, so session times and Trim's
// reference time share one calendar.
DateTime At(int day, int hour, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, 3, day, hour, minute, second);
}

// Every row of the three tables, each value with its type and its bytes.
QStringList Rows(Database& db) {
    // One line per row: the table letter and row number, then two text columns. typeof names
    // integer, real, text, blob or null, and hex gives the bytes, so a value restored with the
    // right text but the wrong storage class still differs.
    QStringList rows;
    for (const char* sql : {
             "SELECT 'C', ClientNo, typeof(Client), hex(Client) FROM Clients ORDER BY ClientNo",
             "SELECT 'P', ProjectNo, typeof(ProjClient) || ':' || quote(ProjClient), typeof(ProjTitle) || "
             "':' || "
             "hex(ProjTitle) FROM Projects ORDER BY ProjectNo",
             "SELECT 'S', SessionNo, quote(SessProj) || ' ' || typeof(DateOn) || ':' || hex(DateOn) || ' ' "
             "|| "
             "typeof(DateOff) || ':' || hex(DateOff), typeof(Memo) || ':' || hex(Memo) FROM Sessions "
             "ORDER BY SessionNo",
         }) {
        Statement st = db.SharedConnection()->Prepare(std::string(sql));
        while (st.Step()) {
            rows << st.Text(0) + st.Text(1) + u' ' + st.Text(2) + u' ' + st.Text(3);
        }
    }
    return rows;
}

// Returns the first column of the first row, or -1 when the query yields no row at all.
qint64 Number(Database& db, const char* sql) {
    Statement st = db.SharedConnection()->Prepare(std::string(sql));
    return st.Step() ? st.Long(0) : -1;
}

// UndoJournal works on a Connection, so the tests reach it through the Database's shared one.
Connection& Conn(Database& db) {
    return *db.SharedConnection();
}

// A small file with the kinds of value a user's file holds: names beyond ASCII, a description with
// blanks at its ends, a session still running, a project without a client row.
struct Seeded {
    // Row numbers returned by the fixture; Seed fills them and they are zero before that.
    qint64 acme = 0, beta = 0;
    qint64 shop = 0, site = 0, lone = 0;
    qint64 first = 0, second = 0, third = 0, running = 0;
};

// The case captions depend on this layout: Acme owns shop and lone, so deleting Acme moves two
// projects; shop holds the first and second sessions; site holds third and the running session.
Seeded Seed(FixtureBuilder& f) {
    Seeded s;
    s.acme = f.AddClient(QStringLiteral("Acme Straße"));
    s.beta = f.AddClient(QStringLiteral("Beta"));
    s.shop = f.AddProject(QStringLiteral("Shop relaunch"), s.acme);
    s.site = f.AddProject(QStringLiteral("Site ☂"), s.beta);
    s.lone = f.AddProject(QStringLiteral("Lone"), s.acme);
    s.first = f.AddSession(s.shop, At(2, 9), At(2, 11, 30, 15), QStringLiteral("  wireframes, ümlaut  "));
    s.second = f.AddSession(s.shop, At(3, 9), At(3, 10));
    s.third = f.AddSession(s.site, At(4, 13, 0, 1), At(4, 17, 59, 59), QStringLiteral("review"));
    s.running = f.AddSession(s.site, At(5, 8));
    return s;
}

// One row of the table-driven test: a trace name, the UndoKind and caption expected of the step,
// and the change to make on a freshly seeded file. An empty caption means the caption is not
// checked.
struct StepCase {
    const char* name;
    QString kind;
    QString caption;
    std::function<void(Database&, const Seeded&)> change;
};

// The running session's row made current in the program's sessions recordset, as the main window
// keeps it.
std::unique_ptr<TableRecordset> AtSession(Database& db, qint64 sessionNo) {
    auto sessions = OpenSessionsTable(db);
    // The recordset is returned positioned on sessionNo, and the SessionLog built on it by the
    // cases acts from there.
    sessions->Seek(sessionNo);
    return sessions;
}

// Built once; each case is applied to its own freshly seeded file, so a case never sees another's
// changes.
const std::vector<StepCase>& Cases() {
    // The Add Client caption expects the typed name without its outer blanks, and the first Delete
    // Project caption counts shop's two sessions.
    static const std::vector<StepCase> cases = {
        {"add client", UndoKind::AddClient, QStringLiteral("Add Client \"Gamma ✓\""),
         [](Database& db, const Seeded&) { Catalogue::AddClient(db, QStringLiteral("  Gamma ✓ ")); }},
        {"add project, making No Client", UndoKind::AddProject, QStringLiteral("Add Project \"New\""),
         [](Database& db, const Seeded&) { Catalogue::AddProject(db, QStringLiteral("New")); }},
        {"rename client", UndoKind::RenameClient, QStringLiteral("Rename Client \"Beta\" to \"beta GmbH\""),
         [](Database& db, const Seeded& s) {
             Catalogue::RenameClient(db, s.beta, QStringLiteral("beta GmbH"));
         }},
        {"rename project", UndoKind::RenameProject,
         QStringLiteral("Rename Project \"Shop relaunch\" to \"Shop\""),
         [](Database& db, const Seeded& s) { Catalogue::RenameProject(db, s.shop, QStringLiteral("Shop")); }},
        {"move project", UndoKind::MoveProject, QStringLiteral("Move Project \"Lone\" to Client \"Beta\""),
         [](Database& db, const Seeded& s) { Catalogue::MoveProjectToClient(db, s.lone, s.beta); }},
        {"delete client, its projects to a new No Client", UndoKind::DeleteClient,
         QStringLiteral("Delete Client \"Acme Straße\""),
         [](Database& db, const Seeded& s) { Catalogue::DeleteClient(db, s.acme); }},
        {"delete project and its sessions", UndoKind::DeleteProject,
         QStringLiteral("Delete Project \"Shop relaunch\" and its 2 sessions"),
         [](Database& db, const Seeded& s) {
             Catalogue::DeleteProject(db, s.shop, Catalogue::SessionsOfDeleted::Delete);
         }},
        {"delete project, its sessions to new placeholders", UndoKind::DeleteProject,
         QStringLiteral("Delete Project \"Shop relaunch\""),
         [](Database& db, const Seeded& s) {
             // Unlike Delete, this keeps shop's sessions under new placeholders, and the expected
             // caption has no session count.
             Catalogue::DeleteProject(db, s.shop, Catalogue::SessionsOfDeleted::PassToNoProjectAllocated);
         }},
        {"correct session", UndoKind::CorrectSession, QString(),
         [](Database& db, const Seeded& s) {
             auto sessions = OpenSessionsTable(db);
             // One correction changes the project, both times and the memo of the first session;
             // the caption is left unchecked because it depends on the session.
             SessionLog(*sessions).Correct(s.first, s.site, At(2, 8, 59, 59), At(2, 12),
                                           QStringLiteral("redone"));
         }},
        {"delete session", UndoKind::DeleteSession, QString(),
         [](Database& db, const Seeded& s) {
             auto sessions = OpenSessionsTable(db);
             SessionLog(*sessions).Delete(s.third);
         }},
        {"log in", UndoKind::LogIn, QStringLiteral("Log In"),
         [](Database& db, const Seeded& s) {
             auto sessions = OpenSessionsTable(db);
             // Starts a session on lone later than every seeded one.
             SessionLog(*sessions).Start(At(6, 7, 1, 2), s.lone);
         }},
        {"log in again within the second", UndoKind::LogIn, QStringLiteral("Log In"),
         [](Database& db, const Seeded& s) { SessionLog(*AtSession(db, s.third)).GoOn(s.shop); }},
        {"log out", UndoKind::LogOut, QStringLiteral("Log Out"),
         [](Database& db, const Seeded& s) {
             // The memo keeps its trailing blank, and Rows compares its bytes after the undo and
             // the redo.
             SessionLog(*AtSession(db, s.running)).Finish(At(5, 12, 0, 7), QStringLiteral("done "), s.site);
         }},
        {"running session moved", UndoKind::MoveSession,
         QStringLiteral("Move Running Session to \"Shop relaunch\""),
         [](Database& db, const Seeded& s) { SessionLog(*AtSession(db, s.running)).MoveTo(s.shop); }},
    };
    return cases;
}

}  // namespace

// Each kind of step: done, undone, redone, undone and redone again after the file was closed and
// opened; each time every row of the three tables is as it was, to the byte and the type.
TEST(UndoJournal, EveryKindOfStepUndoesAndRedoesExactlyAcrossReopening) {
    // For each case, rows are recorded before and after the change. Undo and redo must reproduce
    // them, first on the same connection and then in two later opens of the file.
    for (const StepCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = folder.File(QStringLiteral("work.mdb"));
        QStringList before;
        QStringList after;
        {
            // Scoped so the fixture is gone before the file is opened again below.
            FixtureBuilder fixture(path);
            const Seeded s = Seed(fixture);
            Database& db = fixture.Db();
            EXPECT_FALSE(UndoJournal::NextUndo(Conn(db)));  // the fixture's rows are no steps
            before = Rows(db);
            c.change(db, s);
            after = Rows(db);
            // A change that altered nothing would let the undo and redo checks pass trivially.
            ASSERT_NE(before, after);
            const auto step = UndoJournal::NextUndo(Conn(db));
            ASSERT_TRUE(step);
            EXPECT_EQ(step->Kind, c.kind);
            if (!c.caption.isEmpty()) {
                EXPECT_EQ(step->Caption, c.caption);
            }
            // Undo reports the step it took back, which must be the one NextUndo offered.
            EXPECT_EQ(UndoJournal::Undo(Conn(db)).Step.StepNo, step->StepNo);
            EXPECT_EQ(Rows(db), before);
            // After the undo the step sits on the redo side: there is nothing left to undo, and
            // NextRedo offers the same step.
            EXPECT_FALSE(UndoJournal::NextUndo(Conn(db)));
            EXPECT_EQ(UndoJournal::NextRedo(Conn(db))->StepNo, step->StepNo);
            UndoJournal::Redo(Conn(db));
            EXPECT_EQ(Rows(db), after);
            // The file is left in its redone state for the reopen loop.
            fixture.Close();
        }
        // Trace: the first open undoes the redone step and must give before; the second open finds
        // that step on the redo side and must give after, so the journal's position survives
        // closing.
        for (const bool undo : {true, false}) {
            auto db = Workspace::OpenDatabase(path);
            if (undo) {
                UndoJournal::Undo(Conn(*db));
                EXPECT_EQ(Rows(*db), before);
            } else {
                UndoJournal::Redo(Conn(*db));
                EXPECT_EQ(Rows(*db), after);
            }
            db->Close();
        }
    }
}

TEST(UndoJournal, StepNamesTheSessionsByTheirLogOn) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    auto sessions = OpenSessionsTable(fixture.Db());
    // Deleting a session gives a caption naming its log-on time; the test checks only the fixed
    // prefix and that something follows it, leaving the time's format free.
    SessionLog(*sessions).Delete(s.third);
    const QString caption = UndoJournal::NextUndo(Conn(fixture.Db()))->Caption;
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Delete Session Logged On at "))) << caption.toStdString();
    EXPECT_NE(caption, QStringLiteral("Delete Session Logged On at "));
}

// A row changed since the step (here outside the program), or a name taken again meanwhile: the
// step is refused with the reason and nothing changes, the step stays to be taken back later.
TEST(UndoJournal, StepWhoseRowsChangedSinceIsRefusedWithTheReasonAndChangesNothing) {
    struct Case {
        const char* name;
        const char* meanwhile;  // SQL run after the step, outside any step
        const char* reason;
    };
    // The last case changes only the case of the name, which still counts as a change and refuses
    // the undo.
    const Case cases[] = {
        {"client renamed outside", "UPDATE Clients SET Client = 'Other' WHERE Client = 'Beta GmbH'",
         "The client \"Beta GmbH\" has been changed or deleted since."},
        {"client deleted outside", "DELETE FROM Clients WHERE Client = 'Beta GmbH'",
         "The client \"Beta GmbH\" has been changed or deleted since."},
        {"only the case changed", "UPDATE Clients SET Client = 'BETA GMBH' WHERE Client = 'Beta GmbH'",
         "The client \"Beta GmbH\" has been changed or deleted since."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
        const Seeded s = Seed(fixture);
        Database& db = fixture.Db();
        // The step to be undone: Beta renamed to Beta GmbH.
        Catalogue::RenameClient(db, s.beta, QStringLiteral("Beta GmbH"));
        Conn(db).Exec(c.meanwhile);
        // A refused undo must leave exactly these rows.
        const QStringList now = Rows(db);
        try {
            UndoJournal::Undo(Conn(db));
            ADD_FAILURE() << "undone";
        } catch (const StoreError& error) {
            // The message names the client as the step left it, not as it stands now.
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.reason));
        }
        EXPECT_EQ(Rows(db), now);
        // The refused step stays next to undo, and nothing has moved to the redo side.
        EXPECT_TRUE(UndoJournal::NextUndo(Conn(db)));
        EXPECT_FALSE(UndoJournal::NextRedo(Conn(db)));
    }
}

TEST(UndoJournal, UndoOfADeletionRefusedWhenItsNameWasTakenMeanwhile) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    Database& db = fixture.Db();
    Catalogue::DeleteClient(db, s.beta);
    // BETA clashes with the deleted Beta even though only the case differs, so restoring Beta is
    // refused.
    fixture.AddClient(QStringLiteral("BETA"));  // no step
    const QStringList now = Rows(db);
    try {
        UndoJournal::Undo(Conn(db));
        ADD_FAILURE() << "undone";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("There is already a client with this name."));
    }
    EXPECT_EQ(Rows(db), now);
}

TEST(UndoJournal, NewChangeClearsWhatCouldBeRedone) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    Database& db = fixture.Db();
    Catalogue::RenameProject(db, s.lone, QStringLiteral("Alone"));
    Catalogue::RenameClient(db, s.beta, QStringLiteral("Bee"));
    // Both steps are undone, leaving two to redo; the new AddClient then drops both, and only its
    // own step remains.
    UndoJournal::Undo(Conn(db));
    UndoJournal::Undo(Conn(db));
    ASSERT_TRUE(UndoJournal::NextRedo(Conn(db)));
    Catalogue::AddClient(db, QStringLiteral("Delta"));
    EXPECT_FALSE(UndoJournal::NextRedo(Conn(db)));
    EXPECT_EQ(Number(db, "SELECT count(*) FROM UndoSteps"), 1);
    // No UndoRows may be left behind for the dropped steps.
    EXPECT_EQ(Number(db, "SELECT count(*) FROM UndoRows WHERE StepNo NOT IN (SELECT StepNo FROM UndoSteps)"),
              0);
}

// Typing is no step; the description as typed goes with the session when its log-in is taken back,
// and comes back with it.
TEST(UndoJournal, DescriptionTypedIntoTheRunningSessionIsNoStepAndComesBackWithIt) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    Database& db = fixture.Db();
    auto sessions = OpenSessionsTable(db);
    SessionLog log(*sessions);
    // Start is the only step here; the counts and page count taken after it are the baseline.
    const qint64 session = log.Start(At(7, 9), s.shop);
    const qint64 steps = Number(db, "SELECT count(*) FROM UndoSteps");
    const qint64 rows = Number(db, "SELECT count(*) FROM UndoRows");
    const qint64 pages = Number(db, "PRAGMA page_count");
    // Three keystrokes' worth of Describe must add no step, no journal row and not even a database
    // page.
    for (const char* typed : {"f", "fi", "fix"}) {
        log.Describe(QString::fromUtf8(typed), Recordset::Sync::BeforeReturn);
    }
    EXPECT_EQ(Number(db, "SELECT count(*) FROM UndoSteps"), steps);
    EXPECT_EQ(Number(db, "SELECT count(*) FROM UndoRows"), rows);
    EXPECT_EQ(Number(db, "PRAGMA page_count"), pages);
    // Undoing the log-in reports the session it removed, and no running session with that start
    // remains.
    EXPECT_EQ(UndoJournal::Undo(Conn(db)).Sessions, std::vector<qint64>{session});
    EXPECT_EQ(
        Number(db, "SELECT count(*) FROM Sessions WHERE DateOff IS NULL AND DateOn = '2026-03-07 09:00:00'"),
        0);
    UndoJournal::Redo(Conn(db));
    Statement st = Conn(db).Prepare(std::string("SELECT Memo FROM Sessions WHERE SessionNo = ?1"));
    st.Bind(1, session);
    ASSERT_TRUE(st.Step());
    // Redo brings the session back with fix, the last text typed, rather than the memo it had at
    // Start.
    EXPECT_EQ(st.Text(0), QStringLiteral("fix"));
}

// Moving the running session and typing on: undoing the move keeps what was typed.
TEST(UndoJournal, UndoingAMoveOfTheRunningSessionKeepsWhatWasTypedSince) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    Database& db = fixture.Db();
    auto sessions = AtSession(db, s.running);
    SessionLog log(*sessions);
    // MoveTo is a step; the Describe after it is not.
    log.MoveTo(s.shop);
    log.Describe(QStringLiteral("typed later"), Recordset::Sync::BeforeReturn);
    UndoJournal::Undo(Conn(db));
    // The undo puts the session back on site, its project before the move, while the memo typed
    // after the move stays.
    EXPECT_EQ(Number(db, "SELECT SessProj FROM Sessions WHERE DateOff IS NULL"), s.site);
    Statement st = Conn(db).Prepare(std::string("SELECT Memo FROM Sessions WHERE DateOff IS NULL"));
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Text(0), QStringLiteral("typed later"));
}

// The log-off written at an exit while logging is no step: the next start resumes the session.
TEST(UndoJournal, LogOffWrittenAtExitIsNoStep) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    SessionLog(*AtSession(fixture.Db(), s.running))
        .Finish(At(5, 9), QStringLiteral("x"), std::nullopt, false);
    EXPECT_FALSE(UndoJournal::NextUndo(Conn(fixture.Db())));
}

TEST(UndoJournal, StepThatFailsLeavesNoStepAndNoChange) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    Database& db = fixture.Db();
    const QStringList before = Rows(db);
    // The new name is refused as clashing with the existing Acme Straße.
    EXPECT_THROW(Catalogue::RenameClient(db, s.beta, QStringLiteral("acme strasse")), StoreError);
    // Shop relaunch already exists; the No Client row this AddProject would have made is rolled
    // back along with it.
    EXPECT_THROW(Catalogue::AddProject(db, QStringLiteral("SHOP RELAUNCH")),
                 StoreError);  // No Client not kept
    // Both failures leave every row unchanged and no step behind, and Undo with nothing to undo
    // throws.
    EXPECT_EQ(Rows(db), before);
    EXPECT_FALSE(UndoJournal::NextUndo(Conn(db)));
    EXPECT_THROW(UndoJournal::Undo(Conn(db)), StoreError);
}

TEST(UndoJournal, NothingChangedIsNoStep) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    // Renaming Beta to Beta and moving shop to the client it already has change nothing, so
    // neither is recorded.
    Catalogue::RenameClient(fixture.Db(), s.beta, QStringLiteral("Beta"));
    Catalogue::MoveProjectToClient(fixture.Db(), s.shop, s.acme);
    EXPECT_FALSE(UndoJournal::NextUndo(Conn(fixture.Db())));
}

// A file made before the journal opens and gains its tables; a refused file gains nothing.
TEST(UndoJournal, FileWithoutTheJournalGainsItWhenOpenedAndARefusedFileDoesNot) {
    // Runs twice: once for a file without the journal tables, and once for the same kind of file
    // with its user_version also set to a value the open refuses.
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer format" : "older file");
        TempFolder folder;
        const QString path = folder.File(QStringLiteral("work.mdb"));
        {
            FixtureBuilder fixture(path);
            Seed(fixture);
            // Dropping both journal tables gives a file as written before the journal existed.
            Conn(fixture.Db()).Exec("DROP TABLE UndoSteps; DROP TABLE UndoRows");
            if (newer) {
                Conn(fixture.Db()).Exec("PRAGMA user_version = 99");
            }
            fixture.Close();
        }
        // The raw bytes, kept to prove that a refused open writes nothing.
        const QByteArray bytes = ReadFileBytes(path);
        if (newer) {
            EXPECT_THROW(Workspace::OpenDatabase(path), StoreError);
            EXPECT_EQ(ReadFileBytes(path), bytes);
            continue;
        }
        // The opened older file gains both tables and records steps at once, so the AddClient
        // below can be undone.
        auto db = Workspace::OpenDatabase(path);
        EXPECT_EQ(Number(*db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('UndoSteps', 'UndoRows')"),
                  2);
        Catalogue::AddClient(*db, QStringLiteral("Gamma"));
        UndoJournal::Undo(Conn(*db));
        EXPECT_EQ(Number(*db, "SELECT count(*) FROM Clients WHERE Client = 'Gamma'"), 0);
    }
}

// Tables of those names that are not the journal's (another program's) are left alone, and no step
// is recorded, while every change still works.
TEST(UndoJournal, ForeignTablesOfTheJournalsNamesAreLeftAlone) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(path);
        // UndoSteps is replaced by an unrelated table of the same name, while UndoRows is left as
        // it was.
        Conn(fixture.Db()).Exec("DROP TABLE UndoSteps; CREATE TABLE UndoSteps (Note TEXT)");
        fixture.Close();
    }
    auto db = Workspace::OpenDatabase(path);
    // The change still goes through, nothing is written into the foreign table, and there is no
    // step to undo.
    Catalogue::AddClient(*db, QStringLiteral("Gamma"));
    EXPECT_EQ(Number(*db, "SELECT count(*) FROM UndoSteps"), 0);
    EXPECT_FALSE(UndoJournal::NextUndo(Conn(*db)));
}

// The compaction at exit, and with it the copy, keep the journal.
TEST(UndoJournal, CompactedCopyKeepsTheJournal) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    const QString copy = folder.File(QStringLiteral("copy.mdb"));
    QStringList before;
    {
        FixtureBuilder fixture(path);
        const Seeded s = Seed(fixture);
        before = Rows(fixture.Db());
        Catalogue::DeleteProject(fixture.Db(), s.shop, Catalogue::SessionsOfDeleted::Delete);
        fixture.Close();
    }
    // The undo runs on the compacted copy, so the journal and its rows must come across with the
    // data.
    Workspace::CompactDatabase(path, copy);
    auto db = Workspace::OpenDatabase(copy);
    UndoJournal::Undo(Conn(*db));
    EXPECT_EQ(Rows(*db), before);
}

TEST(UndoJournal, TrimDropsTheOldestStepsByAgeOrByNumber) {
    struct Case {
        int days;
        int steps;
        QStringList left;  // the captions of the steps kept, oldest first
    };
    // Trim drops steps older than the given days before the given time and keeps at most the given
    // number of newest steps; 0 turns a limit off. Trace with ages 30, 5 and 1 days: 10 days drops
    // A, and 1 step keeps only C. With 2 days and 2 steps, the age limit drops A and B while the
    // count would keep B and C; both apply, so only C is left.
    const Case cases[] = {
        {0, 0, {"Add Client \"A\"", "Add Client \"B\"", "Add Client \"C\""}},
        {10, 0, {"Add Client \"B\"", "Add Client \"C\""}},
        {0, 1, {"Add Client \"C\""}},
        {2, 2, {"Add Client \"C\""}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
        Database& db = fixture.Db();
        // In a fresh journal these are steps 1, 2 and 3, which the UPDATE below relies on.
        for (const char* name : {"A", "B", "C"}) {
            Catalogue::AddClient(db, QString::fromUtf8(name));
        }
        // Taken 30, 5 and 1 days before the day of the trim.
        Conn(db).Exec(
            "UPDATE UndoSteps SET Taken = CASE StepNo WHEN 1 THEN '2026-02-01 10:00:00' WHEN 2 THEN "
            "'2026-02-26 10:00:00' ELSE '2026-03-02 10:00:00' END");
        UndoJournal::Trim(Conn(db), c.days, c.steps, At(3, 10));
        QStringList left;
        Statement st = Conn(db).Prepare(std::string("SELECT Caption FROM UndoSteps ORDER BY StepNo"));
        while (st.Step()) {
            left << st.Text(0);
        }
        EXPECT_EQ(left, c.left) << c.days << " days, " << c.steps << " steps";
        // Trimming must also remove the UndoRows of each dropped step.
        EXPECT_EQ(
            Number(db, "SELECT count(*) FROM UndoRows WHERE StepNo NOT IN (SELECT StepNo FROM UndoSteps)"),
            0);
    }
}

// The step is written in the change's own transaction: a journal that cannot be written (a full
// disk, say) leaves the change undone too, never a change that cannot be taken back.
TEST(UndoJournal, ChangeWhoseStepCannotBeWrittenIsNotMade) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const Seeded s = Seed(fixture);
    Database& db = fixture.Db();
    // A temporary trigger, living only on this connection, makes every write to UndoRows fail as a
    // full disk would.
    Conn(db).Exec(
        "CREATE TEMP TRIGGER RefuseJournal BEFORE INSERT ON main.UndoRows BEGIN SELECT RAISE(ABORT, 'disk "
        "full'); "
        "END");
    const QStringList before = Rows(db);
    // Each change, from the catalogue or the session log, throws because its step cannot be
    // written.
    EXPECT_THROW(Catalogue::DeleteProject(db, s.shop, Catalogue::SessionsOfDeleted::Delete), StoreError);
    EXPECT_THROW(Catalogue::RenameClient(db, s.beta, QStringLiteral("Bee")), StoreError);
    EXPECT_THROW(SessionLog(*AtSession(db, s.running)).Finish(At(5, 9), QStringLiteral("x"), s.site),
                 StoreError);
    // Each change was rolled back with its failed journal write, so no row differs and no step
    // exists.
    EXPECT_EQ(Rows(db), before);
    EXPECT_FALSE(UndoJournal::NextUndo(Conn(db)));
}
