#include "NameRules.h"

#include <sqlite3.h>

#include <algorithm>

#include "db/Connection.h"
#include "db/StoreError.h"

QString NameKey(const QString& name) {
    const QString trimmed = name.trimmed();
    const bool ascii =
        std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        return trimmed.toLower();  // what the full folding below gives for these letters, at a fraction
    }
    // Upper case first takes "ß" to "SS" and the ligatures apart, which simple folding does not.
    return trimmed.normalized(QString::NormalizationForm_C)
        .toUpper()
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

bool SameName(const QString& a, const QString& b) {
    return NameKey(a) == NameKey(b);
}

QString NameAsKept(const QString& typed) {
    return typed.trimmed();
}

namespace {

void NameKeyFunction(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const QByteArray key = NameKey(QString::fromUtf8(text, sqlite3_value_bytes(values[0]))).toUtf8();
    sqlite3_result_text(context, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

struct NamedTable {
    const char* table;
    const char* counter;
    const char* field;
    const char* rule;  // the name StoreError turns into words
};

constexpr NamedTable kNamedTables[] = {
    {"Clients", "ClientNo", "Client", "ClientNameInAnyCase"},
    {"Projects", "ProjectNo", "ProjTitle", "ProjectTitleInAnyCase"},
};

// A table of the names' keys, kept in step with the rows by triggers, so that a new name is
// checked by one index seek rather than by folding every name of the table. (A trigger's body names
// the tables it changes without their schema; the temporary one is found first.)
QString GuardSql(const NamedTable& t) {
    return QStringLiteral(R"sql(
CREATE TEMP TABLE %1Keys (Row INTEGER PRIMARY KEY, Key TEXT);
CREATE INDEX temp.%1KeysByKey ON %1Keys (Key);
INSERT INTO temp.%1Keys (Row, Key) SELECT %2, horolan_name_key(%3) FROM main.%1;
CREATE TEMP TRIGGER %1NameNew BEFORE INSERT ON main.%1
WHEN EXISTS (SELECT 1 FROM temp.%1Keys WHERE Key = horolan_name_key(NEW.%3))
BEGIN SELECT RAISE(ABORT, '%4'); END;
CREATE TEMP TRIGGER %1NameNewKey AFTER INSERT ON main.%1
BEGIN INSERT INTO %1Keys (Row, Key) VALUES (NEW.%2, horolan_name_key(NEW.%3)); END;
CREATE TEMP TRIGGER %1NameChanged BEFORE UPDATE OF %3 ON main.%1
WHEN horolan_name_key(NEW.%3) IS NOT horolan_name_key(OLD.%3)
 AND EXISTS (SELECT 1 FROM temp.%1Keys WHERE Key = horolan_name_key(NEW.%3) AND Row <> OLD.%2)
BEGIN SELECT RAISE(ABORT, '%4'); END;
CREATE TEMP TRIGGER %1NameChangedKey AFTER UPDATE OF %3 ON main.%1
BEGIN UPDATE %1Keys SET Key = horolan_name_key(NEW.%3) WHERE Row = OLD.%2; END;
CREATE TEMP TRIGGER %1NameGone AFTER DELETE ON main.%1
BEGIN DELETE FROM %1Keys WHERE Row = OLD.%2; END;
)sql")
        .arg(QLatin1String(t.table), QLatin1String(t.counter), QLatin1String(t.field), QLatin1String(t.rule));
}

}  // namespace

void RegisterNameKey(sqlite3* db) {
    sqlite3_create_function_v2(db, "horolan_name_key", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               NameKeyFunction, nullptr, nullptr, nullptr);
}

void GuardNamesInAnyCase(Connection& conn) {
    conn.Exec("PRAGMA temp_store = MEMORY");
    for (const NamedTable& t : kNamedTables) {
        // A file whose table is missing or malformed gets no guard for it; opening that table
        // fails later with its own message.
        conn.Exec("SAVEPOINT NameGuard");
        try {
            conn.Exec(GuardSql(t).toUtf8().constData());
            conn.Exec("RELEASE NameGuard");
        } catch (const StoreError&) {
            conn.Exec("ROLLBACK TO NameGuard");
            conn.Exec("RELEASE NameGuard");
        }
    }
}
