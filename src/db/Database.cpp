/*
 * Runs the database's work through its shared Connection: opening a recordset either checks the
 * table against the schema or runs the caller's SELECT for keys, and each change runs in its own
 * transaction, or in a savepoint when one is already open. Every path that may have changed rows
 * calls Changed, so recordsets see a new generation.
 */
#include "Database.h"

#include <sqlite3.h>

#include "db/StoreError.h"

Database::Database(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

Database::~Database() {
    try {
        Close();
    } catch (const StoreError&) {
        // Closing is best effort here; the file stays as the last commit left it.
    }
}

std::unique_ptr<TableRecordset> Database::OpenTable(const QString& table, const QString& index) {
    const TableDef* def = FindTableDef(table);
    if (def == nullptr) {
        throw StoreError(StoreErrorCode::TableMissing, QStringLiteral("There is no table %1.").arg(table));
    }
    // The table must exist in this file with every field of the schema.
    {
        // Each column of the file's table whose name is a schema field counts once; other columns
        // are ignored. Example: five schema fields against a table holding four of them plus one
        // other column gives matched 4, not 5, and the open is refused. The block returns the
        // statement to the cache before the recordset is made.
        Statement st = connection_->Prepare(std::string("SELECT name FROM pragma_table_info(?1)"));
        st.BindText(1, def->Name);
        int matched = 0;
        while (st.Step()) {
            if (def->FieldIndex(st.Text(0)) >= 0) {
                ++matched;
            }
        }
        if (matched != static_cast<int>(def->Fields.size())) {
            throw StoreError(
                StoreErrorCode::TableMissing,
                QStringLiteral("The table %1 is missing from the database or incomplete.").arg(def->Name));
        }
    }
    return std::make_unique<TableRecordset>(connection_, *def, index);
}

std::unique_ptr<Dynaset> Database::OpenDynaset(const QString& table, const QString& select,
                                               const std::vector<Value>& values) {
    const TableDef* def = FindTableDef(table);
    if (def == nullptr) {
        throw StoreError(StoreErrorCode::TableMissing, QStringLiteral("There is no table %1.").arg(table));
    }
    std::vector<qint64> keys;
    {
        Statement st = connection_->Prepare(select);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Dates are bound as their ISO text, the form ToStored keeps them in; other values are
            // bound as they are. Only the first column, the key, is kept.
            st.Bind(static_cast<int>(i + 1),
                    values[i].IsDate() ? Value(values[i].ToDate().ToIso()) : values[i]);
        }
        while (st.Step()) {
            keys.push_back(st.Long(0));
        }
    }
    return std::make_unique<Dynaset>(connection_, *def, std::move(keys));
}

qint64 Database::Execute(const QString& sql, const std::vector<Value>& values) {
    Connection& conn = *connection_;
    sqlite3* db = conn.Handle();
    // Autocommit on means no transaction is open, so this call makes the outermost one; otherwise
    // it nests as a savepoint inside the caller's.
    const bool outer = sqlite3_get_autocommit(db) != 0;
    if (outer) {
        conn.Exec("BEGIN IMMEDIATE");
    } else {
        conn.Exec("SAVEPOINT execute_statement");
    }
    try {
        Statement st = conn.Prepare(sql);
        for (std::size_t i = 0; i < values.size(); ++i) {
            st.Bind(static_cast<int>(i + 1),
                    values[i].IsDate() ? Value(values[i].ToDate().ToIso()) : values[i]);
        }
        st.Run();
        // Read right after the statement runs, before COMMIT or RELEASE.
        const qint64 changed = sqlite3_changes64(db);
        conn.Exec(outer ? "COMMIT" : "RELEASE execute_statement");
        conn.Changed();
        return changed;
    } catch (const StoreError&) {
        if (outer) {
            // The rollback's own result is ignored, so the original StoreError is the one
            // rethrown; Changed runs because rows may have changed before the failure.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(db, "ROLLBACK TO execute_statement; RELEASE execute_statement", nullptr, nullptr,
                         nullptr);
        }
        conn.Changed();
        throw;
    }
}

// Inside another transaction (an undo step's), a savepoint of its own.
Database::Transaction::Transaction(Database& db)
    : db_(db), outer_(sqlite3_get_autocommit(db.connection_->Handle()) != 0) {
    db_.connection_->Exec(outer_ ? "BEGIN IMMEDIATE" : "SAVEPOINT transaction_guard");
}

Database::Transaction::~Transaction() {
    // Only an uncommitted guard rolls back: when Commit's Exec raised, open_ is still true and the
    // changes are undone here. Skipped once the connection is closed, where Handle would raise.
    if (open_ && db_.connection_->IsOpen()) {
        sqlite3_exec(db_.connection_->Handle(),
                     outer_ ? "ROLLBACK" : "ROLLBACK TO transaction_guard; RELEASE transaction_guard",
                     nullptr, nullptr, nullptr);
        db_.connection_->Changed();
    }
}

void Database::Transaction::Commit() {
    db_.connection_->Exec(outer_ ? "COMMIT" : "RELEASE transaction_guard");
    open_ = false;
}

void Database::Close() {
    if (!connection_->IsOpen()) {
        return;
    }
    // Copy the log into the file and empty it, so the closed file holds every row by itself.
    sqlite3_wal_checkpoint_v2(connection_->Handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    connection_->Close();
}
