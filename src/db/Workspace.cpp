#include "Workspace.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "db/DatabaseHeader.h"
#include "db/FileSync.h"
#include "db/NameRules.h"
#include "db/Schema.h"
#include "db/StoreError.h"
#include "db/UndoStep.h"
#include "db/WriteAheadLog.h"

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

// Asks SQLite whether the file, with whatever log beside it SQLite folds in, is whole. The quick
// check reads every page once and checks each b-tree and the free list; the full check also finds
// every row in each of its table's indexes, which is what a log folded into a file it does not
// belong to, or a page written to the wrong place, breaks while every b-tree still looks right.
void CheckWhole(Connection& conn, const QString& path, const DatabaseHeader& header, bool full) {
    try {
        Statement st =
            conn.Prepare(std::string(full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)"));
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

StoreError ReadOnlyError() {
    return StoreError(
        SQLITE_READONLY,
        QStringLiteral("The database is read-only: it cannot be changed, so it cannot be used."));
}

// A connection that reads only: it runs no statement that writes, and closing it never folds a log
// into the file. Holding the file for itself, it keeps the index of a log in memory, so nothing
// needs writing beside the file either but an empty log where the file is marked for one, which
// goes again when it closes. A file that cannot be written is read without holding it, when
// `readOnlyToo`; otherwise it is refused at once.
std::shared_ptr<Connection> OpenToLook(const QString& path, bool readOnlyToo) {
    const QString log = LogPathOf(path);
    const QString index = path + QStringLiteral("-shm");
    const bool hadLog = QFileInfo::exists(log);
    const bool hadIndex = QFileInfo::exists(index);
    sqlite3* db = OpenHandle(path, SQLITE_OPEN_READWRITE);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto conn = std::make_shared<Connection>(db, path);
    conn->AfterClose([=] {
        if (!hadLog && QFileInfo(log).size() == 0) {
            QFile::remove(log);
        }
        if (!hadIndex) {
            QFile::remove(index);
        }
    });
    if (sqlite3_db_readonly(db, "main") != 1) {
        conn->Exec("PRAGMA locking_mode = EXCLUSIVE");
    } else if (!readOnlyToo) {
        throw ReadOnlyError();
    }
    conn->Exec("PRAGMA query_only = ON");
    return conn;
}

struct Looked {
    bool EveryTable = false;  // every table of the schema is there with all its fields
    bool Backup = false;      // a backup the compaction made and marked
};

// Refuses what is not a whole Horolan database of a format this program knows, reading only.
Looked LookAt(Connection& conn, const QString& path, const DatabaseHeader& header, bool check, bool full) {
    qint64 applicationId = 0;
    qint64 format = 0;
    bool everyTable = true;
    try {
        conn.Exec("PRAGMA cache_size = -16384");  // the full check seeks each row in every index
        applicationId = PragmaNumber(conn, "PRAGMA application_id");
        format = PragmaNumber(conn, "PRAGMA user_version");
        for (const TableDef& table : SchemaTables()) {
            Statement st = conn.Prepare(std::string("SELECT name FROM pragma_table_info(?1)"));
            st.BindText(1, table.Name);
            std::size_t fields = 0;
            while (st.Step()) {
                fields += table.FieldIndex(st.Text(0)) >= 0 ? 1 : 0;
            }
            everyTable = everyTable && fields == table.Fields.size();
        }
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
    if (format > kHorolanSchemaVersion) {
        throw StoreError(StoreErrorCode::NewerFormat,
                         QStringLiteral("The database was written by a newer version of Horolan "
                                        "(format %1; this version knows format %2).")
                             .arg(format)
                             .arg(kHorolanSchemaVersion));
    }
    if (check) {
        CheckWhole(conn, path, header, full);
    }
    return Looked{everyTable, applicationId == kHorolanBackupApplicationId};
}

// The file's first page as it is on disk, before any log is read in.
QByteArray FirstPage(const QString& path, const DatabaseHeader& header) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(header.PageSize) : QByteArray();
}

// Whether a refusal of the file read with its log may be the log's doing: what the log's pages
// make of the file is damaged, another program's, or of an unknown format.
bool Disowns(const StoreError& error) {
    return IsDamage(error) || error.Number() == StoreErrorCode::NotAHorolanDatabase ||
           error.Number() == StoreErrorCode::NewerFormat;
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
    PrepareUndoJournal(*conn);
    return std::make_unique<Database>(conn);
}

std::unique_ptr<Database> Workspace::OpenDatabase(const QString& path, bool forReading, OpenNotes* notes) {
    const QFileInfo info(path);
    if (!info.exists()) {
        throw StoreError(SQLITE_CANTOPEN, QStringLiteral("The file does not exist."));
    }
    if (!info.isFile()) {
        throw StoreError(SQLITE_NOTADB, QStringLiteral("The file is not a database."));
    }
    const DatabaseHeader header = CheckHeader(path);
    // A compaction or copy reads a file the window has checked as it opened it; it checks the file
    // again only when something beside it or in it may have changed since.
    const LogSummary log = ReadLogSummary(LogPathOf(path));
    const bool logToFold = log.IsLog && log.CommittedFrames > 0;
    const bool full = !forReading || logToFold;
    const bool check = full || header.ShorterThanItsHeader(path);

    // Everything is looked at through a connection that cannot write, so a file refused here, and
    // a log beside it, stay as they were.
    std::shared_ptr<Connection> look;
    Looked looked;
    if (!logToFold || (log.PageSize == header.PageSize && LogFitsFile(log, FirstPage(path, header)))) {
        try {
            look = OpenToLook(path, forReading);
            looked = LookAt(*look, path, header, check, full);
        } catch (const StoreError& error) {
            if (!logToFold || !Disowns(error)) {
                throw;
            }
            look.reset();
        }
    }
    std::optional<QString> aside;
    if (!look) {
        // The log does not fit the file: it belongs to another file that had this name, or to this
        // file as it was before it was replaced. It is kept, out of SQLite's way, and the file is
        // looked at alone; when the file alone is refused too, the log goes back where it was.
        aside = SetLogAside(path);
        if (!aside) {
            throw StoreError(SQLITE_CANTOPEN,
                             QStringLiteral("A log file that does not belong to the database lies beside "
                                            "it and cannot be moved out of the way."));
        }
        try {
            look = OpenToLook(path, forReading);
            looked = LookAt(*look, path, header, true, true);
        } catch (const StoreError&) {
            look.reset();
            PutLogBack(path, *aside);
            throw;
        }
        if (notes) {
            notes->LogSetAsideAs = *aside;
        }
    }
    // A file that lacks one of the tables is left open to read only: the table it lacks is refused
    // by name when it is opened, and nothing has been written to the file.
    if (!looked.EveryTable) {
        return std::make_unique<Database>(look);
    }
    if (forReading) {
        // The compaction writes its copy to another file; a log that has passed the checks with
        // the file is folded into it as the file closes, as when the program closes it.
        look->Exec("PRAGMA query_only = OFF");
        sqlite3_db_config(look->Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return std::make_unique<Database>(look);
    }
    look->Close();

    auto conn = std::make_shared<Connection>(OpenHandle(path, SQLITE_OPEN_READWRITE), path);
    if (sqlite3_db_readonly(conn->Handle(), "main") == 1) {
        throw ReadOnlyError();
    }
    // Held from the first read until the file is closed: no other program can open it meanwhile.
    conn->Exec("PRAGMA locking_mode = EXCLUSIVE");
    try {
        PragmaNumber(*conn, "PRAGMA application_id");
    } catch (const StoreError& error) {
        if (IsDamage(error)) {
            throw Damaged(path, header);
        }
        throw;
    }
    UseDurableLog(*conn);
    ApplyConnectionSettings(*conn);
    // A first write takes the exclusive lock now and proves that the file and its folder can be
    // written, so a read-only place is refused here rather than at the first keystroke.
    const qint64 version = PragmaNumber(*conn, "PRAGMA user_version");
    conn->Exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
    if (looked.Backup) {
        // A backup opened to work in is a database of its own now: the next exit of the file it
        // was made from must not replace it.
        conn->Exec(
            QStringLiteral("PRAGMA application_id = %1").arg(kHorolanApplicationId).toUtf8().constData());
    }
    GuardNamesInAnyCase(*conn);
    // Only now, with the file checked and known to be one of ours, may the journal's tables be added.
    PrepareUndoJournal(*conn);
    return std::make_unique<Database>(conn);
}

bool Workspace::IsWhole(const QString& path) {
    try {
        const DatabaseHeader header = CheckHeader(path);
        const auto look = OpenToLook(path, true);
        CheckWhole(*look, path, header, true);
        return true;
    } catch (const StoreError&) {
        return false;
    }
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
