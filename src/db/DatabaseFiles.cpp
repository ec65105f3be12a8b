#include "DatabaseFiles.h"

#include <QFile>
#include <QFileInfo>

#include "db/FileSync.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

qint64 CreateNewDatabase(const QString& path) {
    QFile::remove(path);
    // What a failed creation leaves (an empty file on a full disk, a log) is removed again, but
    // only what it made itself.
    const bool wasThere = QFileInfo::exists(path);
    const auto failed = [&](qint64 number) {
        if (!wasThere) {
            QFile::remove(path);
            RemoveCompanionFiles(path);
        }
        return number;
    };
    try {
        Workspace::CreateDatabase(path)->Close();
        return 0;
    } catch (const StoreError& error) {
        return failed(error.Number());
    } catch (const std::exception&) {
        return failed(3000);  // an unexpected failure still reaches the caller as a number
    }
}

std::unique_ptr<Database> OpenDatabaseExclusive(const QString& path, OpenNotes* notes) {
    // Through a symbolic link the file is worked on where it lies: SQLite keeps its log beside the
    // link's target, and that is the log the open looks at and the flushes sync.
    return Workspace::OpenDatabase(FileBehindLinks(path), false, notes);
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
