#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/DateTime.h"

class Connection;

// Taking steps of the undo journal (db/UndoStep) back and doing them again. Each is one
// transaction: every row the step changed is put back exactly as the journal keeps it (same
// numbers, values of the same type and bytes), or nothing changes. A step whose rows are no longer
// as it left them (changed since, outside the program or by a change that is not a step) is
// refused with the reason. Only the running session's description may have changed since (typing
// is not a step): the text as it stands goes into the step, so the session comes back with it.
namespace UndoJournal {

struct Entry {
    qint64 StepNo = 0;
    QString Kind;     // UndoKind
    QString Caption;  // "Delete Project "Shop" and its 12 sessions"
};

// The step Undo would take back and the one Redo would do again; nothing when there is none or
// the file keeps no journal.
std::optional<Entry> NextUndo(Connection& conn);
std::optional<Entry> NextRedo(Connection& conn);

struct Applied {
    Entry Step;
    std::vector<qint64> Sessions;  // the sessions the step changed
};
// Raise StoreError with the reason when the step cannot be applied (nothing has changed then),
// also when there is none.
Applied Undo(Connection& conn);
Applied Redo(Connection& conn);

// Drops the oldest steps: those taken before `now` less `days` days, and all but the newest `steps`
// steps; 0 keeps them all. The number of steps dropped.
qint64 Trim(Connection& conn, int days, int steps, DateTime now);

}  // namespace UndoJournal
