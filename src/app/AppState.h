#pragma once

#include <QString>
#include <memory>
#include <vector>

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
    bool SuppressEditEvents = false;
    qint32 ClientPosition = 0;
    qint32 ProjectPosition = 0;
    qint32 SessionPosition = 0;
    std::vector<qint32> SelectedProjects;
    qint16 SelectedProjectCount = -1;
    qint16 ReportFontSize = 10;
    QString ReportFontName = QStringLiteral("Arial");
    qint16 ScaledLeftMargin = 0;
    qint16 ScaledRightMargin = 0;
    qint16 ScaledTopMargin = 0;
    qint16 ScaledBottomMargin = 0;
    qint16 TimeColumn = 6500;
    qint16 ScaledTimeColumn = 0;
    qint16 CharWidth = 0;
    qint16 LineHeight = 0;
    qint32 PageHeight = 0;
    qint32 PageWidth = 0;
    qint16 TopMargin = 1440;
    qint16 BottomMargin = 1440;
    qint16 LeftMargin = 1440;
    qint16 RightMargin = 1440;
    float ZoomFactor = 0.5f;
    bool SplashMode = false;
    bool SessionEditShown = false;
    qint16 MarginUnits = 0;
    qint16 DescriptionLines = 5;
    float SavedZoom = 0.5f;
    bool StartingUp = false;
    DateTime ReportEndDate;
    DateTime ReportStartDate = DateTime::FromSerialDay(-657434);
    bool IgnoreLogInClick = false;

    // Closes the three recordsets and the database, in that order, and clears the handles.
    void CloseDatabase();
    // Opens the database at path and its three tables and makes it the current one, with no word to
    // the user; raises StoreError (the main window's own opening tells which part failed).
    void OpenDatabaseAndTables(const QString& path);
};
