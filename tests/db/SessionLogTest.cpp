/*
 * Tests SessionLog, which writes session rows through a Sessions table recordset and keeps one
 * session current between calls, together with its static helpers that work on the database
 * directly. A session is started, described, finished, moved, resumed, corrected, deleted and
 * looked up by its log-on second. Stored reads each row back with the test's own SQL, so the
 * assertions do not rely on SessionLog's reading. Logging supplies a file, one client, two
 * projects and a log bound to an open recordset. Refuse and Allow add and drop a trigger that
 * makes writes fail, to check that a failed write leaves nothing half done.
 */
#include <gtest/gtest.h>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Catalogue.h"
#include "db/DatabaseFiles.h"
#include "db/Schema.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

// A session's row as stored, read by a query of the test's own.
struct Row {
    bool found = false;
    qint64 project = 0;
    QString on;
    std::optional<QString> off;
    std::optional<QString> memo;
};

// A missing row comes back with found false. A null project reads as 0, and a null log-off or memo
// as nullopt.
Row Stored(Database& db, qint64 sessionNo) {
    Statement st = db.SharedConnection()->Prepare(
        QStringLiteral("SELECT SessProj, DateOn, DateOff, Memo FROM Sessions WHERE SessionNo = ?1"));
    st.Bind(1, sessionNo);
    Row row;
    if (!st.Step()) {
        return row;
    }
    row.found = true;
    row.project = st.IsNull(0) ? 0 : st.Long(0);
    row.on = st.Text(1);
    if (!st.IsNull(2)) {
        row.off = st.Text(2);
    }
    if (!st.IsNull(3)) {
        row.memo = st.Text(3);
    }
    return row;
}

// Members initialise in declaration order, so the recordset exists before the log that holds a
// reference to it, and both come after the fixture's database.
struct Logging {
    TempFolder folder;
    FixtureBuilder fixture{folder.File(QStringLiteral("work.mdb"))};
    qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    qint64 garden = fixture.AddProject(QStringLiteral("Garden"), acme);
    qint64 shed = fixture.AddProject(QStringLiteral("Shed"), acme);
    std::unique_ptr<TableRecordset> sessions = OpenSessionsTable(fixture.Db());
    SessionLog log{*sessions};
    Database& Db() { return fixture.Db(); }
};

// 09:00 and 10:00 on 1 April 2026.
const DateTime kNine = DateTime::FromParts(2026, 4, 1, 9);
const DateTime kTen = DateTime::FromParts(2026, 4, 1, 10);

// A TEMP trigger lives only on this connection and is not stored in the file. RAISE(ABORT) makes
// every statement of the named kind on Sessions fail with the given message.
void Refuse(Database& db, const char* what) {
    db.SharedConnection()->Exec((std::string("CREATE TEMP TRIGGER refuse BEFORE ") + what +
                                 " ON Sessions BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")
                                    .c_str());
}

void Allow(Database& db) {
    db.SharedConnection()->Exec("DROP TRIGGER temp.refuse");
}

}  // namespace

TEST(SessionLog, ADescriptionIsNeverEmptyItHoldsOneBlank) {
    // Only an empty description becomes one blank; any other text, blanks included, is kept as
    // typed.
    const std::pair<QString, QString> cases[] = {{QString(), QStringLiteral(" ")},
                                                 {QStringLiteral(" "), QStringLiteral(" ")},
                                                 {QStringLiteral("notes"), QStringLiteral("notes")},
                                                 {QStringLiteral("  two  "), QStringLiteral("  two  ")}};
    for (const auto& [typed, kept] : cases) {
        EXPECT_EQ(SessionLog::KeptDescription(typed), kept) << typed.toStdString();
    }
}

TEST(SessionLog, AStartedSessionIsCurrentAndRunning) {
    Logging l;
    // Start returns the new SessionNo and leaves the recordset on that row, which then stands open
    // with no log-off.
    const qint64 session = l.log.Start(kNine, l.garden);
    const Row row = Stored(l.Db(), session);
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.project, l.garden);
    EXPECT_EQ(row.on, kNine.ToIso());
    EXPECT_FALSE(row.off);
    EXPECT_EQ(l.sessions->Field(QStringLiteral("SessionNo")).ToLong(), session);
    EXPECT_EQ(l.log.ProjectOfCurrent(), l.garden);
}

TEST(SessionLog, FinishWritesTheLogOffTheDescriptionAndTheProjectWhenGiven) {
    struct Case {
        QString typed;
        bool withProject;
        QString memo;
    };
    const Case cases[] = {{QStringLiteral("planting"), true, QStringLiteral("planting")},
                          {QString(), true, QStringLiteral(" ")},
                          {QStringLiteral("digging"), false, QStringLiteral("digging")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.withProject ? " with project" : ""));
        Logging l;
        const qint64 session = l.log.Start(kNine, l.garden);
        // Without a project the session stays with Garden; with one it moves to Shed.
        l.log.Finish(kTen, c.typed, c.withProject ? std::optional<qint64>(l.shed) : std::nullopt);
        const Row row = Stored(l.Db(), session);
        EXPECT_EQ(row.off, kTen.ToIso());
        EXPECT_EQ(row.memo, c.memo);
        EXPECT_EQ(row.project, c.withProject ? l.shed : l.garden);
    }
}

// Each keystroke's text is in the file once Describe returns, in either sync mode, and survives
// the file being closed and opened again.
TEST(SessionLog, EachDescriptionIsKeptInTheFile) {
    struct Case {
        QString typed;
        Recordset::Sync sync;
        QString kept;
    };
    const Case cases[] = {{QStringLiteral("a"), Recordset::Sync::RightAfter, QStringLiteral("a")},
                          {QStringLiteral("ab"), Recordset::Sync::BeforeReturn, QStringLiteral("ab")},
                          {QString(), Recordset::Sync::RightAfter, QStringLiteral(" ")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Logging l;
        const qint64 session = l.log.Start(kNine, l.garden);
        l.log.Describe(c.typed, c.sync);
        EXPECT_EQ(Stored(l.Db(), session).memo, c.kept);
        // The recordset is released and the database closed before the file is opened again, so
        // the text read back comes from the file itself.
        l.sessions.reset();
        l.fixture.Close();
        auto reopened = Workspace::OpenDatabase(l.folder.File(QStringLiteral("work.mdb")));
        EXPECT_EQ(Stored(*reopened, session).memo, c.kept);
    }
}

// A refused write leaves the stored row as it was and the log able to write again.
TEST(SessionLog, ARefusedWriteChangesNothingAndTheNextOneWorks) {
    Logging l;
    const qint64 session = l.log.Start(kNine, l.garden);
    l.log.Describe(QStringLiteral("kept"), Recordset::Sync::BeforeReturn);
    // From here every UPDATE on Sessions fails; Describe, Finish and MoveTo must each throw
    // StoreError and leave the row as it was.
    Refuse(l.Db(), "UPDATE");
    EXPECT_THROW(l.log.Describe(QStringLiteral("lost"), Recordset::Sync::RightAfter), StoreError);
    EXPECT_THROW(l.log.Finish(kTen, QStringLiteral("lost"), l.shed), StoreError);
    EXPECT_THROW(l.log.MoveTo(l.shed), StoreError);
    Row row = Stored(l.Db(), session);
    EXPECT_EQ(row.memo, QStringLiteral("kept"));
    EXPECT_FALSE(row.off);
    EXPECT_EQ(row.project, l.garden);
    // Once the trigger is dropped, the same log writes again, so the refused writes left it in a
    // state that can still write.
    Allow(l.Db());
    l.log.Describe(QStringLiteral("again"), Recordset::Sync::RightAfter);
    EXPECT_EQ(Stored(l.Db(), session).memo, QStringLiteral("again"));
}

TEST(SessionLog, AMovedSessionBelongsToTheNewProject) {
    Logging l;
    const qint64 session = l.log.Start(kNine, l.garden);
    l.log.MoveTo(l.shed);
    EXPECT_EQ(Stored(l.Db(), session).project, l.shed);
    EXPECT_EQ(l.log.ProjectOfCurrent(), l.shed);
}

TEST(SessionLog, TheSessionStartingInASecondIsFoundAndGoesOn) {
    struct Case {
        QString stored;
        QString typedOn;  // what GoOn gives back to type on
    };
    const Case cases[] = {{QStringLiteral(" "), QString()},
                          {QStringLiteral("notes"), QStringLiteral("notes")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Logging l;
        // Both sessions are stored with log-off equal to log-on. StartingAt matches the exact
        // second only, so kNine + 1 finds nothing.
        const qint64 other = l.fixture.AddSession(l.garden, kTen, kTen, QStringLiteral("other"));
        const qint64 session = l.fixture.AddSession(l.garden, kNine, kNine, c.stored);
        EXPECT_FALSE(l.log.StartingAt(kNine + 1));
        ASSERT_EQ(l.log.StartingAt(kNine), session);
        // GoOn clears the log-off, moves the session to Shed and keeps its memo. It gives back the
        // memo to type on, with a single blank given back as empty. The other session keeps its
        // log-off.
        EXPECT_EQ(l.log.GoOn(l.shed), c.typedOn);
        const Row row = Stored(l.Db(), session);
        EXPECT_FALSE(row.off);
        EXPECT_EQ(row.project, l.shed);
        EXPECT_EQ(row.memo, c.stored);
        EXPECT_EQ(Stored(l.Db(), other).off, kTen.ToIso());
    }
}

TEST(SessionLog, ResumeReadsTheSessionOrRaisesWhenItIsGone) {
    Logging l;
    const qint64 session = l.fixture.AddSession(l.shed, kNine, std::nullopt, QStringLiteral("half done"));
    l.fixture.AddSession(l.garden, kTen);
    const SessionLog::Resumed resumed = l.log.Resume(session);
    EXPECT_EQ(resumed.On, kNine);
    EXPECT_EQ(resumed.ProjectNo, l.shed);
    EXPECT_EQ(resumed.Description, QStringLiteral("half done"));
    // Resume made the resumed row current, so Describe writes to that row and not to the later one
    // at ten.
    l.log.Describe(QStringLiteral("resumed"), Recordset::Sync::BeforeReturn);  // the row resumed is current
    EXPECT_EQ(Stored(l.Db(), session).memo, QStringLiteral("resumed"));
    EXPECT_THROW(l.log.Resume(session + 100), StoreError);
}

TEST(SessionLog, ASessionWithoutItsProjectPassesToNoProjectAllocated) {
    Logging l;
    // Projects 404 and 405 do not exist in the file. Both sessions must end on the same
    // placeholder project, found by its name, with their log-off still empty.
    const qint64 first = l.fixture.AddSession(404, kNine);
    const qint64 second = l.fixture.AddSession(405, kTen);
    SessionLog::KeepWithoutProject(l.Db(), first);
    SessionLog::KeepWithoutProject(l.Db(), second);
    const std::optional<qint64> placeholder = Catalogue::ProjectNumber(l.Db(), kNoProjectAllocated);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(Stored(l.Db(), first).project, *placeholder);
    EXPECT_EQ(Stored(l.Db(), second).project, *placeholder);
    EXPECT_FALSE(Stored(l.Db(), first).off);
}

TEST(SessionLog, ACorrectionWritesEveryValueAtOnce) {
    struct Case {
        bool withProject;
        bool withOff;
        QString typed;
    };
    const Case cases[] = {{true, true, QStringLiteral("fixed")}, {false, false, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Logging l;
        const DateTime eleven = DateTime::FromParts(2026, 4, 1, 11);
        const qint64 session = l.fixture.AddSession(l.garden, kNine, kTen, QStringLiteral("old"));
        // With no project given, the session stays with Garden. With no log-off given, it reads
        // kTen afterwards, which is both its old log-off and the new log-on. The memo is whatever
        // KeptDescription makes of the typed text.
        l.log.Correct(session, c.withProject ? std::optional<qint64>(l.shed) : std::nullopt, kTen,
                      c.withOff ? std::optional<DateTime>(eleven) : std::nullopt, c.typed);
        const Row row = Stored(l.Db(), session);
        EXPECT_EQ(row.project, c.withProject ? l.shed : l.garden);
        EXPECT_EQ(row.on, kTen.ToIso());
        EXPECT_EQ(row.off, (c.withOff ? eleven : kTen).ToIso());
        EXPECT_EQ(row.memo, SessionLog::KeptDescription(c.typed));
    }
    Logging l;
    // Correcting a session number with no row throws StoreError.
    EXPECT_THROW(l.log.Correct(999, std::nullopt, kNine, std::nullopt, QStringLiteral("x")), StoreError);
}

TEST(SessionLog, DeleteTakesOnlyTheSessionNamed) {
    Logging l;
    const qint64 first = l.fixture.AddSession(l.garden, kNine, kTen);
    const qint64 second = l.fixture.AddSession(l.garden, kTen);
    // Delete reports true when a row went and false when there was none to take.
    EXPECT_TRUE(l.log.Delete(first));
    EXPECT_FALSE(Stored(l.Db(), first).found);
    EXPECT_TRUE(Stored(l.Db(), second).found);
    EXPECT_FALSE(l.log.Delete(first));
    EXPECT_TRUE(Stored(l.Db(), second).found);
}

TEST(SessionLog, AFinishedSessionIsAddedWholeAndFoundByItsSecond) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    const qint64 project =
        fixture.AddProject(QStringLiteral("Garden"), fixture.AddClient(QStringLiteral("Acme")));
    const DateTime on = DateTime::FromParts(2024, 1, 8, 9);
    const DateTime off = DateTime::FromParts(2024, 1, 8, 10, 30);
    // No session starts at this second before the loop adds one.
    EXPECT_FALSE(SessionLog::StoredAt(db, on));

    struct Case {
        const char* description;
        const char* memo;  // as stored
    };
    const Case cases[] = {{"", " "}, {"Pruning\nthe roses", "Pruning\nthe roses"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].description);
        // Each case is moved one day later (86400 seconds), so that no two cases share a log-on
        // second.
        const qint64 added = SessionLog::AddFinished(db, project, on + static_cast<qint64>(i) * 86400,
                                                     off + static_cast<qint64>(i) * 86400,
                                                     QString::fromUtf8(cases[i].description));
        const Row row = Stored(db, added);
        EXPECT_EQ(row.project, project);
        EXPECT_EQ(row.on, (on + static_cast<qint64>(i) * 86400).ToIso());
        EXPECT_EQ(row.off, (off + static_cast<qint64>(i) * 86400).ToIso());
        EXPECT_EQ(row.memo, QString::fromUtf8(cases[i].memo));
        const auto found = SessionLog::StoredAt(db, on + static_cast<qint64>(i) * 86400);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->SessionNo, added);
        EXPECT_EQ(found->ProjectNo, project);
    }
    // One log-on a second: the store refuses the second and keeps the first.
    EXPECT_THROW(SessionLog::AddFinished(db, project, on, off, QStringLiteral("again")), StoreError);
    // The first row added at that second still holds its blank memo.
    EXPECT_EQ(Stored(db, SessionLog::StoredAt(db, on)->SessionNo).memo, QStringLiteral(" "));
}
