#pragma once

#include "db/Recordset.h"

// A recordset over the result of a SELECT on one table. It holds the keys of the rows the query
// found, in the query's order, and reads each row by its key when it becomes current. Rows added
// through it join the end; rows deleted through it leave it.
class Dynaset final : public Recordset {
  public:
    // `keys` are the counter values of the rows, in order.
    Dynaset(std::shared_ptr<Connection> connection, const TableDef& table, std::vector<qint64> keys);

    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    qint64 RecordCount() override { return static_cast<qint64>(keys_.size()); }

    // The position of the current row, 0-based; -1 when there is none.
    qint64 AbsolutePosition() const;

  private:
    void RowAdded(qint64 key) override { keys_.push_back(key); }
    void RowDeleted(qint64 key) override;
    void BookmarkReached(qint64 key) override;
    void MoveToPosition(qint64 position, bool forward);

    std::vector<qint64> keys_;
    qint64 position_ = -1;
    bool positionIsGap_ = false;  // the current row was deleted: position_ names the row after it
};
