/*
 * Walks a list of row keys held in memory, reading each row through the Recordset base only when
 * its position becomes current. MoveToPosition is the one path every move takes, while RowDeleted
 * and BookmarkReached keep position_ and positionIsGap_ in step with deletions and jumps made
 * through the base.
 */
#include "Dynaset.h"

#include <algorithm>

#include "db/StoreError.h"

Dynaset::Dynaset(std::shared_ptr<Connection> connection, const TableDef& table, std::vector<qint64> keys)
    : Recordset(std::move(connection), table), keys_(std::move(keys)) {
    // With no keys, no row is loaded and position_ stays -1.
    if (!keys_.empty()) {
        MoveToPosition(0, true);
    }
}

// Rows deleted by someone else since the query ran are stepped over.
void Dynaset::MoveToPosition(qint64 position, bool forward) {
    CancelEditSilently();
    positionIsGap_ = false;
    // A key whose row no longer loads is erased. Going forward, the next key slides into the same
    // position, which is tried again. Going back, the position steps down one. For example, keys
    // {5,7,9} at position 1 forward with row 7 gone become {5,9}, and 9 is tried at position 1.
    while (position >= 0 && position < static_cast<qint64>(keys_.size())) {
        if (LoadRow(keys_[static_cast<std::size_t>(position)])) {
            position_ = position;
            SetEdges(false, false);
            return;
        }
        keys_.erase(keys_.begin() + position);
        if (!forward) {
            --position;
        }
    }
    // Running off an end leaves position_ one past the last key going forward, or -1 going back.
    // The edge on that side is set, and both are set when no keys remain.
    ClearCurrent();
    position_ = forward ? static_cast<qint64>(keys_.size()) : -1;
    SetEdges(!forward || keys_.empty(), forward || keys_.empty());
}

void Dynaset::MoveFirst() {
    if (keys_.empty()) {
        throw NoCurrentRecordError();
    }
    MoveToPosition(0, true);
}

void Dynaset::MoveLast() {
    if (keys_.empty()) {
        throw NoCurrentRecordError();
    }
    MoveToPosition(static_cast<qint64>(keys_.size()) - 1, false);
}

void Dynaset::MoveNext() {
    if (eof_) {
        throw NoCurrentRecordError();
    }
    // After the current row was deleted, position_ already names the row that followed it, so the
    // move goes there and not one further.
    MoveToPosition(positionIsGap_ ? position_ : position_ + 1, true);
}

void Dynaset::MovePrevious() {
    if (bof_) {
        throw NoCurrentRecordError();
    }
    MoveToPosition(position_ - 1, false);
}

void Dynaset::RowDeleted(qint64 key) {
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found == keys_.end()) {
        return;
    }
    // After the erase, this index names the row that followed the deleted one.
    position_ = found - keys_.begin();
    keys_.erase(found);
    positionIsGap_ = true;
}

qint64 Dynaset::AbsolutePosition() const {
    return HasCurrent() ? position_ : -1;
}

void Dynaset::BookmarkReached(qint64 key) {
    positionIsGap_ = false;
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    // The position is -1 when the key is not in this list.
    position_ = found == keys_.end() ? -1 : found - keys_.begin();
}
