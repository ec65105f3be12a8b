/*
 * Tests the Catalogue functions that add, find, rename, move and delete clients and projects, and
 * that keep the kNoClient and kNoProjectAllocated placeholder rows. Each case builds a fresh
 * database file in its own TempFolder through FixtureBuilder, so no case sees another's rows.
 * Results are read back both through Catalogue and through the raw SQL helpers below, which query
 * the tables directly. Refusals are expected as StoreError, and the checks that follow a refusal
 * confirm that the counts and links are left as they were.
 */
#include <gtest/gtest.h>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Catalogue.h"
#include "db/Schema.h"
#include "db/StoreError.h"

namespace {

// One number from a query of the test's own; -1 when it finds no row, 0 for a null.
qint64 Number(Database& db, const char* sql, qint64 key = 0) {
    // Runs the test's own SQL on the database's shared connection, so a check reads the stored
    // rows without going through Catalogue.
    Statement st = db.SharedConnection()->Prepare(std::string(sql));
    // Binds the key only when the query text holds ?1. Count queries ignore the default key of 0.
    if (std::string(sql).find("?1") != std::string::npos) {
        st.Bind(1, key);
    }
    // No row gives -1. For example, ProjectOfSession on a session removed by
    // SessionsOfDeleted::Delete returns -1, which the deletion test expects.
    if (!st.Step()) {
        return -1;
    }
    // A null column reads as 0, so it stays apart from the -1 that means no row.
    return st.IsNull(0) ? 0 : st.Long(0);
}

// Counts include any placeholder rows, which is how the tests see whether a placeholder was made
// or kept.
qint64 ClientCount(Database& db) {
    return Number(db, "SELECT count(*) FROM Clients");
}
qint64 ProjectCount(Database& db) {
    return Number(db, "SELECT count(*) FROM Projects");
}
qint64 ClientOfProject(Database& db, qint64 project) {
    return Number(db, "SELECT ProjClient FROM Projects WHERE ProjectNo = ?1", project);
}
qint64 ProjectOfSession(Database& db, qint64 session) {
    return Number(db, "SELECT SessProj FROM Sessions WHERE SessionNo = ?1", session);
}

// Makes every later change of the named kind fail inside the store, as a full disk would.
void RefuseFrom(Database& db, const char* trigger) {
    // Runs the given SQL, here a trigger whose RAISE(ABORT) makes the matching statement fail from
    // then on.
    db.SharedConnection()->Exec(trigger);
}

}  // namespace

// Case by case: with no client there, one is made; an existing row spelt "No Client" or " no
// client" is found and reused, so the lookup ignores case and leading blanks; "Acme" is no match,
// so a placeholder is made beside it.
TEST(Catalogue, NoClientIsMadeOnceAndFoundBySpellingOrByName) {
    struct Case {
        const char* existing;  // a client already there, or none
        bool madeNow;
    };
    // For {"Acme", true} the expected count is 1 existing plus 1 made, which is 2.
    const Case cases[] = {{nullptr, true}, {"No Client", false}, {" no client", false}, {"Acme", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing ? c.existing : "(none)");
        TempFolder folder;
        FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
        Database& db = fixture.Db();
        const qint64 before = c.existing ? fixture.AddClient(QString::fromUtf8(c.existing)) : 0;
        const qint64 first = Catalogue::EnsureNoClient(db);
        // A second call must return the same key and add no row.
        EXPECT_EQ(Catalogue::EnsureNoClient(db), first);
        EXPECT_EQ(ClientCount(db), (c.existing ? 1 : 0) + (c.madeNow ? 1 : 0));
        if (c.madeNow) {
            EXPECT_EQ(Catalogue::ClientName(db, first), kNoClient);
        } else {
            // The key found is the row already there, not a new one.
            EXPECT_EQ(first, before);
        }
    }
}

// With only Acme present, making the project placeholder also makes the client placeholder it is
// filed under, so clients go from 1 to 2 and projects from 0 to 1.
TEST(Catalogue, NoProjectAllocatedIsMadeOnceUnderNoClient) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    fixture.AddClient(QStringLiteral("Acme"));
    const qint64 placeholder = Catalogue::EnsureNoProjectAllocated(db);
    EXPECT_EQ(Catalogue::EnsureNoProjectAllocated(db), placeholder);
    EXPECT_EQ(ProjectCount(db), 1);
    EXPECT_EQ(Catalogue::ProjectTitle(db, placeholder), kNoProjectAllocated);
    EXPECT_EQ(ClientOfProject(db, placeholder), Catalogue::ClientNumber(db, kNoClient).value_or(-1));
    EXPECT_EQ(ClientCount(db), 2);
}

// Each case runs once for clients and once for projects. Outer blanks are trimmed, 50 characters
// are kept, 51 are refused, an all-blank name is refused, and "TAKEN" clashes with "Taken"
// regardless of case.
TEST(Catalogue, AddKeepsTheNameWithoutItsBlanksOrRefusesIt) {
    struct Case {
        QString typed;
        std::optional<QString> kept;  // nothing: refused
    };
    const Case cases[] = {
        {QStringLiteral("  Bluepath "), QStringLiteral("Bluepath")},
        {QStringLiteral("Garden & Shed"), QStringLiteral("Garden & Shed")},
        {QStringLiteral("   "), std::nullopt},
        {QString(51, u'x'), std::nullopt},
        {QString(50, u'x'), QString(50, u'x')},
        {QStringLiteral("TAKEN"), std::nullopt},  // one name with a row already there
    };
    for (const bool project : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((project ? "project " : "client ") + c.typed.toStdString());
            TempFolder folder;
            FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
            Database& db = fixture.Db();
            // The No Client key is needed to file the "Taken" project under a client.
            const qint64 noClient = Catalogue::EnsureNoClient(db);
            if (project) {
                fixture.AddProject(QStringLiteral("Taken"), noClient);
            } else {
                fixture.AddClient(QStringLiteral("Taken"));
            }
            // Counts are taken after setup, so a refusal is checked to leave both tables exactly
            // as they were.
            const qint64 clients = ClientCount(db);
            const qint64 projects = ProjectCount(db);
            const auto add = [&] {
                return project ? Catalogue::AddProject(db, c.typed) : Catalogue::AddClient(db, c.typed);
            };
            if (!c.kept) {
                EXPECT_THROW(add(), StoreError);
                EXPECT_EQ(ClientCount(db), clients);
                EXPECT_EQ(ProjectCount(db), projects);
                continue;
            }
            const qint64 key = add();
            if (project) {
                EXPECT_EQ(Catalogue::ProjectTitle(db, key), *c.kept);
                // AddProject without a client files the project under the No Client row.
                EXPECT_EQ(ClientOfProject(db, key), noClient);
            } else {
                EXPECT_EQ(Catalogue::ClientName(db, key), *c.kept);
            }
        }
    }
}

// A name refused as one with another row's names that row as stored, which may look unlike the name
// typed; a row's own name in another case is no clash.
TEST(Catalogue, ARefusedNameNamesTheRowItClashesWith) {
    // The first three typed names differ from the stored names in case and are trimmed or not.
    // Each refusal must quote the stored spelling. "MINE" against the row's own "Mine" must be
    // accepted.
    const struct {
        const char* typed;
        const char* clash;  // nullptr: accepted
    } cases[] = {
        {"STRASSE", "Straße"},
        {"  école élan ", "École Élan"},
        {"ΣΟΦΟΣ", "σοφος"},
        {"MINE", nullptr},  // the row's own name
    };
    for (const bool project : {false, true}) {
        for (const bool rename : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(project ? "project " : "client ") + (rename ? "rename " : "add ") +
                             c.typed);
                // Adding "MINE" would clash with the existing "Mine", so the own-name case is run
                // only as a rename.
                if (!rename && c.clash == nullptr) {
                    continue;
                }
                TempFolder folder;
                FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
                Database& db = fixture.Db();
                const qint64 noClient = Catalogue::EnsureNoClient(db);
                qint64 mine = 0;
                // All four rows are clients, or all four are projects under No Client. The loop
                // leaves mine as the key of "Mine", the row that is renamed.
                for (const char* name : {"Straße", "École Élan", "σοφος", "Mine"}) {
                    const QString n = QString::fromUtf8(name);
                    mine = project ? fixture.AddProject(n, noClient) : fixture.AddClient(n);
                }
                const QString typed = QString::fromUtf8(c.typed);
                try {
                    if (rename) {
                        project ? Catalogue::RenameProject(db, mine, typed)
                                : Catalogue::RenameClient(db, mine, typed);
                    } else {
                        project ? Catalogue::AddProject(db, typed) : Catalogue::AddClient(db, typed);
                    }
                    // Reaching here means the name was accepted, which is right only when no clash
                    // is expected.
                    EXPECT_EQ(c.clash, nullptr);
                } catch (const StoreError& error) {
                    // A refusal where none was expected stops the whole test here, because ASSERT
                    // returns from the test body and skips the remaining cases.
                    ASSERT_NE(c.clash, nullptr) << error.Message().toStdString();
                    const QString start = project
                                              ? QStringLiteral("There is already a project with this title")
                                              : QStringLiteral("There is already a client with this name");
                    // For example, typing "STRASSE" for a client expects: There is already a
                    // client with this name: "Straße".
                    EXPECT_EQ(error.Message(),
                              start + QStringLiteral(": \"%1\".").arg(QString::fromUtf8(c.clash)));
                }
            }
        }
    }
}

// On an empty database, AddProject has no No Client row to use, so it must create one and file the
// project under it.
TEST(Catalogue, ANewProjectWithoutNoClientMakesIt) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    const qint64 project = Catalogue::AddProject(db, QStringLiteral("Garden"));
    const std::optional<qint64> noClient = Catalogue::ClientNumber(db, kNoClient);
    ASSERT_TRUE(noClient);
    EXPECT_EQ(ClientOfProject(db, project), *noClient);
}

// Three cases: the placeholder exists; it is missing and must be made; or the deleted client is
// the placeholder itself, which must be replaced by a new row with another key. Each ends with 2
// clients, for example No Client, Acme and Other becomes No Client and Other.
TEST(Catalogue, ADeletedClientPassesItsProjectsToNoClient) {
    enum class Placeholder { There, Missing, IsTheDeletedClient };
    for (const Placeholder placeholder :
         {Placeholder::There, Placeholder::Missing, Placeholder::IsTheDeletedClient}) {
        SCOPED_TRACE(static_cast<int>(placeholder));
        TempFolder folder;
        FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
        Database& db = fixture.Db();
        if (placeholder == Placeholder::There) {
            fixture.AddClient(kNoClient);
        }
        const qint64 acme = fixture.AddClient(
            placeholder == Placeholder::IsTheDeletedClient ? kNoClient : QStringLiteral("Acme"));
        const qint64 other = fixture.AddClient(QStringLiteral("Other"));
        const qint64 garden = fixture.AddProject(QStringLiteral("Garden"), acme);
        const qint64 shed = fixture.AddProject(QStringLiteral("Shed"), acme);
        const qint64 kept = fixture.AddProject(QStringLiteral("Kept"), other);
        // Garden and Shed move to No Client, and Kept stays with Other.
        Catalogue::DeleteClient(db, acme);
        EXPECT_FALSE(Catalogue::ClientName(db, acme));
        const qint64 noClient = Catalogue::ClientNumber(db, kNoClient).value_or(-1);
        EXPECT_NE(noClient, acme);
        EXPECT_EQ(ClientOfProject(db, garden), noClient);
        EXPECT_EQ(ClientOfProject(db, shed), noClient);
        EXPECT_EQ(ClientOfProject(db, kept), other);
        EXPECT_EQ(ClientCount(db), 2);
    }
}

// Delete removes the project's sessions, while PassToNoProjectAllocated moves them to the
// placeholder. When there is nothing to pass, no placeholder is made.
TEST(Catalogue, ADeletedProjectTakesOrPassesItsSessions) {
    using Sessions = Catalogue::SessionsOfDeleted;
    struct Case {
        Sessions sessions;
        bool withSessions;
        bool placeholderAfter;  // "No Project Allocated" is there afterwards
    };
    const Case cases[] = {
        {Sessions::Delete, true, false},
        {Sessions::PassToNoProjectAllocated, true, true},
        {Sessions::PassToNoProjectAllocated, false, false},  // nothing to pass: no placeholder made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.sessions) << c.withSessions);
        TempFolder folder;
        FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
        Database& db = fixture.Db();
        const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
        const qint64 garden = fixture.AddProject(QStringLiteral("Garden"), acme);
        const qint64 shed = fixture.AddProject(QStringLiteral("Shed"), acme);
        std::vector<qint64> ofGarden;
        if (c.withSessions) {
            ofGarden.push_back(fixture.AddSession(garden, DateTime::FromParts(2026, 1, 5, 9)));
            ofGarden.push_back(fixture.AddSession(garden, DateTime::FromParts(2026, 1, 6, 9)));
        }
        const qint64 ofShed = fixture.AddSession(shed, DateTime::FromParts(2026, 1, 7, 9));
        Catalogue::DeleteProject(db, garden, c.sessions);
        EXPECT_FALSE(Catalogue::ProjectTitle(db, garden));
        const std::optional<qint64> placeholder = Catalogue::ProjectNumber(db, kNoProjectAllocated);
        EXPECT_EQ(placeholder.has_value(), c.placeholderAfter);
        for (const qint64 session : ofGarden) {
            // In the Delete case the ternary never dereferences the empty placeholder, and the
            // removed sessions read as -1.
            EXPECT_EQ(ProjectOfSession(db, session), c.sessions == Sessions::Delete ? -1 : *placeholder);
        }
        // Sessions of any other project stay where they were.
        EXPECT_EQ(ProjectOfSession(db, ofShed), shed);
    }
}

// Deleting the placeholder project while passing its sessions must make a new placeholder under
// another key and move the sessions there.
TEST(Catalogue, DeletingTheProjectPlaceholderPassesItsSessionsToANewOne) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    const qint64 old = Catalogue::EnsureNoProjectAllocated(db);
    const qint64 session = fixture.AddSession(old, DateTime::FromParts(2026, 2, 1, 8));
    Catalogue::DeleteProject(db, old, Catalogue::SessionsOfDeleted::PassToNoProjectAllocated);
    const std::optional<qint64> now = Catalogue::ProjectNumber(db, kNoProjectAllocated);
    ASSERT_TRUE(now);
    EXPECT_NE(*now, old);
    EXPECT_EQ(ProjectOfSession(db, session), *now);
}

// A deletion whose second step fails leaves the row and its dependants as they were.
TEST(Catalogue, ADeletionThatFailsHalfWayChangesNothing) {
    struct Case {
        const char* name;
        const char* trigger;
        bool client;
    };
    // Each trigger fails the deletion after its first step: a client's projects cannot be moved,
    // or a project's sessions cannot be moved or deleted.
    const Case cases[] = {
        {"client",
         "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Projects BEGIN SELECT RAISE(ABORT, 'full'); END", true},
        {"project, sessions passed",
         "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Sessions BEGIN SELECT RAISE(ABORT, 'full'); END",
         false},
        {"project, sessions deleted",
         "CREATE TEMP TRIGGER refuse BEFORE DELETE ON Sessions BEGIN SELECT RAISE(ABORT, 'full'); END",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
        Database& db = fixture.Db();
        const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
        const qint64 garden = fixture.AddProject(QStringLiteral("Garden"), acme);
        const qint64 session = fixture.AddSession(garden, DateTime::FromParts(2026, 3, 1, 9));
        RefuseFrom(db, c.trigger);
        // Which session mode to use is taken from the case name: "deleted" means Delete.
        const auto sessions = std::string(c.name).find("deleted") != std::string::npos
                                  ? Catalogue::SessionsOfDeleted::Delete
                                  : Catalogue::SessionsOfDeleted::PassToNoProjectAllocated;
        EXPECT_THROW(
            c.client ? Catalogue::DeleteClient(db, acme) : Catalogue::DeleteProject(db, garden, sessions),
            StoreError);
        // The client, the project's link and the session's link must all read as before the failed
        // call.
        EXPECT_EQ(Catalogue::ClientName(db, acme), QStringLiteral("Acme"));
        EXPECT_EQ(ClientOfProject(db, garden), acme);
        EXPECT_EQ(ProjectOfSession(db, session), garden);
        EXPECT_EQ(ClientCount(db), 1);  // nor the placeholder it made on the way
        EXPECT_EQ(ProjectCount(db), 1);
    }
}

// Only the asked project's sessions count. A key with no row, here 999, gives false rather than an
// error.
TEST(Catalogue, ProjectHasSessionsReadsOnlyThatProject) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 busy = fixture.AddProject(QStringLiteral("Busy"), acme);
    const qint64 idle = fixture.AddProject(QStringLiteral("Idle"), acme);
    fixture.AddSession(busy, DateTime::FromParts(2026, 1, 1, 9));
    EXPECT_TRUE(Catalogue::ProjectHasSessions(db, busy));
    EXPECT_FALSE(Catalogue::ProjectHasSessions(db, idle));
    EXPECT_FALSE(Catalogue::ProjectHasSessions(db, 999));
}

// Renaming to the row's own name in another case ("ACME") is kept. "other " trimmed clashes with
// the Other row, and blank or 51-character names are refused, leaving "Acme" in place.
TEST(Catalogue, ARenameKeepsTheNameWithoutItsBlanksOrLeavesTheRowAsItWas) {
    struct Case {
        QString typed;
        std::optional<QString> kept;  // nothing: refused, the old name stays
    };
    const Case cases[] = {
        {QStringLiteral(" Acme Ltd  "), QStringLiteral("Acme Ltd")},
        {QStringLiteral("ACME"), QStringLiteral("ACME")},  // its own name in another case
        {QStringLiteral("other "), std::nullopt},          // one name with the other row
        {QStringLiteral("  "), std::nullopt},
        {QString(51, u'y'), std::nullopt},
    };
    for (const bool project : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((project ? "project " : "client ") + c.typed.toStdString());
            TempFolder folder;
            FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
            Database& db = fixture.Db();
            const qint64 client = fixture.AddClient(QStringLiteral("Acme"));
            fixture.AddClient(QStringLiteral("Other"));
            // When testing projects, the renamed row is a project also titled "Acme", so both
            // branches expect the same unchanged name.
            const qint64 row = project ? fixture.AddProject(QStringLiteral("Acme"), client) : client;
            if (project) {
                fixture.AddProject(QStringLiteral("Other"), client);
            }
            const auto rename = [&] {
                project ? Catalogue::RenameProject(db, row, c.typed)
                        : Catalogue::RenameClient(db, row, c.typed);
            };
            const auto name = [&] {
                return project ? Catalogue::ProjectTitle(db, row) : Catalogue::ClientName(db, row);
            };
            if (c.kept) {
                rename();
                EXPECT_EQ(name(), *c.kept);
            } else {
                EXPECT_THROW(rename(), StoreError);
                EXPECT_EQ(name(), QStringLiteral("Acme"));
            }
        }
    }
}

// Only one client exists, so client + 1 has no row, and project 7 does not exist while the project
// table is empty. Every call must throw and add no rows.
TEST(Catalogue, ARenameOrMoveOfAMissingRowIsRefused) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    const qint64 client = fixture.AddClient(QStringLiteral("Acme"));
    EXPECT_THROW(Catalogue::RenameClient(db, client + 1, QStringLiteral("Ghost")), StoreError);
    EXPECT_THROW(Catalogue::RenameProject(db, 7, QStringLiteral("Ghost")), StoreError);
    EXPECT_THROW(Catalogue::MoveProjectToClient(db, 7, client), StoreError);
    EXPECT_EQ(ClientCount(db), 1);
    EXPECT_EQ(ProjectCount(db), 0);
}

// Only the moved project changes client. Its title and its sibling's client stay as they were.
TEST(Catalogue, AMovedProjectBelongsToTheClientAndNoOtherChanges) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 bloggs = fixture.AddClient(QStringLiteral("Bloggs"));
    const qint64 garden = fixture.AddProject(QStringLiteral("Garden"), acme);
    const qint64 shed = fixture.AddProject(QStringLiteral("Shed"), acme);
    Catalogue::MoveProjectToClient(db, garden, bloggs);
    EXPECT_EQ(ClientOfProject(db, garden), bloggs);
    EXPECT_EQ(ClientOfProject(db, shed), acme);
    EXPECT_EQ(Catalogue::ProjectTitle(db, garden), QStringLiteral("Garden"));
}

// Given a client, AddProject trims the title, files the project there and makes no No Client row.
// "GARDEN" is refused as a clash with "Garden", and a missing project's client reads as nullopt.
TEST(Catalogue, AProjectAddedUnderAClientBelongsToIt) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    Database& db = fixture.Db();
    const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 garden = Catalogue::AddProject(db, QStringLiteral("  Garden "), acme);
    EXPECT_EQ(Catalogue::ProjectTitle(db, garden), QStringLiteral("Garden"));
    EXPECT_EQ(Catalogue::ProjectClient(db, garden), acme);
    EXPECT_EQ(ClientCount(db), 1);  // no "No Client" made for it
    EXPECT_THROW(Catalogue::AddProject(db, QStringLiteral("GARDEN"), acme), StoreError);
    EXPECT_EQ(Catalogue::ProjectClient(db, garden + 1), std::nullopt);
}
