#pragma once

#include <array>
#include <string>

#include "db/Recordset.h"

// A recordset over a whole table, ordered by its current index. Moves and seeks are keyset
// queries on that index (the next row after the current key), so nothing is loaded beyond the
// current row whatever the size of the table.
class TableRecordset final : public Recordset {
  public:
    TableRecordset(std::shared_ptr<Connection> connection, const TableDef& table, const QString& index);

    const QString& Index() const { return index_->Name; }
    // Chooses the index that orders the rows and that Seek looks in; the current row stays current.
    void SetIndex(const QString& name);
    // Makes current the first row whose key in the current index equals key; otherwise NoMatch is
    // true and there is no current row. A name (a text key) with no row of exactly that spelling
    // finds the first row that is one name with it (db/NameRules).
    void Seek(const Value& key);

    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    qint64 RecordCount() override;

  private:
    enum class Query {
        First,
        Last,
        NextSameKey,
        NextKey,
        PreviousSameKey,
        PreviousKey,
        NextAfterNull,
        PreviousNull,
        FirstNonNull,
        LastNull,
        Seek,
        SeekSameName
    };
    bool OnCounter() const;
    QString Sql(Query query) const;
    // Runs a query that yields at most one key and makes that row current; false when none.
    bool Fetch(Query query, const Value& key, qint64 counter);
    Value CurrentKey() const;
    void MoveTo(bool found, bool forward);
    void MoveToEnd(Query query);  // the first or last row, or the no-row error

    static constexpr int kQueryCount = static_cast<int>(Query::SeekSameName) + 1;
    struct PreparedSql {
        std::string text;
        bool usesKey = false;
        bool usesCounter = false;
    };
    std::array<PreparedSql, kQueryCount> sql_;  // built once per index

    const IndexDef* index_;
    int indexField_;
    quint64 countGeneration_ = ~0ULL;
    qint64 count_ = 0;
};
