/*
 * Releases the three recordsets before closing and dropping the current database.
 */
#include "AppState.h"

#include "db/StoreError.h"

void AppState::CloseDatabase() {
    SessionsRS.reset();
    ClientsRS.reset();
    ProjectsRS.reset();
    if (CurrentDb) {
        PassOver([&] { CurrentDb->Close(); });
    }
    CurrentDb.reset();
}
