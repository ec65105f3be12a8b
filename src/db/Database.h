#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "db/Connection.h"
#include "db/Dynaset.h"
#include "db/TableRecordset.h"

// An open database file. Opened for exclusive use: while it is open no other program can open it.
// Every change is committed and synced to disk before the call that made it returns.
class Database {
  public:
    explicit Database(std::shared_ptr<Connection> connection);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Name() const { return connection_->Path(); }
    bool IsOpen() const { return connection_->IsOpen(); }

    // A recordset over the whole of one of the schema's tables, ordered by the given index. Raises
    // StoreError when the table is missing from the file or lacks a field.
    std::unique_ptr<TableRecordset> OpenTable(const QString& table, const QString& index);

    // A recordset over the rows of `table` that `select` finds. `select` is a SELECT whose first
    // column is the table's counter; `values` are bound to its "?" marks.
    std::unique_ptr<Dynaset> OpenDynaset(const QString& table, const QString& select,
                                         const std::vector<Value>& values = {});

    // Runs an UPDATE or DELETE with bound values as one transaction: when it fails, nothing has
    // changed. Returns the number of rows changed.
    qint64 Execute(const QString& sql, const std::vector<Value>& values = {});

    // Groups many changes into one commit; a change that fails inside it is undone alone. Changes
    // are kept only when Commit is called before the guard ends.
    class Transaction {
      public:
        explicit Transaction(Database& db);
        ~Transaction();
        void Commit();

      private:
        Database& db_;
        bool outer_;
        bool open_ = true;
    };

    // Folds the write-ahead log into the file and closes it. Safe to call twice.
    void Close();

    std::shared_ptr<Connection> SharedConnection() const { return connection_; }

  private:
    std::shared_ptr<Connection> connection_;
};
