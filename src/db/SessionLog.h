#pragma once

#include <QString>
#include <optional>

#include "core/DateTime.h"
#include "db/Recordset.h"

class Database;
class TableRecordset;

// The logging of time as whole actions on the sessions table: a session is started, its
// description written at each keystroke, finished, resumed at start-up, moved to another project.
// Works on the sessions recordset the program keeps open, whose current row is the running
// session. A write that the store refuses raises StoreError and leaves the row as it was stored.
// Each action but the description typed is a step of the undo journal (db/UndoStep).
class SessionLog {
  public:
    explicit SessionLog(TableRecordset& sessions);

    // A description is never empty in the database: no text is kept as one blank.
    static QString KeptDescription(const QString& typed);

    // The session that starts in this very second, made current; nothing when none does.
    std::optional<qint64> StartingAt(DateTime when);
    // The current session has no log-off, or logs off no later than `when`: going on with it from
    // `when` loses none of its time.
    bool EndsBy(DateTime when);
    // A new session from `on` for the project, made current; its number.
    qint64 Start(DateTime on, qint64 projectNo);
    // The current session logs again, for the project: its log-off is cleared. Its description to
    // type on, without the blank that stands for none.
    QString GoOn(qint64 projectNo);
    // The description of the current session, as typed.
    void Describe(const QString& text, Recordset::Sync sync);
    // The current session ends at `off` with its description; and passes to the project, if given.
    // A step of the undo journal (a log-out), unless `asStep` is false: the log-off written at an
    // exit while logging, which the next start resumes.
    void Finish(DateTime off, const QString& description, std::optional<qint64> projectNo,
                bool asStep = true);
    // The current session now belongs to the project.
    void MoveTo(qint64 projectNo);
    // The project of the current session; 0 when it has none.
    qint64 ProjectOfCurrent() const;

    // A session resumed at start-up, made current.
    struct Resumed {
        DateTime On;
        qint64 ProjectNo = 0;
        QString Description;  // as stored
    };
    // Raises StoreError when the session is not in the database.
    Resumed Resume(qint64 sessionNo);

    // A session the user corrects: every value at once, the project only when given, the log-off
    // only when there is one. Raises StoreError when the session is gone or the store refuses.
    void Correct(qint64 sessionNo, std::optional<qint64> projectNo, DateTime on, std::optional<DateTime> off,
                 const QString& description);

    // Deletes a session found by its number; false when it is not there.
    bool Delete(qint64 sessionNo);

    // The session stored with this log-on, found without a recordset: its number and its project
    // (0 when it has none).
    struct Stored {
        qint64 SessionNo = 0;
        qint64 ProjectNo = 0;
    };
    static std::optional<Stored> StoredAt(Database& db, DateTime on);
    // A finished session added whole, its description kept as KeptDescription keeps it; its number.
    // Many of them go into one transaction of the caller's. The store refuses a second log-on in
    // the same second.
    static qint64 AddFinished(Database& db, qint64 projectNo, DateTime on, DateTime off,
                              const QString& description);

    // A session whose project has gone passes to "No Project Allocated", made when missing; one
    // transaction.
    static void KeepWithoutProject(Database& db, qint64 sessionNo);

  private:
    // Edits the current row with `write`, or cancels the edit and raises the store's error.
    template <typename Write>
    void Change(Write write, Recordset::Sync sync = Recordset::Sync::BeforeReturn);
    void SeekSession(qint64 sessionNo);

    TableRecordset& sessions_;
};
