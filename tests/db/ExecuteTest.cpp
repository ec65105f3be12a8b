/*
 * Checks Database::Execute, which runs one statement with bound values and returns the number of
 * rows it changed. A statement that fails partway leaves no change behind, bound text is stored as
 * it stands, and a statement that SQLite rejects throws StoreError carrying SQLite's error code
 * and message.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"

TEST(Execute, AFailingStatementChangesNothing) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    const qint64 client = fixture.AddClient(QStringLiteral("Acme"));
    fixture.AddProject(QStringLiteral("Garden"), client);
    fixture.AddProject(QStringLiteral("Shed"), client);
    // Renaming every project to one title fails on the second row; the first keeps its title.
    EXPECT_THROW(fixture.Db().Execute(QStringLiteral("UPDATE Projects SET ProjTitle = ?1"), {Value("Same")}),
                 StoreError);
    // Garden is still found under its own title and Same is not, so the first row's rename was
    // undone when the second failed.
    auto projects = OpenProjectsTable(fixture.Db());
    projects->Seek(QStringLiteral("Garden"));
    EXPECT_FALSE(projects->NoMatch());
    projects->Seek(QStringLiteral("Same"));
    EXPECT_TRUE(projects->NoMatch());

    // Both projects of the client are moved, so Execute returns 2.
    EXPECT_EQ(
        fixture.Db().Execute(QStringLiteral("UPDATE Projects SET ProjClient = ?1 WHERE ProjClient = ?2"),
                             {Value(99), Value(client)}),
        2);
}

TEST(Execute, ValuesAreBoundNeverRun) {
    TempFolder folder;
    FixtureBuilder fixture(folder.File(QStringLiteral("work.mdb")));
    fixture.AddClient(QStringLiteral("Acme"));
    const QString hostile = QStringLiteral("x'; DROP TABLE Clients; --");
    // The text is bound as a value, so the quote and the DROP are stored as part of the name, and
    // exactly one row is changed.
    EXPECT_EQ(fixture.Db().Execute(QStringLiteral("UPDATE Clients SET Client = ?1"), {Value(hostile)}), 1);
    auto clients = OpenClientsTable(fixture.Db());
    clients->Seek(hostile);
    EXPECT_FALSE(clients->NoMatch());
    try {
        fixture.Db().Execute(QStringLiteral("UPDATE NoSuchTable SET x = 1"));
        FAIL() << "a bad statement ran";
    } catch (const StoreError& error) {
        // SQLite reports the missing table as SQLITE_ERROR, and the error keeps its message.
        EXPECT_EQ(error.Number(), SQLITE_ERROR);
        EXPECT_FALSE(error.Message().isEmpty());
    }
}
