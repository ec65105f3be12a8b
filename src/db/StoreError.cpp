/*
 * Turns failures into StoreErrors whose messages a user can read. SqliteError reduces an extended
 * result code to its primary code and picks a fixed sentence for the common primaries. For
 * constraint failures, ConstraintText searches SQLite's own message for a marker naming the broken
 * rule, using the table for that kind of constraint. An unmatched rule falls back to a general
 * sentence that carries SQLite's detail.
 */
#include "StoreError.h"

#include <sqlite3.h>

// The message is kept twice: as the QString that Message returns, and converted to a std::string
// for what().
StoreError::StoreError(int number, const QString& message)
    : std::runtime_error(message.toStdString()), number_(number), message_(message) {}

namespace {

struct RuleText {
    const char* marker;  // part of SQLite's message naming the rule or column
    const char* text;
};

// Messages of the schema's rules, keyed by the constraint or column SQLite names.
constexpr RuleText kUniqueTexts[] = {
    {"Clients.Client", "There is already a client with this name."},
    {"Projects.ProjTitle", "There is already a project with this title."},
    {"Sessions.DateOn", "There is already a session that starts at this date and time."},
};

constexpr RuleText kNotNullTexts[] = {
    {"Clients.Client", "A client must have a name."},
    {"Projects.ProjTitle", "A project must have a title."},
    {"Sessions.DateOn", "A session must have a log-on date and time."},
};

constexpr RuleText kCheckTexts[] = {
    {"ClientNameRequired", "A client must have a name."},
    {"ClientNameLength", "A client name can be at most 50 characters long."},
    {"ProjectTitleRequired", "A project must have a title."},
    {"ProjectTitleLength", "A project title can be at most 50 characters long."},
    {"MemoNotEmpty", "A session description cannot be empty; store a single blank instead."},
};

// The rules a writing connection adds for names that differ only in case (db/NameRules).
constexpr RuleText kTriggerTexts[] = {
    {"ClientNameInAnyCase", "There is already a client with this name."},
    {"ProjectTitleInAnyCase", "There is already a project with this title."},
};

// Returns the text of the first rule whose marker occurs anywhere in detail, so table order
// decides when two markers could both match; empty when none does.
template <std::size_t N>
QString RuleMessage(const RuleText (&rules)[N], const QString& detail) {
    for (const RuleText& rule : rules) {
        if (detail.contains(QLatin1String(rule.marker))) {
            return QString::fromLatin1(rule.text);
        }
    }
    return QString();
}

// Primary-key failures share the unique texts. Example: UNIQUE with detail "UNIQUE constraint
// failed: Projects.ProjTitle" gives the project-title sentence.
QString ConstraintText(int extended, const QString& detail) {
    QString text;
    switch (extended) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            text = RuleMessage(kUniqueTexts, detail);
            break;
        case SQLITE_CONSTRAINT_NOTNULL:
            text = RuleMessage(kNotNullTexts, detail);
            break;
        case SQLITE_CONSTRAINT_CHECK:
            text = RuleMessage(kCheckTexts, detail);
            break;
        case SQLITE_CONSTRAINT_TRIGGER:
            text = RuleMessage(kTriggerTexts, detail);
            break;
        default:
            break;
    }
    // A constraint kind not listed above, or a detail with no known marker, ends here, so the user
    // still sees SQLite's own wording.
    return text.isEmpty() ? QStringLiteral("The change breaks a rule of the database: ") + detail : text;
}

}  // namespace

StoreError NoCurrentRecordError() {
    return StoreError(StoreErrorCode::NoCurrentRecord, QStringLiteral("There is no current record."));
}

StoreError RecordDeletedError() {
    return StoreError(StoreErrorCode::RecordDeleted, QStringLiteral("The record has been deleted."));
}

StoreError SqliteError(int extended, const QString& detail) {
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE (2067) & 0xff
    // is 19, SQLITE_CONSTRAINT.
    const int primary = extended & 0xff;
    QString text;
    switch (primary) {
        case SQLITE_CONSTRAINT:
            text = ConstraintText(extended, detail);
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            text = QStringLiteral("The database is in use by another program.");
            break;
        case SQLITE_NOTADB:
            text = QStringLiteral("The file is not a database.");
            break;
        case SQLITE_CORRUPT:
            text = QStringLiteral("The database file is damaged.");
            break;
        case SQLITE_FULL:
            text = QStringLiteral("The disk is full.");
            break;
        case SQLITE_READONLY:
            text = QStringLiteral("The database cannot be changed: the file or its folder is read-only.");
            break;
        case SQLITE_CANTOPEN:
            text = QStringLiteral(
                "The file cannot be opened: check that its folder exists and can be written to.");
            break;
        case SQLITE_IOERR:
            text = QStringLiteral("The disk could not be read or written.");
            break;
        case SQLITE_PERM:
            text = QStringLiteral("Access to the file was denied.");
            break;
        case SQLITE_NOMEM:
            text = QStringLiteral("There is not enough memory.");
            break;
        default:
            // Other codes take SQLite's generic string with its first letter raised and a full
            // stop added; an empty string is left empty.
            text = QString::fromUtf8(sqlite3_errstr(primary));
            if (!text.isEmpty()) {
                text[0] = text[0].toUpper();
                text += QLatin1Char('.');
            }
            break;
    }
    // The error carries the primary code, so callers compare against primary codes only; the
    // extended code serves only to choose the text.
    return StoreError(primary, text);
}
