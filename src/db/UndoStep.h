#pragma once

#include <QString>
#include <QStringList>

class Connection;
struct TableDef;

// The undo journal: every change a user makes is kept in the database file as a step that can be
// taken back and done again, across restarts, crashes and copies. Two tables of the file hold it;
// any SQLite tool reads them:
//
//   UndoSteps (StepNo, Taken, Kind, Caption, Undone): one row a step, in the order they were made;
//     Taken is the local time of the change ("YYYY-MM-DD HH:MM:SS"), Kind a fixed word (see
//     UndoKind), Caption what the menus name ("Delete Project "Shop" and its 12 sessions"), Undone
//     1 once the step has been taken back (it can then be redone).
//   UndoRows (StepNo, TableName, RowNo, Side, V1, V2, V3, V4): the rows the step changed, each as
//     it was before the change (Side 0) and after it (Side 1); a row missing on a side did not
//     exist there. RowNo is the row's counter and V1.. its other fields in the table's order
//     (Clients: Client; Projects: ProjClient, ProjTitle; Sessions: SessProj, DateOn, DateOff,
//     Memo), copied by SQLite itself, so every value comes back with its type and bytes.
//
// The rows are caught by temporary triggers of the connection while a step records, so nothing
// that writes can be left out of its step; writes made outside a step (the description typed
// into a running session, the repairs of the check) are not steps.

// Creates the journal's tables when the file lacks them, and this connection's triggers. Called
// only once the file has passed its checks. A file whose tables of these names are not the
// journal's (another program's) keeps them untouched and records no steps.
void PrepareUndoJournal(Connection& conn);

// The fields of a table that UndoRows keeps in V1, V2, ..., in that order (all but the counter).
QStringList UndoImageFields(const TableDef& table);

// The kinds of step, as kept in UndoSteps.Kind.
namespace UndoKind {
inline const QString AddClient = QStringLiteral("AddClient");
inline const QString RenameClient = QStringLiteral("RenameClient");
inline const QString DeleteClient = QStringLiteral("DeleteClient");
inline const QString AddProject = QStringLiteral("AddProject");
inline const QString RenameProject = QStringLiteral("RenameProject");
inline const QString MoveProject = QStringLiteral("MoveProject");
inline const QString DeleteProject = QStringLiteral("DeleteProject");
inline const QString CorrectSession = QStringLiteral("CorrectSession");
inline const QString DeleteSession = QStringLiteral("DeleteSession");
inline const QString MoveSession = QStringLiteral("MoveSession");
inline const QString LogIn = QStringLiteral("LogIn");
inline const QString LogOut = QStringLiteral("LogOut");
inline const QString Import = QStringLiteral("Import");
}  // namespace UndoKind

// One change as one transaction and one step. The changes made while it lives are recorded; Commit
// writes the step with them and commits; a step that ends without Commit changes nothing. A step
// begun inside another is part of the outer one (and a savepoint of its own); a step inside a
// caller's transaction commits with it. A new step clears the steps that could be redone; a step
// that changed nothing is not kept.
class UndoStep {
  public:
    UndoStep(Connection& conn, QString kind);
    ~UndoStep();
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    void Commit(const QString& caption);

  private:
    Connection& conn_;
    QString kind_;
    bool outer_;      // began the transaction itself
    bool recording_;  // the outermost step: writes the journal
    bool open_ = true;
};
