/*
 * Performs each session action on the shared sessions recordset, with most of them wrapped in an
 * UndoStep committed under a translated label; static helpers work through direct SQL on a
 * Database instead. Every lookup switches the recordset to the byDate or SessionID index before
 * Seek and leaves it on SessionID. Descriptions are written through KeptDescription, so an empty
 * one is stored as one blank.
 */
#include "SessionLog.h"

#include <sqlite3.h>

#include <QCoreApplication>

#include "core/DateFormat.h"
#include "db/Catalogue.h"
#include "db/Database.h"
#include "db/StoreError.h"
#include "db/TableRecordset.h"
#include "db/UndoStep.h"

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("SessionLog", text);
}

QString ProjectTitleIn(Connection& conn, qint64 projectNo) {
    Statement st = conn.Prepare(std::string("SELECT ProjTitle FROM Projects WHERE ProjectNo = ?1"));
    st.Bind(1, projectNo);
    return st.Step() ? st.Text(0) : QString();
}

// MemoNotEmpty refuses '', so an empty description is stored as this single space.
const QString kOneBlank = QStringLiteral(" ");

StoreError NoSession() {
    return StoreError(StoreErrorCode::NoCurrentRecord, QStringLiteral("The session is not in the database."));
}

}  // namespace

SessionLog::SessionLog(TableRecordset& sessions) : sessions_(sessions) {}

QString SessionLog::KeptDescription(const QString& typed) {
    return typed.isEmpty() ? kOneBlank : typed;
}

// Edit, the caller's writes and Update form one edit; on StoreError, CancelUpdate runs through
// PassOver and the original error is rethrown, so the caller sees the store's refusal.
template <typename Write>
void SessionLog::Change(Write write, Recordset::Sync sync) {
    try {
        sessions_.Edit();
        write();
        sessions_.Update(sync);
    } catch (const StoreError&) {
        PassOver([&] { sessions_.CancelUpdate(); });
        throw;
    }
}

void SessionLog::SeekSession(qint64 sessionNo) {
    sessions_.SetIndex(QStringLiteral("SessionID"));
    sessions_.Seek(sessionNo);
}

// byDate is unique, so Seek finds at most one session; SessionNo is read while the found row is
// current, before the index is switched back.
std::optional<qint64> SessionLog::StartingAt(DateTime when) {
    sessions_.SetIndex(QStringLiteral("byDate"));
    sessions_.Seek(when);
    std::optional<qint64> found;
    if (!sessions_.NoMatch()) {
        found = sessions_.Field(QStringLiteral("SessionNo")).ToLong();
    }
    sessions_.SetIndex(QStringLiteral("SessionID"));  // the row found stays current
    return found;
}

// Example: with a log-off of 17:00, a `when` of 17:30 gives true, while 16:00 gives false, because
// going on from 16:00 would drop the hour from 16:00 to 17:00. A NULL log-off, a running session,
// gives true.
bool SessionLog::EndsBy(DateTime when) {
    const Value off = sessions_.Field(QStringLiteral("DateOff"));
    return off.IsNull() || !(when < off.ToDate());
}

qint64 SessionLog::Start(DateTime on, qint64 projectNo) {
    try {
        UndoStep step(sessions_.Conn(), UndoKind::LogIn);
        sessions_.AddNew();
        sessions_.SetField(QStringLiteral("DateOn"), on);
        sessions_.SetField(QStringLiteral("SessProj"), projectNo);
        sessions_.Update();
        step.Commit(Tr("Log In"));
    } catch (const StoreError&) {
        PassOver([&] { sessions_.CancelUpdate(); });
        throw;
    }
    // After AddNew, Update leaves the previous row current, so the new row is reached through
    // LastModified once the step is committed.
    sessions_.MoveToBookmark(sessions_.LastModified());
    return sessions_.Field(QStringLiteral("SessionNo")).ToLong();
}

// Clearing DateOff reopens the session; the returned memo maps NULL and the stored single blank to
// empty text.
QString SessionLog::GoOn(qint64 projectNo) {
    UndoStep step(sessions_.Conn(), UndoKind::LogIn);
    Change([&] {
        sessions_.SetField(QStringLiteral("DateOff"), Value());
        sessions_.SetField(QStringLiteral("SessProj"), projectNo);
    });
    step.Commit(Tr("Log In"));
    const Value memo = sessions_.Field(QStringLiteral("Memo"));
    return memo.IsNull() || memo.ToText() == kOneBlank ? QString() : memo.ToText();
}

// No undo step: each keystroke's change is written alone, and `sync` lets the caller pick
// Sync::RightAfter for these changes.
void SessionLog::Describe(const QString& text, Recordset::Sync sync) {
    Change([&] { sessions_.SetField(QStringLiteral("Memo"), KeptDescription(text)); }, sync);
}

void SessionLog::Finish(DateTime off, const QString& description, std::optional<qint64> projectNo,
                        bool asStep) {
    const auto write = [&] {
        Change([&] {
            sessions_.SetField(QStringLiteral("DateOff"), off);
            sessions_.SetField(QStringLiteral("Memo"), KeptDescription(description));
            if (projectNo) {
                sessions_.SetField(QStringLiteral("SessProj"), *projectNo);
            }
        });
    };
    if (!asStep) {
        write();
        return;
    }
    UndoStep step(sessions_.Conn(), UndoKind::LogOut);
    write();
    step.Commit(Tr("Log Out"));
}

void SessionLog::MoveTo(qint64 projectNo) {
    UndoStep step(sessions_.Conn(), UndoKind::MoveSession);
    Change([&] { sessions_.SetField(QStringLiteral("SessProj"), projectNo); });
    // The label is built after the change, with the title read from the connection; an unknown
    // project gives an empty title in the quotes.
    step.Commit(Tr("Move Running Session to \"%1\"").arg(ProjectTitleIn(sessions_.Conn(), projectNo)));
}

qint64 SessionLog::ProjectOfCurrent() const {
    return sessions_.Field(QStringLiteral("SessProj")).ToLong();
}

SessionLog::Resumed SessionLog::Resume(qint64 sessionNo) {
    SeekSession(sessionNo);
    if (sessions_.NoMatch()) {
        throw NoSession();
    }
    Resumed resumed;
    resumed.On = sessions_.Field(QStringLiteral("DateOn")).ToDate();
    resumed.ProjectNo = ProjectOfCurrent();
    // Only the memo read goes through PassOver; the log-on and the project are read directly, so a
    // failure there propagates.
    PassOver([&] {
        const Value memo = sessions_.Field(QStringLiteral("Memo"));
        resumed.Description = memo.IsNull() ? QString() : memo.ToText();
    });
    return resumed;
}

void SessionLog::Correct(qint64 sessionNo, std::optional<qint64> projectNo, DateTime on,
                         std::optional<DateTime> off, const QString& description) {
    SeekSession(sessionNo);
    if (sessions_.NoMatch()) {
        throw RecordDeletedError();
    }
    UndoStep step(sessions_.Conn(), UndoKind::CorrectSession);
    // The old log-on is read before Change, so the label names the session as it was even when
    // `on` moves it; DateOff is left as stored when `off` is not given.
    const DateTime was = sessions_.Field(QStringLiteral("DateOn")).ToDate();
    Change([&] {
        if (projectNo) {
            sessions_.SetField(QStringLiteral("SessProj"), *projectNo);
        }
        sessions_.SetField(QStringLiteral("DateOn"), on);
        if (off) {
            sessions_.SetField(QStringLiteral("DateOff"), *off);
        }
        sessions_.SetField(QStringLiteral("Memo"), KeptDescription(description));
    });
    step.Commit(Tr("Correct Session Logged On at %1").arg(ShortDateTimeText(was)));
}

bool SessionLog::Delete(qint64 sessionNo) {
    SeekSession(sessionNo);
    if (sessions_.NoMatch()) {
        return false;
    }
    UndoStep step(sessions_.Conn(), UndoKind::DeleteSession);
    // Read before Delete, since the row can no longer be read after it.
    const DateTime on = sessions_.Field(QStringLiteral("DateOn")).ToDate();
    sessions_.Delete();
    step.Commit(Tr("Delete Session Logged On at %1").arg(ShortDateTimeText(on)));
    return true;
}

void SessionLog::KeepWithoutProject(Database& db, qint64 sessionNo) {
    Database::Transaction change(db);
    // The placeholder is found or made inside the same transaction, so it and the move commit
    // together.
    const qint64 placeholder = Catalogue::EnsureNoProjectAllocated(db);
    db.Execute(QStringLiteral("UPDATE Sessions SET SessProj = ?1 WHERE SessionNo = ?2"),
               {Value(placeholder), Value(sessionNo)});
    change.Commit();
}

std::optional<SessionLog::Stored> SessionLog::StoredAt(Database& db, DateTime on) {
    Statement st = db.SharedConnection()->Prepare(
        QStringLiteral("SELECT SessionNo, SessProj FROM Sessions WHERE DateOn = ?1 LIMIT 1"));
    st.BindText(1, on.ToIso());
    if (!st.Step()) {
        return std::nullopt;
    }
    return Stored{st.Long(0), st.IsNull(1) ? 0 : st.Long(1)};
}

qint64 SessionLog::AddFinished(Database& db, qint64 projectNo, DateTime on, DateTime off,
                               const QString& description) {
    Connection& conn = *db.SharedConnection();
    Statement st = conn.Prepare(
        QStringLiteral("INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) VALUES (?1, ?2, ?3, ?4)"));
    st.Bind(1, projectNo);
    st.BindText(2, on.ToIso());
    st.BindText(3, off.ToIso());
    st.BindText(4, KeptDescription(description));
    conn.RunChange(st);
    // SessionNo is the INTEGER PRIMARY KEY, so the last insert rowid on that handle is the new
    // session's number.
    return sqlite3_last_insert_rowid(conn.Handle());
}
