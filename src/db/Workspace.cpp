#include "Workspace.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "db/DatabaseHeader.h"
#include "db/FileSync.h"
#include "db/NameRules.h"
#include "db/Schema.h"
#include "db/StoreError.h"

namespace {

// Reads the file's header before SQLite sees it, so that a file that is not a database is refused
// without being touched. Whether a database is whole is SQLite's to say (see CheckWhole): a header
// that counts more pages than the file holds is what an interrupted checkpoint leaves, and the log
// beside the file still holds those pages.
DatabaseHeader CheckHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StoreError(SQLITE_CANTOPEN,
                         QStringLiteral("The file cannot be read: ") + file.errorString() + u'.');
    }
    const std::optional<DatabaseHeader> header = ParseDatabaseHeader(file.read(100));
    if (!header) {
        throw StoreError(SQLITE_NOTADB, QStringLiteral("The file is not a database."));
    }
    return *header;
}

// The message for a database SQLite found damaged, naming the likely cause when the header shows it.
StoreError Damaged(const QString& path, const DatabaseHeader& header) {
    if (header.ShorterThanItsHeader(path)) {
        return StoreError(
            SQLITE_CORRUPT,
            QStringLiteral("The database file is damaged: it is shorter than its contents need."));
    }
    return StoreError(SQLITE_CORRUPT, QStringLiteral("The database file is damaged."));
}

bool IsDamage(const StoreError& error) {
    return error.Number() == SQLITE_CORRUPT || error.Number() == SQLITE_NOTADB;
}

// Asks SQLite whether the file, with whatever log beside it SQLite has folded in, is whole. The
// quick check reads every page once, so a file cut short fails here rather than at some later read.
void CheckWhole(Connection& conn, const QString& path, const DatabaseHeader& header) {
    try {
        Statement st = conn.Prepare(std::string("PRAGMA quick_check(1)"));
        if (!st.Step() || st.Text(0) != QLatin1String("ok")) {
            throw Damaged(path, header);
        }
    } catch (const StoreError& error) {
        if (IsDamage(error)) {
            throw Damaged(path, header);
        }
        throw;
    }
}

sqlite3* OpenHandle(const QString& path, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        throw SqliteError(extended, detail);
    }
    sqlite3_extended_result_codes(db, 1);
    RegisterNameKey(db);
    // A second program waits this long for the lock before it is told the file is in use.
    sqlite3_busy_timeout(db, 200);
    return db;
}

qint64 PragmaNumber(Connection& conn, const char* sql) {
    Statement st = conn.Prepare(std::string(sql));
    return st.Step() ? st.Long(0) : 0;
}

// Durable commits: the log is synced at every commit, so a change that has been reported written
// survives the program being killed or the machine losing power.
void UseDurableLog(Connection& conn) {
    Statement st = conn.Prepare(std::string("PRAGMA journal_mode = WAL"));
    const QString mode = st.Step() ? st.Text(0) : QString();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("The database's log cannot be created beside it."));
    }
}

void ApplyConnectionSettings(Connection& conn) {
    conn.Exec("PRAGMA synchronous = FULL");
    conn.Exec("PRAGMA journal_size_limit = 1048576");
    // A checkpoint syncs the file twice; at the default of 1000 pages one would fall every few
    // minutes of typing. Ten times that keeps them rare; closing the file checkpoints anyway.
    conn.Exec("PRAGMA wal_autocheckpoint = 10000");
    // 16 MB of page cache keeps the indexes of a large database in memory for seeks.
    conn.Exec("PRAGMA cache_size = -16384");
    conn.Exec("PRAGMA foreign_keys = OFF");
}

}  // namespace

std::unique_ptr<Database> Workspace::CreateDatabase(const QString& path) {
    if (QFileInfo::exists(path)) {
        throw StoreError(StoreErrorCode::FileExists, QStringLiteral("The file already exists."));
    }
    RemoveCompanionFiles(path);
    auto conn =
        std::make_shared<Connection>(OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), path);
    conn->Exec("PRAGMA locking_mode = EXCLUSIVE");
    conn->Exec("PRAGMA page_size = 4096");
    UseDurableLog(*conn);
    ApplyConnectionSettings(*conn);
    conn->Exec("BEGIN IMMEDIATE");
    try {
        conn->Exec(
            QStringLiteral("PRAGMA application_id = %1").arg(kHorolanApplicationId).toUtf8().constData());
        conn->Exec(
            QStringLiteral("PRAGMA user_version = %1").arg(kHorolanSchemaVersion).toUtf8().constData());
        conn->Exec(SchemaSql().toUtf8().constData());
        conn->Exec("COMMIT");
    } catch (const StoreError&) {
        sqlite3_exec(conn->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    GuardNamesInAnyCase(*conn);
    return std::make_unique<Database>(conn);
}

std::unique_ptr<Database> Workspace::OpenDatabase(const QString& path, bool forReading) {
    const QFileInfo info(path);
    if (!info.exists()) {
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("The file does not exist."));
    }
    if (!info.isFile()) {
        throw StoreError(SQLITE_NOTADB, QStringLiteral("The file is not a database."));
    }
    const DatabaseHeader header = CheckHeader(path);
    // A file closed cleanly has no log beside it and a header that matches its length; reading every
    // page of it again at each start would cost a tenth of a second on a large file for nothing.
    // After a crash either may differ, and then SQLite is asked whether the file is whole.
    const bool suspect =
        QFileInfo(path + QStringLiteral("-wal")).size() > 0 || header.ShorterThanItsHeader(path);
    auto conn = std::make_shared<Connection>(OpenHandle(path, SQLITE_OPEN_READWRITE), path);
    if (sqlite3_db_readonly(conn->Handle(), "main") == 1) {
        throw StoreError(
            SQLITE_READONLY,
            QStringLiteral("The database is read-only: it cannot be changed, so it cannot be used."));
    }
    // Held from the first read until the file is closed: no other program can open it meanwhile.
    conn->Exec("PRAGMA locking_mode = EXCLUSIVE");
    qint64 applicationId = 0;
    try {
        applicationId = PragmaNumber(*conn, "PRAGMA application_id");
    } catch (const StoreError& error) {
        if (IsDamage(error)) {
            throw Damaged(path, header);
        }
        throw;
    }
    if (applicationId != kHorolanApplicationId && applicationId != kHorolanBackupApplicationId) {
        throw StoreError(
            StoreErrorCode::NotAHorolanDatabase,
            QStringLiteral("The file is not a Horolan database; it may belong to another program."));
    }
    if (suspect) {
        CheckWhole(*conn, path, header);
    }
    if (forReading) {
        return std::make_unique<Database>(conn);
    }
    UseDurableLog(*conn);
    ApplyConnectionSettings(*conn);
    // A first write takes the exclusive lock now and proves that the file and its folder can be
    // written, so a read-only place is refused here rather than at the first keystroke.
    const qint64 version = PragmaNumber(*conn, "PRAGMA user_version");
    conn->Exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
    if (applicationId == kHorolanBackupApplicationId) {
        // A backup opened to work in is a database of its own now: the next exit of the file it
        // was made from must not replace it.
        conn->Exec(
            QStringLiteral("PRAGMA application_id = %1").arg(kHorolanApplicationId).toUtf8().constData());
    }
    GuardNamesInAnyCase(*conn);
    return std::make_unique<Database>(conn);
}

void Workspace::CompactDatabase(const QString& source, const QString& destination) {
    if (QFileInfo::exists(destination) && QFileInfo(destination).size() > 0) {
        throw StoreError(StoreErrorCode::FileExists,
                         QStringLiteral("The file %1 already exists.").arg(destination));
    }
    {
        std::unique_ptr<Database> db = OpenDatabase(source, true);
        auto conn = db->SharedConnection();
        Statement st = conn->Prepare(std::string("VACUUM INTO ?1"));
        st.BindText(1, destination);
        st.Run();
    }
}
