#pragma once

#include <QString>
#include <memory>

#include "core/DateTime.h"
#include "db/Database.h"
#include "db/TableRecordset.h"

// The state shared by every window for the whole run. Owned by the entry routine and handed to
// each window by reference; a test builds its own.
struct AppState {
    static inline const QString NoCurrentDatabase = QStringLiteral("No current database");

    bool DatabaseOpen = false;
    DateTime LogOnTime;
    DateTime LogOffTime;
    bool IsLogging = false;
    qint32 ElapsedHours = 0;
    qint32 ElapsedMinutes = 0;
    DateTime TickTime;
    std::unique_ptr<Database> CurrentDb;
    std::unique_ptr<TableRecordset> ProjectsRS;
    std::unique_ptr<TableRecordset> ClientsRS;
    std::unique_ptr<TableRecordset> SessionsRS;
    QString CurrentDatabase = NoCurrentDatabase;
    qint32 LogProjectNo = 0;
    bool SplashMode = false;
    bool StartingUp = false;
    bool IgnoreLogInClick = false;

    // Closes the three recordsets and the database, in that order, and clears the handles.
    void CloseDatabase();
    // Opens the database at path and its three tables and makes it the current one, with no word to
    // the user; raises StoreError (the main window's own opening tells which part failed).
    void OpenDatabaseAndTables(const QString& path);
};
