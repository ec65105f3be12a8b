#include <gtest/gtest.h>
#include <sqlite3.h>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

// Client names and project titles that differ only in case, in any script, or in the blanks around
// them, are one name: the store refuses the second. The rule is the program's own; the file keeps
// no trace of it, so any SQLite tool reads and writes it, and a file that already holds such a pair
// opens and works.

namespace {

// Runs SQL on the closed file as any SQLite tool would, without the program's functions.
void RunAsAnyTool(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close_v2(db);
}

std::optional<QString> Refusal(const std::function<void()>& change) {
    try {
        change();
    } catch (const StoreError& error) {
        return error.Message();
    }
    return std::nullopt;
}

const QString kClientTaken = QStringLiteral("There is already a client with this name.");
const QString kTitleTaken = QStringLiteral("There is already a project with this title.");

}  // namespace

TEST(NameRules, ASecondNameThatDiffersOnlyInCaseOrBlanksIsRefusedInEveryScript) {
    const struct {
        const char* existing;
        const char* added;
        bool refused;
    } cases[] = {
        {"École Élan", "école élan", true},  // Latin with accents
        {"Straße", "STRASSE", true},         // a letter whose capital is two letters
        {"ΣΟΦΟΣ", "σοφος", true},            // Greek, with the final sigma
        {"Москва", "МОСКВА", true},          // Cyrillic
        {"ÅNGSTRÖM", "ångström", true},      //
        {"Bluepath", " bluepath ", true},    // blanks around a name
        {"E\u0301cole", "École", true},      // the accent typed apart or as one letter
        {"Ecole", "École", false},           // a different letter
        {"Bluepath", "Blue path", false},    // a blank inside is part of the name
        {"日本", "日本語", false},           //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        TempFolder folder;
        FixtureBuilder fixture(folder.File(QStringLiteral("names.mdb")));
        const qint64 client = fixture.AddClient(QString::fromUtf8(c.existing));
        fixture.AddProject(QString::fromUtf8(c.existing), client);
        const QString added = QString::fromUtf8(c.added);
        const auto clientRefusal = Refusal([&] { fixture.AddClient(added); });
        const auto projectRefusal = Refusal([&] { fixture.AddProject(added, client); });
        EXPECT_EQ(clientRefusal, c.refused ? std::optional(kClientTaken) : std::nullopt);
        EXPECT_EQ(projectRefusal, c.refused ? std::optional(kTitleTaken) : std::nullopt);
        Statement count =
            fixture.Db().SharedConnection()->Prepare(QStringLiteral("SELECT count(*) FROM Clients"));
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(count.Long(0), c.refused ? 1 : 2);
    }
}

// A rename is held to the same rule, whether through a recordset or a statement; a row may change
// the case of its own name.
TEST(NameRules, ARenameToAnotherRowsNameInAnotherCaseIsRefused) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("names.mdb")));
    const qint64 ecole = fixture.AddClient(QStringLiteral("École Élan"));
    const qint64 other = fixture.AddClient(QStringLiteral("Other"));
    auto clients = OpenClientsTable(fixture.Db());
    clients->SetIndex(QStringLiteral("ClientID"));
    clients->Seek(other);
    EXPECT_EQ(Refusal([&] {
                  clients->Edit();
                  clients->SetField(QStringLiteral("Client"), QStringLiteral("ÉCOLE ÉLAN"));
                  clients->Update();
              }),
              kClientTaken);
    clients->CancelUpdate();
    EXPECT_EQ(Refusal([&] {
                  fixture.Db().Execute(QStringLiteral("UPDATE Clients SET Client = ?1 WHERE ClientNo = ?2"),
                                       {Value(QStringLiteral("école élan")), Value(other)});
              }),
              kClientTaken);
    clients->Seek(ecole);
    clients->Edit();
    clients->SetField(QStringLiteral("Client"), QStringLiteral("ÉCOLE ÉLAN"));
    clients->Update();
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("ÉCOLE ÉLAN"));
}

// A name looked for in another case, in any script, finds its row.
TEST(NameRules, ASeekFindsANameTypedInAnotherCase) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("names.mdb")));
    fixture.AddClient(QStringLiteral("Acme"));
    const qint64 ecole = fixture.AddClient(QStringLiteral("École Élan"));
    auto clients = OpenClientsTable(fixture.Db());
    clients->Seek(QStringLiteral("école élan"));
    ASSERT_FALSE(clients->NoMatch());
    EXPECT_EQ(clients->Field(QStringLiteral("ClientNo")).ToLong(), ecole);
    clients->Seek(QStringLiteral("Ecole Elan"));
    EXPECT_TRUE(clients->NoMatch());
}

// A file written by another tool may hold two names that differ only in case: it opens, each row is
// found by its own spelling, rows change and go, and only a new name is held to the rule.
TEST(NameRules, AFileThatAlreadyHoldsSuchAPairOpensAndWorks) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("pair.mdb"));
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("No Client"));
        fixture.Close();
    }
    RunAsAnyTool(path,
                 "INSERT INTO Clients (Client) VALUES ('École Élan'), ('école élan');"
                 "INSERT INTO Projects (ProjClient, ProjTitle) VALUES (2, 'Été'), (3, 'été');");
    auto db = Workspace::OpenDatabase(path);
    auto clients = OpenClientsTable(*db);
    for (const auto& [name, number] : {std::pair{"École Élan", 2}, std::pair{"école élan", 3}}) {
        clients->Seek(QString::fromUtf8(name));
        ASSERT_FALSE(clients->NoMatch()) << name;
        EXPECT_EQ(clients->Field(QStringLiteral("ClientNo")).ToLong(), number);
    }
    auto projects = OpenProjectsTable(*db);
    projects->Seek(QStringLiteral("été"));
    projects->Edit();
    projects->SetField(QStringLiteral("ProjClient"), qint64{1});
    projects->Update();
    projects->Edit();
    projects->SetField(QStringLiteral("ProjTitle"), QStringLiteral("ÉTÉ"));
    projects->Update();
    EXPECT_EQ(Refusal([&] {
                  projects->AddNew();
                  projects->SetField(QStringLiteral("ProjTitle"), QStringLiteral("éTÉ"));
                  projects->SetField(QStringLiteral("ProjClient"), qint64{1});
                  projects->Update();
              }),
              kTitleTaken);
    projects->CancelUpdate();
    clients->Seek(QStringLiteral("école élan"));
    clients->Edit();
    clients->SetField(QStringLiteral("Client"), QStringLiteral("Elan Two"));
    clients->Update();
    clients->Delete();
    EXPECT_EQ(db->Execute(QStringLiteral("DELETE FROM Projects WHERE ProjTitle = ?1"),
                          {Value(QStringLiteral("Été"))}),
              1);
    db->Close();
    EXPECT_EQ(CountRows(path, QStringLiteral("Clients")), 2);
    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 1);
}

// After the program has used a file, its schema names nothing of the program's own, and a tool
// without the program's functions reads and writes its names.
TEST(NameRules, TheFileStaysUsableByAnySqliteTool) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("tool.mdb"));
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("École Élan"));
        fixture.AddProject(QStringLiteral("Été"), 1);
        fixture.Close();
    }
    RunAsAnyTool(path,
                 "INSERT INTO Clients (Client) VALUES ('Zeta');"
                 "UPDATE Clients SET Client = 'Zeta Two' WHERE Client = 'Zeta';"
                 "UPDATE Projects SET ProjTitle = 'Hiver' WHERE ProjTitle = 'Été';"
                 "DELETE FROM Clients WHERE Client = 'Zeta Two';");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE sql LIKE '%horolan%'", -1, &st,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    EXPECT_EQ(CountRows(path, QStringLiteral("Clients")), 1);
}
