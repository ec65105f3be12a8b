#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Value.h"

// What every recordset offers: a current row of one base table, moving, reading and writing fields,
// adding, editing and deleting rows, bookmarks. A bookmark is the row's counter value.
//
// Rows are read by key when they become current and read again when the database has changed
// since, so a row changed through another recordset is never shown stale.
class Recordset {
  public:
    using Bookmark = qint64;

    virtual ~Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual qint64 RecordCount() = 0;

    bool IsEOF() const { return eof_; }
    bool IsBOF() const { return bof_; }
    bool NoMatch() const { return noMatch_; }
    bool HasCurrent() const { return current_.has_value() && !deleted_; }

    // The current row's value, or the value being edited after Edit or AddNew.
    Value Field(const QString& name);
    Value Collect(const QString& name) { return Field(name); }
    void SetField(const QString& name, const Value& value);

    void AddNew();
    void Edit();
    // How an Update reaches the disk: before it returns, or (for the stream of small changes made
    // as a user types) right after, on a background thread, so the window never waits for the
    // disk. Either way the change survives the program being killed once Update has returned.
    enum class Sync { BeforeReturn, RightAfter };

    // Writes the row begun by AddNew or Edit as one committed change. After AddNew the current row
    // is the one that was current before; LastModified names the new row.
    void Update(Sync sync = Sync::BeforeReturn);
    void CancelUpdate();
    void Delete();

    Bookmark GetBookmark() const;
    Bookmark LastModified() const;
    // Makes the row with that bookmark current.
    void MoveToBookmark(Bookmark bookmark);

    const QString& Name() const { return table_.Name; }
    const TableDef& Table() const { return table_; }
    void Close();
    // The open file the rows are in (raises StoreError when it is closed).
    Connection& Conn() const;

  protected:
    enum class EditMode { None, Edit, AddNew };

    Recordset(std::shared_ptr<Connection> connection, const TableDef& table);

    // Loads the row with the given key as the current row; false when there is no such row.
    bool LoadRow(qint64 key);
    void ClearCurrent();
    void SetEdges(bool bof, bool eof);
    void CancelEditSilently() { mode_ = EditMode::None; }
    // Called after this recordset added or deleted a row, so subclasses can keep their key lists.
    virtual void RowAdded(qint64 key) { (void)key; }
    virtual void RowDeleted(qint64 key) { (void)key; }
    virtual void BookmarkReached(qint64 key) { (void)key; }
    // Reads the current row's values afresh when the database has changed since they were read.
    void Refresh();

    std::shared_ptr<Connection> connection_;
    const TableDef& table_;
    std::optional<qint64> current_;  // key of the current row
    bool deleted_ = false;           // the current row was deleted through this recordset
    std::vector<Value> row_;
    quint64 rowGeneration_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool noMatch_ = false;

  private:
    int RequireField(const QString& name) const;
    void RequireCurrent() const;
    QString SelectRowSql() const;
    std::string selectRowSql_;

    EditMode mode_ = EditMode::None;
    std::vector<Value> buffer_;
    std::vector<bool> changed_;
    std::optional<qint64> lastModified_;
};
