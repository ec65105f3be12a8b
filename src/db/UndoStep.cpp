/*
 * Records each change made through an UndoStep as rows in the undo journal. PrepareUndoJournal
 * creates the journal tables, checks their columns, and installs temporary triggers on every
 * schema table. Those triggers write a row's before-image into temp.UndoTouched the first time a
 * step touches it, but only while UndoRecording holds a row. An UndoStep opens a transaction or
 * savepoint and, only at StepDepth 0, starts recording. Commit adds the after-images, drops rows
 * left unchanged, and writes one step to main.UndoSteps and main.UndoRows; a step not committed is
 * rolled back by the destructor.
 */
#include "UndoStep.h"

#include <sqlite3.h>

#include <set>

#include "db/Connection.h"
#include "db/Schema.h"
#include "db/StoreError.h"

namespace {

// Four value columns hold the widest table's fields.
constexpr int kValueColumns = 4;

const char* const kJournalSql = R"sql(
CREATE TABLE IF NOT EXISTS main.UndoSteps (
    StepNo INTEGER PRIMARY KEY AUTOINCREMENT,
    Taken TEXT NOT NULL,
    Kind TEXT NOT NULL,
    Caption TEXT NOT NULL,
    Undone INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS main.UndoRows (
    StepNo INTEGER NOT NULL,
    TableName TEXT NOT NULL,
    RowNo INTEGER NOT NULL,
    Side INTEGER NOT NULL,
    V1, V2, V3, V4,
    PRIMARY KEY (StepNo, TableName, RowNo, Side)
) WITHOUT ROWID;
)sql";

// While a step records, UndoRecording holds a row and UndoTouched each row the step has touched as
// it was before the first touch (Existed 0: it did not exist) and, once the step ends, as it is
// after it (Present, W1..).
const char* const kRecordingSql = R"sql(
CREATE TEMP TABLE UndoRecording (Active INTEGER);
CREATE TEMP TABLE UndoTouched (
    TableName TEXT NOT NULL, RowNo INTEGER NOT NULL, Existed INTEGER NOT NULL, V1, V2, V3, V4,
    Present INTEGER NOT NULL DEFAULT 0, W1, W2, W3, W4,
    PRIMARY KEY (TableName, RowNo));
)sql";

bool HasColumns(Connection& conn, const char* table, const std::set<QString>& wanted) {
    // The result must equal the wanted set exactly, so an existing table with a missing or extra
    // column disables the journal.
    Statement st = conn.Prepare(std::string("SELECT name FROM pragma_table_info(?1)"));
    st.BindText(1, QLatin1String(table));
    std::set<QString> found;
    while (st.Step()) {
        found.insert(st.Text(0));
    }
    return found == wanted;
}

// "OLD.Client, NULL, NULL, NULL": a row's fields padded to the value columns.
QString Padded(const QStringList& fields, const QString& prefix) {
    QStringList values;
    for (const QString& field : fields) {
        // Field names are used as SQL identifiers as they stand, with no quoting.
        values << prefix + field;
    }
    // Tables with fewer than four non-counter fields get NULL padding, so every image fills
    // V1..V4.
    while (values.size() < kValueColumns) {
        values << QStringLiteral("NULL");
    }
    return values.join(QLatin1String(", "));
}

QString TriggersSql(const TableDef& table) {
    const QString name = table.Name;
    const QString key = table.CounterField().Name;
    const QStringList fields = UndoImageFields(table);
    return QStringLiteral(R"sql(
CREATE TEMP TRIGGER Undo%1Added AFTER INSERT ON main.%1 WHEN EXISTS (SELECT 1 FROM UndoRecording)
BEGIN INSERT OR IGNORE INTO UndoTouched (TableName, RowNo, Existed) VALUES ('%1', NEW.%2, 0); END;
CREATE TEMP TRIGGER Undo%1Changed AFTER UPDATE ON main.%1 WHEN EXISTS (SELECT 1 FROM UndoRecording)
BEGIN
  INSERT OR IGNORE INTO UndoTouched (TableName, RowNo, Existed, V1, V2, V3, V4) VALUES ('%1', OLD.%2, 1, %3);
  INSERT OR IGNORE INTO UndoTouched (TableName, RowNo, Existed) VALUES ('%1', NEW.%2, 0);
END;
CREATE TEMP TRIGGER Undo%1Gone AFTER DELETE ON main.%1 WHEN EXISTS (SELECT 1 FROM UndoRecording)
BEGIN INSERT OR IGNORE INTO UndoTouched (TableName, RowNo, Existed, V1, V2, V3, V4) VALUES ('%1', OLD.%2, 1, %3); END;
)sql")
        .arg(name, key, Padded(fields, QStringLiteral("OLD.")));
}

// Reads each touched row as the step leaves it.
QString AfterImageSql(const TableDef& table) {
    const QStringList fields = UndoImageFields(table);
    // Rows still present at the end get Present = 1 and their values as W1..; deleted rows keep
    // Present = 0.
    QStringList sets{QStringLiteral("Present = 1")};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        sets << QStringLiteral("W%1 = r.%2").arg(i + 1).arg(fields[i]);
    }
    return QStringLiteral(
               "UPDATE temp.UndoTouched SET %1 FROM main.%2 AS r "
               "WHERE UndoTouched.TableName = '%2' AND UndoTouched.RowNo = r.%3")
        .arg(sets.join(QLatin1String(", ")), table.Name, table.CounterField().Name);
}

void Run(Connection& conn, const QString& sql) {
    // The SQL text is passed to Exec as UTF-8 bytes.
    conn.Exec(sql.toUtf8().constData());
}

}  // namespace

QStringList UndoImageFields(const TableDef& table) {
    QStringList fields;
    for (const FieldDef& field : table.Fields) {
        // The counter becomes RowNo, so images hold only the other fields, in table order.
        if (!field.Counter) {
            fields << field.Name;
        }
    }
    return fields;
}

void PrepareUndoJournal(Connection& conn) {
    // Journalling is off until every check below passes, so any failure leaves the file without
    // undo.
    conn.SetJournalled(false);
    // A journal that cannot be made leaves the file as usable as it was, without undo.
    const bool made = PassOver([&] {
        conn.Exec("SAVEPOINT UndoJournal");
        try {
            conn.Exec(kJournalSql);
            conn.Exec("RELEASE UndoJournal");
        } catch (const StoreError&) {
            sqlite3_exec(conn.Handle(), "ROLLBACK TO UndoJournal; RELEASE UndoJournal", nullptr, nullptr,
                         nullptr);
            throw;
        }
    });
    if (!made ||
        !HasColumns(conn, "UndoSteps",
                    {QStringLiteral("StepNo"), QStringLiteral("Taken"), QStringLiteral("Kind"),
                     QStringLiteral("Caption"), QStringLiteral("Undone")}) ||
        !HasColumns(conn, "UndoRows",
                    {QStringLiteral("StepNo"), QStringLiteral("TableName"), QStringLiteral("RowNo"),
                     QStringLiteral("Side"), QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3"),
                     QStringLiteral("V4")})) {
        return;
    }
    // The recording tables and triggers are temporary and are made anew for each connection.
    conn.Exec("PRAGMA temp_store = MEMORY");
    conn.Exec(kRecordingSql);
    for (const TableDef& table : SchemaTables()) {
        Run(conn, TriggersSql(table));
    }
    conn.SetJournalled(true);
}

UndoStep::UndoStep(Connection& conn, QString kind)
    : conn_(conn),
      kind_(std::move(kind)),
      outer_(sqlite3_get_autocommit(conn.Handle()) != 0),
      recording_(conn.Journalled() && conn.StepDepth() == 0) {
    conn_.Exec(outer_ ? "BEGIN IMMEDIATE" : "SAVEPOINT UndoStep");
    // The depth is raised before the recording starts, so it must be lowered again by hand on
    // failure: the destructor does not run when the constructor throws.
    ++conn_.StepDepth();
    if (recording_) {
        try {
            conn_.Exec("DELETE FROM temp.UndoTouched; INSERT INTO temp.UndoRecording VALUES (1)");
        } catch (const StoreError&) {
            --conn_.StepDepth();
            sqlite3_exec(conn_.Handle(), outer_ ? "ROLLBACK" : "ROLLBACK TO UndoStep; RELEASE UndoStep",
                         nullptr, nullptr, nullptr);
            throw;
        }
    }
}

UndoStep::~UndoStep() {
    if (!open_) {
        return;
    }
    // Reached when Commit was never called or failed partway, since open_ is cleared only once the
    // commit has succeeded.
    --conn_.StepDepth();
    if (conn_.IsOpen()) {
        sqlite3_exec(conn_.Handle(), outer_ ? "ROLLBACK" : "ROLLBACK TO UndoStep; RELEASE UndoStep", nullptr,
                     nullptr, nullptr);
        conn_.Changed();
    }
}

void UndoStep::Commit(const QString& caption) {
    if (recording_) {
        for (const TableDef& table : SchemaTables()) {
            // After-images must be read before the unchanged rows are filtered out, because that
            // filter compares the before- and after-images.
            Run(conn_, AfterImageSql(table));
        }
        // A row the step left as it found it, or made and deleted again, is no part of it.
        conn_.Exec(
            "DELETE FROM temp.UndoTouched WHERE Existed = Present AND (Existed = 0 OR ("
            "V1 IS W1 AND typeof(V1) = typeof(W1) AND V2 IS W2 AND typeof(V2) = typeof(W2) AND "
            "V3 IS W3 AND typeof(V3) = typeof(W3) AND V4 IS W4 AND typeof(V4) = typeof(W4)))");
        Statement touched = conn_.Prepare(std::string("SELECT count(*) FROM temp.UndoTouched"));
        const bool changed = touched.Step() && touched.Long(0) > 0;
        if (changed) {
            // A new change: what was undone can no longer be redone.
            conn_.Exec(
                "DELETE FROM main.UndoRows WHERE StepNo IN (SELECT StepNo FROM main.UndoSteps WHERE Undone "
                "<> 0);"
                "DELETE FROM main.UndoSteps WHERE Undone <> 0;");
            Statement step = conn_.Prepare(
                std::string("INSERT INTO main.UndoSteps (Taken, Kind, Caption) "
                            "VALUES (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), ?1, ?2)"));
            step.BindText(1, kind_);
            step.BindText(2, caption);
            step.Run();
            // AUTOINCREMENT keeps step numbers rising, so StepNo order is the order in which steps
            // were taken.
            const qint64 stepNo = sqlite3_last_insert_rowid(conn_.Handle());
            Statement rows = conn_.Prepare(std::string(
                "INSERT INTO main.UndoRows (StepNo, TableName, RowNo, Side, V1, V2, V3, V4) "
                "SELECT ?1, TableName, RowNo, 0, V1, V2, V3, V4 FROM temp.UndoTouched WHERE Existed "
                "UNION ALL SELECT ?1, TableName, RowNo, 1, W1, W2, W3, W4 FROM temp.UndoTouched WHERE "
                "Present"));
            rows.Bind(1, stepNo);
            rows.Run();
        }
        // Recording stops here, so later changes in the same transaction are not recorded.
        conn_.Exec("DELETE FROM temp.UndoTouched; DELETE FROM temp.UndoRecording");
    }
    conn_.Exec(outer_ ? "COMMIT" : "RELEASE UndoStep");
    // open_ is cleared only after COMMIT or RELEASE succeeds; if Commit throws before that, the
    // destructor still rolls back.
    open_ = false;
    --conn_.StepDepth();
    conn_.Changed();
}
