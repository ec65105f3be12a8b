#include "DatabaseFiles.h"

#include <QFile>

#include "db/StoreError.h"
#include "db/Workspace.h"

qint64 CreateNewDatabase(const QString& path) {
    QFile::remove(path);
    try {
        Workspace::CreateDatabase(path)->Close();
        return 0;
    } catch (const StoreError& error) {
        return error.Number();
    } catch (const std::exception&) {
        return 3000;  // an unexpected failure still reaches the caller as a number
    }
}

std::unique_ptr<Database> OpenDatabaseExclusive(const QString& path, OpenNotes* notes) {
    return Workspace::OpenDatabase(path, false, notes);
}

std::unique_ptr<TableRecordset> OpenProjectsTable(Database& db) {
    return db.OpenTable(QStringLiteral("Projects"), QStringLiteral("ProjectTitle"));
}

std::unique_ptr<TableRecordset> OpenClientsTable(Database& db) {
    return db.OpenTable(QStringLiteral("Clients"), QStringLiteral("ClientName"));
}

std::unique_ptr<TableRecordset> OpenSessionsTable(Database& db) {
    return db.OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
}
