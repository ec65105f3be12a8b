/*
 * Edits one table one row at a time through a shared connection, keyed by the table's counter
 * field. The current row's values are cached with the connection generation they were read at, and
 * reread only when that changes. AddNew or Edit opens a buffer that SetField fills. Update writes
 * only the changed fields as an INSERT or UPDATE and reloads the row. Delete keeps the key but
 * marks it deleted, so reads raise RecordDeletedError until the recordset moves.
 */
#include "Recordset.h"

#include <sqlite3.h>

#include "db/StoreError.h"

Recordset::Recordset(std::shared_ptr<Connection> connection, const TableDef& table)
    : connection_(std::move(connection)), table_(table), selectRowSql_(SelectRowSql().toStdString()) {}

Connection& Recordset::Conn() const {
    if (!connection_ || !connection_->IsOpen()) {
        throw StoreError(StoreErrorCode::DatabaseClosed, QStringLiteral("The recordset is closed."));
    }
    return *connection_;
}

void Recordset::Close() {
    mode_ = EditMode::None;
    ClearCurrent();
    connection_.reset();
}

QString Recordset::SelectRowSql() const {
    QStringList names;
    for (const FieldDef& field : table_.Fields) {
        names << QuoteName(field.Name);
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
        .arg(names.join(QLatin1String(", ")), QuoteName(table_.Name), QuoteName(table_.CounterField().Name));
}

// False when no row has the key, leaving the current row as it was.
bool Recordset::LoadRow(qint64 key) {
    Connection& conn = Conn();
    Statement st = conn.Prepare(selectRowSql_);
    st.Bind(1, key);
    if (!st.Step()) {
        return false;
    }
    row_.resize(table_.Fields.size());
    for (std::size_t i = 0; i < table_.Fields.size(); ++i) {
        row_[i] = st.Read(static_cast<int>(i), table_.Fields[i]);
    }
    current_ = key;
    deleted_ = false;
    rowGeneration_ = conn.Generation();
    return true;
}

void Recordset::Refresh() {
    RequireCurrent();
    // Rereads only when a write has bumped the generation since loading; a row gone by then marks
    // the record deleted.
    if (rowGeneration_ != Conn().Generation() && !LoadRow(*current_)) {
        deleted_ = true;
        throw RecordDeletedError();
    }
}

void Recordset::ClearCurrent() {
    current_.reset();
    deleted_ = false;
    row_.clear();
}

void Recordset::SetEdges(bool bof, bool eof) {
    bof_ = bof;
    eof_ = eof;
}

void Recordset::RequireCurrent() const {
    if (!current_) {
        throw NoCurrentRecordError();
    }
    if (deleted_) {
        throw RecordDeletedError();
    }
}

int Recordset::RequireField(const QString& name) const {
    const int index = table_.FieldIndex(name);
    if (index < 0) {
        throw StoreError(StoreErrorCode::UnknownField,
                         QStringLiteral("The table %1 has no field %2.").arg(table_.Name, name));
    }
    return index;
}

Value Recordset::Field(const QString& name) {
    const int index = RequireField(name);
    // During an edit, reads see the buffer's unwritten values.
    if (mode_ != EditMode::None) {
        return buffer_[static_cast<std::size_t>(index)];
    }
    Refresh();
    return row_[static_cast<std::size_t>(index)];
}

void Recordset::SetField(const QString& name, const Value& value) {
    const int index = RequireField(name);
    if (mode_ == EditMode::None) {
        throw StoreError(StoreErrorCode::UpdateWithoutEdit,
                         QStringLiteral("A field can only be changed after Edit or AddNew."));
    }
    const FieldDef& field = table_.Fields[static_cast<std::size_t>(index)];
    if (field.Counter) {
        throw StoreError(StoreErrorCode::FieldNotUpdatable,
                         QStringLiteral("The field %1 is numbered by the database and cannot be changed.")
                             .arg(field.Name));
    }
    const Value stored = ToStored(value, field);  // raises for a value of the wrong kind
    // A date is kept in the buffer as a date; ToStored converts it again at Update.
    buffer_[static_cast<std::size_t>(index)] =
        field.Type == FieldType::Date && !value.IsNull() ? Value(value.ToDate()) : stored;
    changed_[static_cast<std::size_t>(index)] = true;
}

void Recordset::AddNew() {
    // Raises at once on a closed recordset rather than at Update.
    Conn();
    mode_ = EditMode::AddNew;
    buffer_.assign(table_.Fields.size(), Value());
    changed_.assign(table_.Fields.size(), false);
}

void Recordset::Edit() {
    // Refresh first, so the buffer starts from the row as stored now.
    Refresh();
    mode_ = EditMode::Edit;
    buffer_ = row_;
    changed_.assign(table_.Fields.size(), false);
}

void Recordset::CancelUpdate() {
    // The buffer is left as it was; the next AddNew or Edit resets it.
    mode_ = EditMode::None;
}

void Recordset::Update(Sync sync) {
    if (mode_ == EditMode::None) {
        throw StoreError(StoreErrorCode::UpdateWithoutEdit, QStringLiteral("Update without AddNew or Edit."));
    }
    Connection& conn = Conn();
    QStringList names;
    std::vector<Value> values;
    for (std::size_t i = 0; i < table_.Fields.size(); ++i) {
        if (changed_[i]) {
            names << QuoteName(table_.Fields[i].Name);
            values.push_back(ToStored(buffer_[i], table_.Fields[i]));
        }
    }
    const QString counter = QuoteName(table_.CounterField().Name);
    if (mode_ == EditMode::AddNew) {
        QString sql;
        // With no field set, the row takes every default.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteName(table_.Name));
        } else {
            QStringList marks;
            // Placeholders ?1 to ?n, one per changed field: two fields give "?1, ?2".
            for (qsizetype i = 1; i <= names.size(); ++i) {
                marks << QStringLiteral("?%1").arg(i);
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QuoteName(table_.Name), names.join(QLatin1String(", ")),
                           marks.join(QLatin1String(", ")));
        }
        Statement st = conn.Prepare(sql);
        for (std::size_t i = 0; i < values.size(); ++i) {
            st.Bind(static_cast<int>(i + 1), values[i]);
        }
        st.Run();
        conn.Changed();
        // The rowid SQLite gave the inserted row is taken as its key.
        const qint64 key = sqlite3_last_insert_rowid(conn.Handle());
        lastModified_ = key;
        mode_ = EditMode::None;
        RowAdded(key);
        return;
    }
    RequireCurrent();
    const qint64 key = *current_;
    // Without changes no statement runs, but the row is still reloaded.
    if (!names.isEmpty()) {
        QStringList sets;
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Two changed fields give "A = ?1, B = ?2 WHERE counter = ?3", the key bound last.
            sets << QStringLiteral("%1 = ?%2").arg(names[i]).arg(i + 1);
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                .arg(QuoteName(table_.Name), sets.join(QLatin1String(", ")), counter)
                                .arg(names.size() + 1);
        Statement st = conn.Prepare(sql);
        for (std::size_t i = 0; i < values.size(); ++i) {
            st.Bind(static_cast<int>(i + 1), values[i]);
        }
        st.Bind(static_cast<int>(values.size() + 1), key);
        {
            // The deferred-sync scope covers this statement alone.
            const DeferredSyncScope scope(conn, sync == Sync::RightAfter);
            st.Run();
        }
        conn.Changed();
    }
    mode_ = EditMode::None;
    lastModified_ = key;
    // Reloads to show the row as stored; a row gone meanwhile is marked deleted without raising.
    if (!LoadRow(key)) {
        deleted_ = true;
    }
}

void Recordset::Delete() {
    RequireCurrent();
    mode_ = EditMode::None;
    Connection& conn = Conn();
    const qint64 key = *current_;
    Statement st = conn.Prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                    .arg(QuoteName(table_.Name), QuoteName(table_.CounterField().Name)));
    st.Bind(1, key);
    st.Run();
    conn.Changed();
    // current_ is kept, so reads raise RecordDeletedError rather than NoCurrentRecordError.
    deleted_ = true;
    RowDeleted(key);
}

Recordset::Bookmark Recordset::GetBookmark() const {
    RequireCurrent();
    return *current_;
}

Recordset::Bookmark Recordset::LastModified() const {
    // Set only by Update, for an added or edited row.
    if (!lastModified_) {
        throw StoreError(StoreErrorCode::NoCurrentRecord, QStringLiteral("No record has been changed yet."));
    }
    return *lastModified_;
}

void Recordset::MoveToBookmark(Bookmark bookmark) {
    mode_ = EditMode::None;
    // A missing row leaves the previous current row in place.
    if (!LoadRow(bookmark)) {
        throw RecordDeletedError();
    }
    noMatch_ = false;
    SetEdges(false, false);
    BookmarkReached(bookmark);
}
