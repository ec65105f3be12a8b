/*
 * Builds test databases through the store. The constructor creates a file with the schema and
 * keeps it open. Each Add method appends one row through a fresh recordset and returns the number
 * the store reports for it. Close releases the file. CountRows works on a closed file, and
 * AddClientLeftInTheLog writes from a forked child that never closes the database.
 */
#include "FixtureBuilder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "db/DatabaseFiles.h"
#include "db/Workspace.h"

// EXPECT_EQ does not stop the test, so a failed create is reported and the open below still runs.
FixtureBuilder::FixtureBuilder(const QString& path) {
    EXPECT_EQ(CreateNewDatabase(path), 0);
    db_ = Workspace::OpenDatabase(path);
}

qint64 FixtureBuilder::AddClient(const QString& name) {
    auto rs = OpenClientsTable(*db_);
    rs->AddNew();
    rs->SetField(QStringLiteral("Client"), name);
    rs->Update();
    // The returned number is what AddProject and AddSession take as clientNo or projectNo to link
    // their rows.
    return rs->LastModified();
}

qint64 FixtureBuilder::AddProject(const QString& title, qint64 clientNo) {
    auto rs = OpenProjectsTable(*db_);
    rs->AddNew();
    rs->SetField(QStringLiteral("ProjTitle"), title);
    rs->SetField(QStringLiteral("ProjClient"), clientNo);
    rs->Update();
    return rs->LastModified();
}

qint64 FixtureBuilder::AddSession(qint64 projectNo, DateTime on, std::optional<DateTime> off,
                                  const QString& memo) {
    auto rs = OpenSessionsTable(*db_);
    rs->AddNew();
    rs->SetField(QStringLiteral("SessProj"), projectNo);
    rs->SetField(QStringLiteral("DateOn"), on);
    // Without off, DateOff is not set at all rather than set to some value.
    if (off) {
        rs->SetField(QStringLiteral("DateOff"), *off);
    }
    rs->SetField(QStringLiteral("Memo"), memo);
    rs->Update();
    return rs->LastModified();
}

void FixtureBuilder::Close() {
    db_->Close();
}

qint64 CountRows(const QString& path, const QString& table) {
    auto db = Workspace::OpenDatabase(path);
    // The key index is chosen by table name, and any name other than Clients or Projects gets
    // SessionID.
    auto rs = db->OpenTable(table, table == QLatin1String("Clients")    ? QStringLiteral("ClientID")
                                   : table == QLatin1String("Projects") ? QStringLiteral("ProjectID")
                                                                        : QStringLiteral("SessionID"));
    return rs->RecordCount();
}

bool AddClientLeftInTheLog(const QString& path, const QString& name) {
    return RunInChild([&]() -> int {
               auto db = Workspace::OpenDatabase(path);
               auto clients = OpenClientsTable(*db);
               clients->AddNew();
               clients->SetField(QStringLiteral("Client"), name);
               clients->Update();
               // _exit ends the child before db's destructor can close the file, so the Update is
               // left as a crash would leave it.
               _exit(0);  // no destructor closes the database
           }) == 0;
}
