/*
 * Reads and rewrites how a stored session ends through direct SQL on the shared connection, with
 * no recordset; the log-on is matched by equality with the text DateTime::ToIso gives.
 */
#include "SessionEnding.h"

#include <sqlite3.h>

#include "db/Database.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"

std::optional<SessionEnding> SessionEndingAt(Database& db, DateTime on) {
    Statement st = db.SharedConnection()->Prepare(
        QStringLiteral("SELECT SessionNo, SessProj, DateOff, Memo FROM Sessions WHERE DateOn = ?1 LIMIT 1"));
    st.BindText(1, on.ToIso());
    if (!st.Step()) {
        return std::nullopt;
    }
    SessionEnding ending;
    ending.SessionNo = st.Long(0);
    ending.ProjectNo = st.IsNull(1) ? 0 : st.Long(1);
    if (!st.IsNull(2)) {
        ending.Off = DateTime::FromIso(st.Text(2));
    }
    const QString memo = st.IsNull(3) ? QString() : st.Text(3);
    // The stored single blank is turned back into empty text; a description typed as one space
    // reads back empty too.
    ending.Description = memo == SessionLog::KeptDescription(QString()) ? QString() : memo;
    return ending;
}

bool ChangeSessionEnding(Database& db, qint64 sessionNo, DateTime off, const QString& description) {
    Connection& conn = *db.SharedConnection();
    Statement st = conn.Prepare(QStringLiteral(
        "UPDATE Sessions SET DateOff = ?2, Memo = ?3 WHERE SessionNo = ?1 AND DateOff IS NOT NULL"));
    st.Bind(1, sessionNo);
    st.BindText(2, off.ToIso());
    st.BindText(3, SessionLog::KeptDescription(description));
    conn.RunChange(st);
    // Zero when no row matched: the session is gone or its DateOff is NULL.
    return sqlite3_changes64(conn.Handle()) > 0;
}
