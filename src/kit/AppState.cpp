/*
 * Opens and closes the shared database: opening first closes any current one, then opens the
 * database and its three tables, and only after all four succeed does it mark the path current.
 */
#include "AppState.h"

#include "db/DatabaseFiles.h"
#include "db/StoreError.h"

void AppState::OpenDatabaseAndTables(const QString& path) {
    CloseDatabase();
    CurrentDb = OpenDatabaseExclusive(path);
    ProjectsRS = OpenProjectsTable(*CurrentDb);
    ClientsRS = OpenClientsTable(*CurrentDb);
    SessionsRS = OpenSessionsTable(*CurrentDb);
    CurrentDatabase = path;
    DatabaseOpen = true;
}

void AppState::CloseDatabase() {
    // The recordsets are released before the database they read from.
    SessionsRS.reset();
    ClientsRS.reset();
    ProjectsRS.reset();
    if (CurrentDb) {
        PassOver([&] { CurrentDb->Close(); });
    }
    CurrentDb.reset();
}
