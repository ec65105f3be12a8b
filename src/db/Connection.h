#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/LogSyncer.h"
#include "db/Value.h"

struct sqlite3;
struct sqlite3_stmt;
struct FieldDef;

class Connection;

// A prepared statement borrowed from its connection's cache; reset and unbound when released.
class Statement {
  public:
    Statement(Connection& connection, sqlite3_stmt* stmt);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& Bind(int position, const Value& value);  // 1-based
    Statement& Bind(int position, qint64 value);
    Statement& BindText(int position, const QString& value);
    // True while a row is available; raises StoreError on failure.
    bool Step();
    void Run();  // steps to completion

    bool IsNull(int column) const;
    qint64 Long(int column) const;
    QString Text(int column) const;
    // The column read as a value of the field's type.
    Value Read(int column, const FieldDef& field) const;

  private:
    Connection& connection_;
    sqlite3_stmt* stmt_;
};

// One open SQLite database file: the handle, its statement cache and a change counter that tells
// recordsets when rows they hold may be stale. Shared by the Database and its recordsets, so a
// recordset outliving a closed database reports an error instead of crashing.
class Connection {
  public:
    explicit Connection(sqlite3* db, QString path);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const;  // raises StoreError when closed
    const QString& Path() const { return path_; }

    Statement Prepare(const std::string& sql);  // cached by its text
    Statement Prepare(const QString& sql) { return Prepare(sql.toStdString()); }
    void Exec(const char* sql);  // a statement with no values, run at once
    void Close();

    quint64 Generation() const { return generation_; }

    // Runs once the handle is closed (a connection that only reads removes the files beside the
    // database that its reading made).
    void AfterClose(std::function<void()> step) { afterClose_ = std::move(step); }

    // Commits made between BeginDeferredSync and EndDeferredSync do not wait for the disk; the
    // log is flushed right after on a background thread. False when that is not possible here:
    // the commit then waits for the disk as usual.
    bool BeginDeferredSync();
    void EndDeferredSync();
    // Waits for background flushes requested so far; false if one failed.
    bool WaitForDeferredSync();
    // Waits for background flushes requested so far and whether one failed since this was last
    // asked or the next commit last took the failure; the caller then writes again with a full
    // sync, since a later flush that succeeds does not prove the earlier pages reached the disk.
    bool TakeDeferredSyncFailure();
    // Replaces the background flusher (tests give one whose disk fails).
    void UseLogSyncer(std::unique_ptr<LogSyncer> syncer) { syncer_ = std::move(syncer); }
    void Changed() { ++generation_; }
    // Runs a statement that changes rows: the connection counts as changed whether it succeeds or
    // raises, since a statement that fails part-way may have changed rows before it did.
    void RunChange(Statement& statement);

    [[noreturn]] void Fail() const;  // raises the StoreError for the handle's last error

    // Whether SQLite has found the file damaged since it was opened: a file that proves damaged
    // while in use is not compacted, so that it never becomes its own backup.
    bool DamageSeen() const { return damageSeen_; }

    // Whether changes made here are written into the file's undo journal (db/UndoStep), and how
    // many steps are being recorded one inside the other.
    bool Journalled() const { return journalled_; }
    void SetJournalled(bool journalled) { journalled_ = journalled; }
    int& StepDepth() { return stepDepth_; }

  private:
    friend class Statement;
    void Release(sqlite3_stmt* stmt);
    void RawExec(const char* sql);
    void RestoreFullSync();
    [[noreturn]] void Raise(int extended, const QString& detail) const;

    sqlite3* db_;
    QString path_;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    std::unordered_set<sqlite3_stmt*> cached_;
    std::unordered_set<sqlite3_stmt*> busy_;
    quint64 generation_ = 0;
    std::unique_ptr<LogSyncer> syncer_;
    bool syncRelaxed_ = false;     // synchronous is NORMAL: commits do not wait for the disk
    bool inDeferredSync_ = false;  // ... and that is wanted, inside a DeferredSyncScope
    mutable bool damageSeen_ = false;
    std::function<void()> afterClose_;
    bool journalled_ = false;
    int stepDepth_ = 0;
};

// Commits made while it lives defer their sync, when asked and where possible; the sync is asked
// for when it ends, also when the commit failed.
class DeferredSyncScope {
  public:
    DeferredSyncScope(Connection& connection, bool wanted)
        : connection_(connection), active_(wanted && connection.BeginDeferredSync()) {}
    ~DeferredSyncScope() {
        if (active_) {
            try {
                connection_.EndDeferredSync();
            } catch (const std::exception&) {
                // the connection closed under the commit; nothing is left to sync
            }
        }
    }
    DeferredSyncScope(const DeferredSyncScope&) = delete;
    DeferredSyncScope& operator=(const DeferredSyncScope&) = delete;

  private:
    Connection& connection_;
    bool active_;
};

// Quotes an identifier from the fixed schema for use in SQL text. Values are always bound.
QString QuoteName(const QString& name);

// Converts a value to the form stored for a field (dates as ISO text), raising StoreError when it
// does not convert.
Value ToStored(const Value& value, const FieldDef& field);
