#pragma once

#include <QString>
#include <memory>

#include "db/Database.h"
#include "db/Workspace.h"

// Builds an empty database with the full schema at path, first deleting any file there. Returns 0
// on success, otherwise the store's error number; raises nothing. A failed creation leaves no file
// of its own making behind.
qint64 CreateNewDatabase(const QString& path);

// The steps of opening the current database, each raising StoreError on its own failure so the
// caller can tell which part could not be opened. A path through symbolic links opens the file
// they lead to; the caller keeps the name the user chose.
std::unique_ptr<Database> OpenDatabaseExclusive(const QString& path, OpenNotes* notes = nullptr);
std::unique_ptr<TableRecordset> OpenProjectsTable(Database& db);  // on ProjectTitle
std::unique_ptr<TableRecordset> OpenClientsTable(Database& db);   // on ClientName
std::unique_ptr<TableRecordset> OpenSessionsTable(Database& db);  // on SessionID
