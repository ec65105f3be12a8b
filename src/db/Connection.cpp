/*
 * Wraps one SQLite handle: Connection prepares statements and caches them by their SQL text, and
 * each Statement borrows one and gives it back through Release when destroyed, where a cached one
 * is reset and unbound for reuse and any other is finalized. Every failing SQLite call ends in
 * Raise, which throws SqliteError and notes whether the file looked damaged. The synchronous
 * setting is FULL except between BeginDeferredSync and EndDeferredSync, and RestoreFullSync runs
 * before each statement that writes.
 */
#include "Connection.h"

#include <sqlite3.h>

#include <utility>

#include "db/Schema.h"
#include "db/StoreError.h"

Statement::Statement(Connection& connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}

Statement::~Statement() {
    connection_.Release(stmt_);
}

Statement& Statement::Bind(int position, const Value& value) {
    int rc = SQLITE_OK;
    if (value.IsNull()) {
        rc = sqlite3_bind_null(stmt_, position);
    } else if (value.IsLong()) {
        rc = sqlite3_bind_int64(stmt_, position, value.ToLong());
    } else {
        // Any value that is neither null nor a long, dates included, is bound as the text ToText
        // gives.
        return BindText(position, value.ToText());
    }
    if (rc != SQLITE_OK) {
        connection_.Fail();
    }
    return *this;
}

Statement& Statement::Bind(int position, qint64 value) {
    if (sqlite3_bind_int64(stmt_, position, value) != SQLITE_OK) {
        connection_.Fail();
    }
    return *this;
}

Statement& Statement::BindText(int position, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(stmt_, position, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        connection_.Fail();
    }
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Code and message are read before the reset, so they describe the failed step.
    const int extended = sqlite3_extended_errcode(connection_.Handle());
    const QString detail = QString::fromUtf8(sqlite3_errmsg(connection_.Handle()));
    sqlite3_reset(stmt_);
    connection_.Raise(extended, detail);
}

void Statement::Run() {
    // Rows the statement returns are stepped past and discarded; a failure still raises from Step.
    while (Step()) {
    }
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

qint64 Statement::Long(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

QString Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

Value Statement::Read(int column, const FieldDef& field) const {
    // An INTEGER column for a Long field returns at once; a Date field's column is parsed as ISO
    // text and, when it does not parse, is returned as text; a Long field stored otherwise is
    // still read through sqlite3_column_int64, which converts it.
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_NULL:
            return Value();
        case SQLITE_INTEGER:
            if (field.Type == FieldType::Long) {
                return Value(Long(column));
            }
            break;
        default:
            break;
    }
    if (field.Type == FieldType::Date) {
        if (const auto date = DateTime::FromIso(Text(column))) {
            return Value(*date);
        }
    }
    if (field.Type == FieldType::Long) {
        return Value(Long(column));
    }
    return Value(Text(column));
}

Connection::Connection(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

Connection::~Connection() {
    Close();
}

sqlite3* Connection::Handle() const {
    if (db_ == nullptr) {
        throw StoreError(StoreErrorCode::DatabaseClosed, QStringLiteral("The database is closed."));
    }
    return db_;
}

Statement Connection::Prepare(const std::string& key) {
    sqlite3* db = Handle();
    const auto found = cache_.find(key);
    // A cached statement already lent to a live Statement cannot be shared, so this falls through
    // and prepares a fresh copy; found is then not end, so the copy is never cached and Release
    // finalizes it.
    if (found != cache_.end() && !busy_.contains(found->second)) {
        if (!sqlite3_stmt_readonly(found->second)) {
            RestoreFullSync();
        }
        busy_.insert(found->second);
        return Statement(*this, found->second);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        Fail();
    }
    if (!sqlite3_stmt_readonly(stmt)) {
        try {
            RestoreFullSync();
        } catch (...) {
            // The fresh statement is owned by neither the cache nor a Statement yet, so it is
            // finalized here before the error passes on.
            sqlite3_finalize(stmt);
            throw;
        }
    }
    if (found == cache_.end()) {
        cache_.emplace(key, stmt);
        cached_.insert(stmt);
        busy_.insert(stmt);
    }
    return Statement(*this, stmt);
}

void Connection::Release(sqlite3_stmt* stmt) {
    if (cached_.contains(stmt)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        busy_.erase(stmt);
    } else {
        sqlite3_finalize(stmt);  // an extra copy made while the cached one was in use
    }
}

void Connection::RunChange(Statement& statement) {
    try {
        statement.Run();
    } catch (const StoreError&) {
        Changed();
        throw;
    }
    Changed();
}

void Connection::Exec(const char* sql) {
    RestoreFullSync();
    RawExec(sql);
}

void Connection::RawExec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(Handle(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        // The message is copied before sqlite3_free releases it; when it is null the detail is
        // empty.
        Raise(sqlite3_extended_errcode(db_), detail);
    }
}

bool Connection::BeginDeferredSync() {
    // The flusher is made on first use, for the log SQLite keeps beside the database at its path
    // plus "-wal".
    if (!syncer_) {
        syncer_ = std::make_unique<LogSyncer>(path_ + QStringLiteral("-wal"));
    }
    // After a flush that failed, the next commit syncs before it returns, which takes every
    // earlier change in the log to disk with it (or reports why it cannot).
    if (!syncer_->IsUsable() || syncer_->TakeFailure() || sqlite3_get_autocommit(Handle()) == 0) {
        // Also refused while a transaction is already open, when autocommit is off.
        return false;
    }
    RestoreFullSync();
    RawExec("PRAGMA synchronous = NORMAL");
    syncRelaxed_ = true;
    inDeferredSync_ = true;
    return true;
}

void Connection::EndDeferredSync() {
    // Cleared first so the RestoreFullSync below really returns the setting to FULL; the flush for
    // the commits just made is requested before that.
    inDeferredSync_ = false;
    syncer_->Request();
    RestoreFullSync();
}

// A failed return to FULL (at the end of a deferred commit) must not leave every later commit
// quietly not waiting for the disk: the next statement tries again, and if it still cannot, it
// fails instead of running.
void Connection::RestoreFullSync() {
    if (syncRelaxed_ && !inDeferredSync_) {
        RawExec("PRAGMA synchronous = FULL");
        syncRelaxed_ = false;
    }
}

bool Connection::WaitForDeferredSync() {
    return !syncer_ || syncer_->WaitUntilFlushed();
}

bool Connection::TakeDeferredSyncFailure() {
    if (!syncer_) {
        return false;
    }
    // Waiting first lets a flush still running report its outcome before the failure is taken.
    syncer_->WaitUntilFlushed();
    return syncer_->TakeFailure();
}

void Connection::Close() {
    if (db_ == nullptr) {
        return;
    }
    syncer_.reset();  // finishes any flush still owed
    for (auto& [sql, stmt] : cache_) {
        sqlite3_finalize(stmt);
    }
    cache_.clear();
    cached_.clear();
    busy_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (afterClose_) {
        // exchange empties afterClose_ before the step runs, so the step runs at most once.
        std::exchange(afterClose_, nullptr)();
    }
}

void Connection::Fail() const {
    sqlite3* db = Handle();
    Raise(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void Connection::Raise(int extended, const QString& detail) const {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB (267) masks to
    // SQLITE_CORRUPT (11). Once set, damageSeen_ stays true.
    const int primary = extended & 0xff;
    damageSeen_ = damageSeen_ || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    throw SqliteError(extended, detail);
}

QString QuoteName(const QString& name) {
    QString quoted = name;
    // Inner double quotes are doubled, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Value ToStored(const Value& value, const FieldDef& field) {
    if (value.IsNull()) {
        return value;
    }
    switch (field.Type) {
        case FieldType::Long:
            return Value(value.ToLong());
        case FieldType::Date:
            return Value(value.ToDate().ToIso());
        case FieldType::Text:
        case FieldType::Memo:
            return Value(value.ToText());
    }
    return value;
}
