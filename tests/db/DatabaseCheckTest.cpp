/*
 * Checks DatabaseCheck, which works on open Clients and Projects recordsets and an optional
 * Sessions one. It makes sure a placeholder client exists, moves projects whose client is missing
 * onto it, and moves sessions whose project is missing onto one placeholder project. RunCheck
 * calls these in a fixed order: EnsurePlaceholderClient, then RepairProjects, then RepairSessions,
 * then PlaceholderClientNo. Each test checks the repair counts and the rows' new owners, read
 * through FieldOf. It also checks that a second run repairs nothing and that the recordsets are
 * left on their ID index.
 */
#include <gtest/gtest.h>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseCheck.h"
#include "db/DatabaseFiles.h"
#include "db/Schema.h"

namespace {

struct OpenTables {
    std::unique_ptr<TableRecordset> clients, projects, sessions;
};

// With withSessions false, sessions stays null. The check then receives a null pointer and leaves
// sessions alone, as the test at the end of the file shows.
OpenTables Open(Database& db, bool withSessions = true) {
    OpenTables t;
    t.projects = OpenProjectsTable(db);
    t.clients = OpenClientsTable(db);
    if (withSessions) {
        t.sessions = OpenSessionsTable(db);
    }
    return t;
}

struct CheckRun {
    qint64 projectsRepaired = 0;
    qint64 sessionsRepaired = 0;
    qint64 placeholderClient = 0;
};

// The clients and projects recordsets are passed by reference and sessions by pointer, so one
// check works with or without sessions.
CheckRun RunCheck(Database& db, OpenTables& t) {
    DatabaseCheck check(db, *t.clients, *t.projects, t.sessions.get());
    check.EnsurePlaceholderClient();
    CheckRun run;
    run.projectsRepaired = check.RepairProjects();
    run.sessionsRepaired = check.RepairSessions();
    run.placeholderClient = check.PlaceholderClientNo();
    return run;
}

// Switching the index is a side effect: the recordset stays on the index given here. It returns -1
// when no row matches, which cannot be confused with a row number or with the 0 that one test uses
// for "the placeholder".
qint64 FieldOf(TableRecordset& rs, const QString& index, const Value& key, const QString& field) {
    rs.SetIndex(index);
    rs.Seek(key);
    return rs.NoMatch() ? -1 : rs.Field(field).ToLong();
}

}  // namespace

// In an empty database the only row added is the placeholder client, found under kNoClient on the
// ClientName index. The Clients index is read before any FieldOf call moves it, so ClientID is
// where the check left it.
TEST(DatabaseCheck, ANewDatabaseGainsExactlyTheClientNoClient) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("new.mdb")));
    OpenTables t = Open(fixture.Db());
    const CheckRun run = RunCheck(fixture.Db(), t);
    EXPECT_EQ(run.projectsRepaired, 0);
    EXPECT_EQ(run.sessionsRepaired, 0);
    EXPECT_EQ(t.clients->RecordCount(), 1);
    EXPECT_EQ(t.projects->RecordCount(), 0);
    EXPECT_EQ(t.clients->Index(), QStringLiteral("ClientID"));
    EXPECT_EQ(FieldOf(*t.clients, QStringLiteral("ClientName"), kNoClient, QStringLiteral("ClientNo")),
              run.placeholderClient);
    EXPECT_GT(run.placeholderClient, 0);
}

// Clients 500 and 501 do not exist. "Zz last row" sorts after the other titles, so one lost
// project is also the last by title. Acme's project must keep its client.
TEST(DatabaseCheck, PassesProjectsOfMissingClientsToNoClient) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 fine = fixture.AddProject(QStringLiteral("Fine"), acme);
    const qint64 lost1 = fixture.AddProject(QStringLiteral("Lost one"), 500);
    const qint64 lost2 = fixture.AddProject(QStringLiteral("Zz last row"), 501);
    fixture.AddSession(fine, DateTime::FromParts(2026, 1, 1, 9));
    OpenTables t = Open(fixture.Db());
    const CheckRun run = RunCheck(fixture.Db(), t);
    EXPECT_EQ(run.projectsRepaired, 2);
    EXPECT_EQ(run.sessionsRepaired, 0);
    for (const qint64 project : {lost1, lost2}) {
        EXPECT_EQ(FieldOf(*t.projects, QStringLiteral("ProjectID"), project, QStringLiteral("ProjClient")),
                  run.placeholderClient);
    }
    EXPECT_EQ(FieldOf(*t.projects, QStringLiteral("ProjectID"), fine, QStringLiteral("ProjClient")), acme);
    EXPECT_EQ(t.clients->Index(), QStringLiteral("ClientID"));
    EXPECT_EQ(RunCheck(fixture.Db(), t).projectsRepaired, 0);  // nothing left to do
}

// Projects 70 and 71 do not exist. Both orphans must land on the same placeholder project, titled
// kNoProjectAllocated and owned by the placeholder client. The second run adds no project, so it
// is created once. The indexes read ProjectID and SessionID after that run, even though FieldOf
// had moved them, so the check sets them back.
TEST(DatabaseCheck, PassesSessionsOfMissingProjectsToOnePlaceholderProjectCreatedOnce) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 fine = fixture.AddProject(QStringLiteral("Fine"), acme);
    const DateTime day = DateTime::FromParts(2026, 2, 2, 8);
    const qint64 kept = fixture.AddSession(fine, day);
    const qint64 orphanA = fixture.AddSession(70, day + 3600);
    const qint64 orphanB = fixture.AddSession(71, day + 7200);  // the table's last row
    OpenTables t = Open(fixture.Db());
    const CheckRun run = RunCheck(fixture.Db(), t);
    EXPECT_EQ(run.sessionsRepaired, 2);
    const qint64 placeholder = FieldOf(*t.projects, QStringLiteral("ProjectTitle"), kNoProjectAllocated,
                                       QStringLiteral("ProjectNo"));
    ASSERT_GT(placeholder, 0);
    EXPECT_EQ(FieldOf(*t.projects, QStringLiteral("ProjectTitle"), kNoProjectAllocated,
                      QStringLiteral("ProjClient")),
              run.placeholderClient);
    for (const qint64 session : {orphanA, orphanB}) {
        EXPECT_EQ(FieldOf(*t.sessions, QStringLiteral("SessionID"), session, QStringLiteral("SessProj")),
                  placeholder);
    }
    EXPECT_EQ(FieldOf(*t.sessions, QStringLiteral("SessionID"), kept, QStringLiteral("SessProj")), fine);

    const qint64 projectsBefore = t.projects->RecordCount();
    const CheckRun second = RunCheck(fixture.Db(), t);
    EXPECT_EQ(second.projectsRepaired + second.sessionsRepaired, 0);
    EXPECT_EQ(t.projects->RecordCount(), projectsBefore);
    EXPECT_EQ(t.projects->Index(), QStringLiteral("ProjectID"));
    EXPECT_EQ(t.sessions->Index(), QStringLiteral("SessionID"));
}

// SessProj is overwritten with raw SQL after each insert, so values the store would not write can
// be tested. Seven cases have no project: two null, two deleted, -5, 999 and the number with "
// (old)" added. The text form of beta's number must count as beta and stay unchanged.
TEST(DatabaseCheck, FindsEverySessionWithoutAProjectHoweverItsProjectNumberIsStored) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 alpha = fixture.AddProject(QStringLiteral("Alpha"), acme);
    const qint64 gone = fixture.AddProject(QStringLiteral("Gone"), acme);
    const qint64 beta = fixture.AddProject(QStringLiteral("Beta"), acme);
    fixture.Db().Execute(QStringLiteral("DELETE FROM Projects WHERE ProjectNo = ?1"), {Value(gone)});
    DateTime at = DateTime::FromParts(2026, 2, 2, 8);
    // Each session's project number as stored, and whether a project has it.
    const struct {
        Value project;
        bool orphan;
    } cases[] = {
        {Value(alpha), false},
        {Value(), true},  // no number
        {Value(gone), true},
        {Value(beta), false},
        {Value(-5), true},   // before every number in use
        {Value(999), true},  // after every number in use
        {Value(alpha), false},
        {Value(QString::number(beta)), false},  // stored as the number
        {Value(QString::number(alpha) + QStringLiteral(" (old)")), true},
        {Value(gone), true},
        {Value(), true},
    };
    std::vector<std::pair<qint64, qint64>> sessions;  // row, its project afterwards (0: the placeholder)
    qint64 orphans = 0;
    for (const auto& c : cases) {
        // Sessions are an hour apart because a second session with the same DateOn is refused.
        at = at + 3600;
        const qint64 row = fixture.AddSession(alpha, at);
        fixture.Db().Execute(QStringLiteral("UPDATE Sessions SET SessProj = ?1 WHERE SessionNo = ?2"),
                             {c.project, Value(row)});
        // The 0 here marks "expected on the placeholder"; in every other case the expected project
        // is the one the session already had.
        sessions.emplace_back(row, c.orphan ? 0 : c.project.ToLong());
        orphans += c.orphan ? 1 : 0;
    }
    OpenTables t = Open(fixture.Db());
    EXPECT_EQ(RunCheck(fixture.Db(), t).sessionsRepaired, orphans);
    const qint64 placeholder = FieldOf(*t.projects, QStringLiteral("ProjectTitle"), kNoProjectAllocated,
                                       QStringLiteral("ProjectNo"));
    for (const auto& [row, project] : sessions) {
        EXPECT_EQ(FieldOf(*t.sessions, QStringLiteral("SessionID"), row, QStringLiteral("SessProj")),
                  project == 0 ? placeholder : project)
            << "session " << row;
    }
    EXPECT_EQ(RunCheck(fixture.Db(), t).sessionsRepaired, 0);
}

// The project titled kNoProjectAllocated already exists under Acme. The check reuses it for the
// orphan and does not move it to the placeholder client.
TEST(DatabaseCheck, UsesAnExistingPlaceholderProjectWhateverItsClient) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 existing = fixture.AddProject(kNoProjectAllocated, acme);
    const qint64 orphan = fixture.AddSession(404, DateTime::FromParts(2026, 2, 2, 8));
    OpenTables t = Open(fixture.Db());
    EXPECT_EQ(RunCheck(fixture.Db(), t).sessionsRepaired, 1);
    EXPECT_EQ(FieldOf(*t.sessions, QStringLiteral("SessionID"), orphan, QStringLiteral("SessProj")),
              existing);
    EXPECT_EQ(FieldOf(*t.projects, QStringLiteral("ProjectID"), existing, QStringLiteral("ProjClient")),
              acme);
}

// Only the project of missing client 12 is repaired. The orphan session's project stays 404, as
// read through a newly opened Sessions recordset.
TEST(DatabaseCheck, WithoutSessionsOpenOnlyClientsAndProjectsAreChecked) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    fixture.AddProject(QStringLiteral("Lost"), 12);
    const qint64 orphan = fixture.AddSession(404, DateTime::FromParts(2026, 2, 2, 8));
    OpenTables t = Open(fixture.Db(), false);
    const CheckRun run = RunCheck(fixture.Db(), t);
    EXPECT_EQ(run.projectsRepaired, 1);
    EXPECT_EQ(run.sessionsRepaired, 0);
    auto sessions = OpenSessionsTable(fixture.Db());
    EXPECT_EQ(FieldOf(*sessions, QStringLiteral("SessionID"), orphan, QStringLiteral("SessProj")), 404);
}

// 40000 is more than a signed 16-bit count can hold, 32767. No projects exist, so each of the rows
// pointing at 1000 to 1006 is an orphan and the count must be exactly 40000. Rows are a minute
// apart so their DateOn values are all different.
TEST(DatabaseCheck, CountsBeyondSixteenBits) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("big.mdb")));
    const qint64 rows = 40000;
    {
        Database::Transaction batch(fixture.Db());
        auto sessions = OpenSessionsTable(fixture.Db());
        const DateTime start = DateTime::FromParts(2020, 1, 1);
        for (qint64 i = 0; i < rows; ++i) {
            sessions->AddNew();
            sessions->SetField(QStringLiteral("SessProj"), 1000 + i % 7);
            sessions->SetField(QStringLiteral("DateOn"), start + i * 60);
            sessions->SetField(QStringLiteral("Memo"), QStringLiteral(" "));
            sessions->Update();
        }
        batch.Commit();
    }
    OpenTables t = Open(fixture.Db());
    EXPECT_EQ(RunCheck(fixture.Db(), t).sessionsRepaired, rows);
    EXPECT_EQ(RunCheck(fixture.Db(), t).sessionsRepaired, 0);
}
