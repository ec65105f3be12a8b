/*
 * Walks one table's rows in the order of a chosen index while holding only the current row.
 * SetIndex builds the index's query texts once into sql_. Every move or seek then runs one of
 * those texts through Fetch, which binds the current key and counter and passes the counter it
 * finds to LoadRow. Rows sort by the index field and then by the counter, so rows sharing a key
 * keep a fixed order; on an index over the counter field the counter alone orders them. MoveNext
 * and MovePrevious need a current row, which MoveFirst, MoveLast or a successful Seek provide.
 */
#include "TableRecordset.h"

#include "db/StoreError.h"

TableRecordset::TableRecordset(std::shared_ptr<Connection> connection, const TableDef& table,
                               const QString& index)
    : Recordset(std::move(connection), table), index_(nullptr), indexField_(0) {
    // An unknown index name makes SetIndex throw StoreError, so construction fails instead of
    // leaving index_ null.
    SetIndex(index);
}

void TableRecordset::SetIndex(const QString& name) {
    const IndexDef* index = table_.FindIndex(name);
    if (index == nullptr) {
        throw StoreError(StoreErrorCode::UnknownIndex,
                         QStringLiteral("The table %1 has no index %2.").arg(table_.Name, name));
    }
    // The query texts are the index's own: made again only when the index changes (a report sets
    // the index before each of its many seeks).
    if (index != index_) {
        index_ = index;
        // indexField_ is the index field's position in table_.Fields; OnCounter, CurrentKey and
        // Seek read the row value and the field definition at that position.
        indexField_ = table_.FieldIndex(index->Field);
        for (int i = 0; i < kQueryCount; ++i) {
            const QString text = Sql(static_cast<Query>(i));
            // The placeholders in a text decide what Fetch binds. For example, the counter-order
            // NextKey text holds only ?2, so only the counter is bound. Texts that the counter
            // order does not produce are empty.
            sql_[static_cast<std::size_t>(i)] = {text.toStdString(), text.contains(QLatin1String("?1")),
                                                 text.contains(QLatin1String("?2"))};
        }
    }
    // Called from the constructor too, so any edit in progress ends on every index change.
    CancelEditSilently();
}

bool TableRecordset::OnCounter() const {
    return table_.Fields[static_cast<std::size_t>(indexField_)].Counter;
}

// Rows are ordered by (key, counter); NULL keys come first. Each query is one index range scan.
QString TableRecordset::Sql(Query query) const {
    // On a counter index the key and the counter are one column, so ordering by c alone is enough;
    // MoveNext and MovePrevious then run only NextKey and PreviousKey.
    const QString t = QuoteName(table_.Name);
    const QString c = QuoteName(table_.CounterField().Name);
    const QString k = QuoteName(index_->Field);
    const QString head = QStringLiteral("SELECT %1 FROM %2 ").arg(c, t);
    if (OnCounter()) {
        switch (query) {
            case Query::First:
                return head + QStringLiteral("ORDER BY %1 LIMIT 1").arg(c);
            case Query::Last:
                return head + QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(c);
            case Query::NextKey:
                return head + QStringLiteral("WHERE %1 > ?2 ORDER BY %1 LIMIT 1").arg(c);
            case Query::PreviousKey:
                return head + QStringLiteral("WHERE %1 < ?2 ORDER BY %1 DESC LIMIT 1").arg(c);
            case Query::Seek:
                return head + QStringLiteral("WHERE %1 = ?1").arg(c);
            default:
                return QString();
        }
    }
    // Example with rows (NULL,3), (NULL,7), ("A",2), ("A",5), ("B",1): First yields 3 and Last
    // yields 1. From ("A",2), NextSameKey yields 5 and NextKey yields 1.
    switch (query) {
        case Query::First:
            return head + QStringLiteral("ORDER BY %1, %2 LIMIT 1").arg(k, c);
        case Query::Last:
            return head + QStringLiteral("ORDER BY %1 DESC, %2 DESC LIMIT 1").arg(k, c);
        case Query::NextSameKey:
            return head + QStringLiteral("WHERE %1 = ?1 AND %2 > ?2 ORDER BY %1, %2 LIMIT 1").arg(k, c);
        case Query::NextKey:
            return head + QStringLiteral("WHERE %1 > ?1 ORDER BY %1, %2 LIMIT 1").arg(k, c);
        case Query::PreviousSameKey:
            return head +
                   QStringLiteral("WHERE %1 = ?1 AND %2 < ?2 ORDER BY %1 DESC, %2 DESC LIMIT 1").arg(k, c);
        case Query::PreviousKey:
            return head + QStringLiteral("WHERE %1 < ?1 ORDER BY %1 DESC, %2 DESC LIMIT 1").arg(k, c);
        case Query::NextAfterNull:
            return head + QStringLiteral("WHERE %1 IS NULL AND %2 > ?2 ORDER BY %2 LIMIT 1").arg(k, c);
        case Query::PreviousNull:
            return head + QStringLiteral("WHERE %1 IS NULL AND %2 < ?2 ORDER BY %2 DESC LIMIT 1").arg(k, c);
        case Query::FirstNonNull:
            return head + QStringLiteral("WHERE %1 IS NOT NULL ORDER BY %1, %2 LIMIT 1").arg(k, c);
        case Query::LastNull:
            return head + QStringLiteral("WHERE %1 IS NULL ORDER BY %2 DESC LIMIT 1").arg(k, c);
        case Query::Seek:
            return head + QStringLiteral("WHERE %1 = ?1 ORDER BY %2 LIMIT 1").arg(k, c);
        case Query::SeekSameName:
            // Both sides pass through horolan_name_key, so a text key can match a row spelled
            // differently when that function gives both the same value.
            return head +
                   QStringLiteral("WHERE horolan_name_key(%1) = horolan_name_key(?1) ORDER BY %1, %2 LIMIT 1")
                       .arg(k, c);
    }
    return QString();
}

bool TableRecordset::Fetch(Query query, const Value& key, qint64 counter) {
    Connection& conn = Conn();
    qint64 found = 0;
    {
        // sql_ must already hold the current index's texts; the constructor's SetIndex call
        // guarantees this before any move.
        const PreparedSql& sql = sql_[static_cast<std::size_t>(query)];
        Statement st = conn.Prepare(sql.text);
        if (sql.usesKey) {
            st.Bind(1, key);
        }
        if (sql.usesCounter) {
            st.Bind(2, counter);
        }
        if (!st.Step()) {
            return false;
        }
        // The statement's block ends before LoadRow, so this statement is finished before the row
        // is loaded.
        found = st.Long(0);
    }
    // Only the counter is handed on, so LoadRow reads the row by its counter whatever query found
    // it.
    return LoadRow(found);
}

Value TableRecordset::CurrentKey() const {
    const Value& v = row_[static_cast<std::size_t>(indexField_)];
    // The held value is converted to its stored form so that binding it compares like with like
    // against the index column, as Seek does with its keys.
    return ToStored(v, table_.Fields[static_cast<std::size_t>(indexField_)]);
}

// A failed move leaves no current row and sets only the edge flag on the side moved toward. A
// successful move clears both flags.
void TableRecordset::MoveTo(bool found, bool forward) {
    if (found) {
        SetEdges(false, false);
        return;
    }
    ClearCurrent();
    SetEdges(!forward, forward);
}

void TableRecordset::MoveToEnd(Query query) {
    CancelEditSilently();
    noMatch_ = false;
    // First and Last use no placeholder, so the empty key and zero counter are never bound. On an
    // empty table both edge flags are set before the error is thrown.
    if (!Fetch(query, Value(), 0)) {
        ClearCurrent();
        SetEdges(true, true);
        throw NoCurrentRecordError();
    }
    SetEdges(false, false);
}

void TableRecordset::MoveFirst() {
    MoveToEnd(Query::First);
}

void TableRecordset::MoveLast() {
    MoveToEnd(Query::Last);
}

void TableRecordset::MoveNext() {
    CancelEditSilently();
    if (eof_ || !current_) {
        throw NoCurrentRecordError();
    }
    // The current counter, together with the current key, places the row in the (key, counter)
    // order from which the next query continues.
    const qint64 counter = *current_;
    if (OnCounter()) {
        MoveTo(Fetch(Query::NextKey, Value(), counter), true);
        return;
    }
    const Value key = CurrentKey();
    bool found = false;
    if (key.IsNull()) {
        // NULL keys sort first. The next row is therefore a later NULL-key row by counter, or else
        // the first row with any key.
        found = Fetch(Query::NextAfterNull, key, counter) || Fetch(Query::FirstNonNull, key, counter);
    } else {
        // On a unique index no other row shares the key, so the first query is skipped.
        found = (!index_->Unique && Fetch(Query::NextSameKey, key, counter)) ||
                Fetch(Query::NextKey, key, counter);
    }
    MoveTo(found, true);
}

void TableRecordset::MovePrevious() {
    CancelEditSilently();
    if (bof_ || !current_) {
        throw NoCurrentRecordError();
    }
    const qint64 counter = *current_;
    if (OnCounter()) {
        MoveTo(Fetch(Query::PreviousKey, Value(), counter), false);
        return;
    }
    const Value key = CurrentKey();
    bool found = false;
    if (key.IsNull()) {
        found = Fetch(Query::PreviousNull, key, counter);
    } else {
        // Example: from ("A",2) in the rows above, PreviousSameKey finds nothing and PreviousKey
        // finds nothing, because NULL < 'A' is not true in SQL. LastNull then yields (NULL,7).
        found = (!index_->Unique && Fetch(Query::PreviousSameKey, key, counter)) ||
                Fetch(Query::PreviousKey, key, counter) || Fetch(Query::LastNull, key, counter);
    }
    MoveTo(found, false);
}

void TableRecordset::Seek(const Value& key) {
    CancelEditSilently();
    const FieldDef& field = table_.Fields[static_cast<std::size_t>(indexField_)];
    Value stored;
    try {
        stored = ToStored(key, field);
    } catch (const StoreError&) {
        stored = Value();  // a key of the wrong kind matches nothing
    }
    // A key that failed conversion, or is NULL, finds nothing without running a query, since "=
    // NULL" would match no row anyway.
    bool found = !stored.IsNull() && Fetch(Query::Seek, stored, 0);
    // The looser name match is tried only for text fields, and only after an exact match has
    // failed.
    if (!found && !stored.IsNull() && field.Type == FieldType::Text) {
        found = Fetch(Query::SeekSameName, stored, 0);  // the same name in another case or script
    }
    // noMatch_ records the outcome; both edge flags are cleared whether or not a row was found.
    noMatch_ = !found;
    if (found) {
        SetEdges(false, false);
    } else {
        ClearCurrent();
        SetEdges(false, false);
    }
}

qint64 TableRecordset::RecordCount() {
    Connection& conn = Conn();
    // The count is kept together with the connection generation it was taken at. It is counted
    // again only when that generation differs.
    if (countGeneration_ != conn.Generation()) {
        Statement st = conn.Prepare(QStringLiteral("SELECT count(*) FROM %1").arg(QuoteName(table_.Name)));
        st.Step();
        count_ = st.Long(0);
        countGeneration_ = conn.Generation();
    }
    return count_;
}
