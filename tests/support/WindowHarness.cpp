#include "WindowHarness.h"

#include "db/DatabaseFiles.h"

void WindowHarness::Open(const QString& path) {
    State.CloseDatabase();
    State.CurrentDb = OpenDatabaseExclusive(path);
    State.ProjectsRS = OpenProjectsTable(*State.CurrentDb);
    State.ClientsRS = OpenClientsTable(*State.CurrentDb);
    State.SessionsRS = OpenSessionsTable(*State.CurrentDb);
    State.CurrentDatabase = path;
    State.DatabaseOpen = true;
}
