/*
 * Undoes and redoes recorded steps from main.UndoSteps and main.UndoRows, where each changed row
 * has an image on Side 0 (before the step) and Side 1 (after it). Undo goes from the After images
 * to the Before ones, and Redo the other way. Apply runs every step inside one transaction or
 * savepoint: CarryTyping, CheckRows, PutRows, then the Undone mark, in that order. NextUndo and
 * NextRedo choose which step comes next, and Trim deletes old steps with their rows.
 */
#include "UndoJournal.h"

#include <sqlite3.h>

#include <QCoreApplication>

#include "core/DateFormat.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/StoreError.h"
#include "db/UndoStep.h"

namespace UndoJournal {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("UndoJournal", text);
}

// These values are the Side numbers that UndoStep::Commit writes: 0 for a row as it was before the
// step, 1 for a row as the step left it.
enum Side { Before = 0, After = 1 };

std::optional<Entry> OneStep(Connection& conn, const char* sql) {
    // A file without a journal reports no step, so Apply then raises "nothing to undo/redo".
    if (!conn.Journalled()) {
        return std::nullopt;
    }
    Statement st = conn.Prepare(std::string(sql));
    if (!st.Step()) {
        return std::nullopt;
    }
    return Entry{st.Long(0), st.Text(1), st.Text(2)};
}

// Why a step cannot be applied, naming the row as the user knows it: changed or gone since, or
// there again (`again`).
StoreError Refusal(const TableDef& table, const QString& a, const QString& b, bool again) {
    QString text;
    // a and b are the image's V1 and V2. For clients the name is taken from V1; for projects it is
    // V2.
    if (table.Name == QLatin1String("Clients")) {
        text = again ? Tr("The client \"%1\" is in the database again.")
                     : Tr("The client \"%1\" has been changed or deleted since.");
        text = text.arg(a);
    } else if (table.Name == QLatin1String("Projects")) {
        text = again ? Tr("The project \"%1\" is in the database again.")
                     : Tr("The project \"%1\" has been changed or deleted since.");
        text = text.arg(b);
    } else {
        // Any other table is treated as Sessions, whose V2 is DateOn; when it cannot be parsed,
        // the raw text is shown.
        const std::optional<DateTime> on = DateTime::FromIso(b);
        text = again ? Tr("The session logged on at %1 is in the database again.")
                     : Tr("The session logged on at %1 has been changed or deleted since.");
        text = text.arg(on ? ShortDateTimeText(*on) : b);
    }
    return StoreError(StoreErrorCode::RecordDeleted, text);
}

// "r.Client COLLATE BINARY IS f.V1 AND typeof(r.Client) = typeof(f.V1) AND ...": the row holds
// exactly the image's values, bytes and types.
QString SameAsImage(const TableDef& table) {
    // Images hold fields in UndoImageFields order, so V1 always pairs with the first non-counter
    // field.
    const QStringList fields = UndoImageFields(table);
    QStringList tests;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // IS treats two NULLs as equal, and COLLATE BINARY stops a column collation from equating
        // different bytes. typeof() separates values SQL would call equal, such as integer 5 and
        // real 5.0.
        tests << QStringLiteral("r.%1 COLLATE BINARY IS f.V%2 AND typeof(r.%1) = typeof(f.V%2)")
                     .arg(fields[i])
                     .arg(i + 1);
    }
    return tests.join(QLatin1String(" AND "));
}

// The running session's description typed since the step goes into its images: into the image
// the rows are compared with, and into the one they become where the step did not change it.
void CarryTyping(Connection& conn, qint64 stepNo, int from, int to) {
    // A session counts as running when the from-image has no DateOff, and the live row is still
    // open with the same project and start but a different Memo. For Sessions, V1..V4 are
    // SessProj, DateOn, DateOff and Memo.
    const char* const running =
        "f.StepNo = ?1 AND f.TableName = 'Sessions' AND f.Side = ?2 AND s.SessionNo = f.RowNo "
        "AND f.V3 IS NULL AND s.DateOff IS NULL AND s.SessProj IS f.V1 AND s.DateOn IS f.V2 "
        "AND s.Memo IS NOT f.V4";
    {
        // This runs first because it compares the to-images with the from-image's old memo, which
        // the next statement overwrites. It copies the live memo only into to-images whose memo
        // equals the from-image's, meaning the step did not change it.
        Statement st = conn.Prepare(
            QStringLiteral(
                "UPDATE main.UndoRows AS t SET V4 = s.Memo FROM main.UndoRows AS f, main.Sessions AS s "
                "WHERE %1 AND t.StepNo = f.StepNo AND t.TableName = 'Sessions' AND t.RowNo = f.RowNo "
                "AND t.Side = ?3 AND t.V4 IS f.V4")
                .arg(QLatin1String(running)));
        st.Bind(1, stepNo).Bind(2, from).Bind(3, to);
        st.Run();
    }
    // The from-image then takes the live memo, so CheckRows finds the running session unchanged.
    Statement st = conn.Prepare(
        QStringLiteral("UPDATE main.UndoRows AS f SET V4 = s.Memo FROM main.Sessions AS s WHERE %1")
            .arg(QLatin1String(running)));
    st.Bind(1, stepNo).Bind(2, from);
    st.Run();
}

// Raises the reason when a row is not as the step left it: changed or gone, or there again.
void CheckRows(Connection& conn, qint64 stepNo, int from, int to) {
    for (const TableDef& table : SchemaTables()) {
        const QString key = table.CounterField().Name;
        {
            // Every from-image must match its live row exactly; a missing or different row refuses
            // the step as changed or deleted. Only the first such row is reported.
            Statement st = conn.Prepare(
                QStringLiteral(
                    "SELECT f.V1, f.V2 FROM main.UndoRows AS f LEFT JOIN main.%1 AS r ON r.%2 = f.RowNo "
                    "WHERE f.StepNo = ?1 AND f.TableName = '%1' AND f.Side = ?2 "
                    "AND (r.%2 IS NULL OR NOT (%3)) LIMIT 1")
                    .arg(table.Name, key, SameAsImage(table)));
            st.Bind(1, stepNo).Bind(2, from);
            if (st.Step()) {
                throw Refusal(table, st.Text(0), st.Text(1), false);
            }
        }
        // A row that has only a to-image (for undo, a row the step deleted) must not exist now. If
        // its number is in use again, the step is refused.
        Statement st = conn.Prepare(
            QStringLiteral("SELECT t.V1, t.V2 FROM main.UndoRows AS t JOIN main.%1 AS r ON r.%2 = t.RowNo "
                           "WHERE t.StepNo = ?1 AND t.TableName = '%1' AND t.Side = ?3 AND NOT EXISTS "
                           "(SELECT 1 FROM main.UndoRows AS f WHERE f.StepNo = ?1 AND f.TableName = '%1' "
                           "AND f.RowNo = t.RowNo AND f.Side = ?2) LIMIT 1")
                .arg(table.Name, key));
        st.Bind(1, stepNo).Bind(2, from).Bind(3, to);
        if (st.Step()) {
            throw Refusal(table, st.Text(0), st.Text(1), true);
        }
    }
}

void PutRows(Connection& conn, qint64 stepNo, int from, int to) {
    for (const TableDef& table : SchemaTables()) {
        // All from-side rows are deleted in every table before any insert, so restored rows can
        // reuse row numbers that are still held.
        Statement st =
            conn.Prepare(QStringLiteral("DELETE FROM main.%1 WHERE %2 IN (SELECT RowNo FROM main.UndoRows "
                                        "WHERE StepNo = ?1 AND TableName = '%1' AND Side = ?2)")
                             .arg(table.Name, table.CounterField().Name));
        st.Bind(1, stepNo).Bind(2, from);
        st.Run();
    }
    for (const TableDef& table : SchemaTables()) {
        const QStringList fields = UndoImageFields(table);
        QStringList values;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            values << QStringLiteral("V%1").arg(i + 1);
        }
        // The counter is inserted explicitly from RowNo, so rows come back under their old
        // numbers.
        Statement st =
            conn.Prepare(QStringLiteral("INSERT INTO main.%1 (%2, %3) SELECT RowNo, %4 FROM main.UndoRows "
                                        "WHERE StepNo = ?1 AND TableName = '%1' AND Side = ?2 ORDER BY RowNo")
                             .arg(table.Name, table.CounterField().Name, fields.join(QLatin1String(", ")),
                                  values.join(QLatin1String(", "))));
        st.Bind(1, stepNo).Bind(2, to);
        st.Run();
    }
}

Applied Apply(Connection& conn, const std::optional<Entry>& step, int from, int to) {
    if (!step) {
        throw StoreError(StoreErrorCode::NoCurrentRecord,
                         from == After ? Tr("There is nothing to undo.") : Tr("There is nothing to redo."));
    }
    // Inside an open transaction a savepoint is used instead, so the caller's transaction stays in
    // charge of the commit.
    const bool outer = sqlite3_get_autocommit(conn.Handle()) != 0;
    conn.Exec(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT UndoApply");
    Applied applied{*step, {}};
    try {
        CarryTyping(conn, step->StepNo, from, to);
        CheckRows(conn, step->StepNo, from, to);
        PutRows(conn, step->StepNo, from, to);
        // Undone becomes 1 after an undo and 0 after a redo, which moves the step between NextUndo
        // and NextRedo.
        Statement mark = conn.Prepare(std::string("UPDATE main.UndoSteps SET Undone = ?2 WHERE StepNo = ?1"));
        mark.Bind(1, step->StepNo).Bind(2, from == After ? 1 : 0);
        mark.Run();
        // Every session with a row in the step is listed, whichever side it appears on.
        Statement sessions =
            conn.Prepare(std::string("SELECT DISTINCT RowNo FROM main.UndoRows WHERE StepNo = ?1 AND "
                                     "TableName = 'Sessions' ORDER BY RowNo"));
        sessions.Bind(1, step->StepNo);
        while (sessions.Step()) {
            applied.Sessions.push_back(sessions.Long(0));
        }
        conn.Exec(outer ? "COMMIT" : "RELEASE UndoApply");
    } catch (const StoreError&) {
        // The rollback result is ignored so that the original StoreError is the one rethrown.
        // conn.Changed() still runs, because the temporary changes were seen.
        sqlite3_exec(conn.Handle(), outer ? "ROLLBACK" : "ROLLBACK TO UndoApply; RELEASE UndoApply", nullptr,
                     nullptr, nullptr);
        conn.Changed();
        throw;
    }
    conn.Changed();
    return applied;
}

}  // namespace

std::optional<Entry> NextUndo(Connection& conn) {
    // The newest step not yet undone comes next, so undo walks backwards in step order.
    return OneStep(
        conn,
        "SELECT StepNo, Kind, Caption FROM main.UndoSteps WHERE Undone = 0 ORDER BY StepNo DESC LIMIT 1");
}

std::optional<Entry> NextRedo(Connection& conn) {
    // The oldest undone step comes next; Commit deletes all undone steps when a new change is
    // recorded, so these are always the latest undone.
    return OneStep(
        conn, "SELECT StepNo, Kind, Caption FROM main.UndoSteps WHERE Undone <> 0 ORDER BY StepNo LIMIT 1");
}

Applied Undo(Connection& conn) {
    // Example: a rename's After image holds the new name. Undo checks the live row against it,
    // deletes the row, and inserts the Before image.
    return Apply(conn, NextUndo(conn), After, Before);
}

Applied Redo(Connection& conn) {
    return Apply(conn, NextRedo(conn), Before, After);
}

qint64 Trim(Connection& conn, int days, int steps, DateTime now) {
    if (!conn.Journalled() || (days <= 0 && steps <= 0)) {
        return 0;
    }
    const bool outer = sqlite3_get_autocommit(conn.Handle()) != 0;
    conn.Exec(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT UndoTrim");
    try {
        // Dropped step numbers are gathered first so that rows and steps are deleted by the same
        // set and counted.
        conn.Exec("CREATE TEMP TABLE IF NOT EXISTS UndoDropped (StepNo INTEGER PRIMARY KEY)");
        conn.Exec("DELETE FROM temp.UndoDropped");
        // The cutoff is now minus days × SecondsPerDay. It is compared with Taken as text, so both
        // must use the same layout for the order to hold.
        if (days > 0) {
            Statement st = conn.Prepare(
                std::string("INSERT OR IGNORE INTO temp.UndoDropped SELECT StepNo FROM main.UndoSteps "
                            "WHERE Taken < ?1"));
            st.BindText(1, DateTime::FromSeconds(now.Seconds() - days * DateTime::SecondsPerDay).ToIso());
            st.Run();
        }
        if (steps > 0) {
            Statement st = conn.Prepare(std::string(
                "INSERT OR IGNORE INTO temp.UndoDropped SELECT StepNo FROM main.UndoSteps "
                "WHERE StepNo NOT IN (SELECT StepNo FROM main.UndoSteps ORDER BY StepNo DESC LIMIT ?1)"));
            st.Bind(1, static_cast<qint64>(steps));
            st.Run();
        }
        conn.Exec(
            "DELETE FROM main.UndoRows WHERE StepNo IN (SELECT StepNo FROM temp.UndoDropped);"
            "DELETE FROM main.UndoSteps WHERE StepNo IN (SELECT StepNo FROM temp.UndoDropped);");
        Statement count = conn.Prepare(std::string("SELECT count(*) FROM temp.UndoDropped"));
        // The count is read before the temporary table is emptied.
        const qint64 dropped = count.Step() ? count.Long(0) : 0;
        conn.Exec("DELETE FROM temp.UndoDropped");
        conn.Exec(outer ? "COMMIT" : "RELEASE UndoTrim");
        return dropped;
    } catch (const StoreError&) {
        sqlite3_exec(conn.Handle(), outer ? "ROLLBACK" : "ROLLBACK TO UndoTrim; RELEASE UndoTrim", nullptr,
                     nullptr, nullptr);
        throw;
    }
}

}  // namespace UndoJournal
