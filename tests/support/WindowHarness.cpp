/*
 * Opens the database and its tables through the harness's own state.
 */
#include "WindowHarness.h"

#include "db/DatabaseFiles.h"

void WindowHarness::Open(const QString& path) {
    State.OpenDatabaseAndTables(path);
}
