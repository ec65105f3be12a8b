/*
 * Carries out the client and project queries and changes on the database's shared connection,
 * binding every value and splicing in only table and column names. Reads go through small helpers
 * that prepare one statement, bind one value and take the first column of the first row. Name
 * lookups try the exact spelling before the horolan_name_key match. Each user action opens an
 * UndoStep on the connection, writes through private row helpers, and commits the step with a
 * translated description. Writes of names pass through NamingTheClash, which rewrites the store's
 * refusal of a duplicate so that it names the row already holding it.
 */
#include "Catalogue.h"

#include <QCoreApplication>

#include "db/NameRules.h"
#include "db/Schema.h"
#include "db/StoreError.h"
#include "db/UndoStep.h"

namespace Catalogue {

namespace {

// Translates under the context "Catalogue", which is where the undo descriptions below get their
// wording.
QString Tr(const char* text) {
    return QCoreApplication::translate("Catalogue", text);
}

Connection& Conn(Database& db) {
    return *db.SharedConnection();
}

Statement Query(Database& db, const QString& sql) {
    return db.SharedConnection()->Prepare(sql);
}

// Resolves the table's counter column from the schema and throws TableMissing for a table the
// schema does not know, so PositionOf, NextKey and PreviousKey never build SQL for an unknown
// name. Both names are quoted because they are spliced into the SQL text rather than bound.
QString CounterOf(const QString& table) {
    const TableDef* def = FindTableDef(table);
    if (def == nullptr) {
        throw StoreError(StoreErrorCode::TableMissing, QStringLiteral("There is no table %1.").arg(table));
    }
    return QuoteName(def->CounterField().Name);
}

// Yields nothing when the query returns no row; any rows after the first are ignored.
std::optional<qint64> OneKey(Database& db, const QString& sql, const Value& value) {
    Statement st = Query(db, sql);
    st.Bind(1, value);
    if (!st.Step()) {
        return std::nullopt;
    }
    return st.Long(0);
}

std::optional<QString> OneText(Database& db, const QString& sql, qint64 key) {
    Statement st = Query(db, sql);
    st.Bind(1, key);
    if (!st.Step()) {
        return std::nullopt;
    }
    return st.Text(0);
}

// The row a name stands for: the one spelt exactly so, else the first the name rules count as the same.
std::optional<qint64> KeyOfName(Database& db, const QString& exactSql, const QString& sameNameSql,
                                const QString& name) {
    // The exact spelling wins. If "Acme" (number 2) and "ACME" (number 5) both exist, looking up
    // "ACME" gives 5 rather than the lower-numbered row that the name rules also match.
    if (const auto found = OneKey(db, exactSql, name)) {
        return found;
    }
    return OneKey(db, sameNameSql, name);
}

}  // namespace

QStringList ClientNames(Database& db) {
    QStringList names;
    Statement st = Query(db, QStringLiteral("SELECT Client FROM Clients ORDER BY ClientNo"));
    while (st.Step()) {
        names << st.Text(0);
    }
    return names;
}

std::vector<ProjectEntry> ProjectsByNumber(Database& db) {
    std::vector<ProjectEntry> projects;
    Statement st = Query(db, QStringLiteral("SELECT ProjectNo, ProjTitle FROM Projects ORDER BY ProjectNo"));
    while (st.Step()) {
        projects.push_back({st.Long(0), st.Text(1)});
    }
    return projects;
}

QStringList TitlesInTitleOrder(Database& db) {
    QStringList titles;
    Statement st = Query(db, QStringLiteral("SELECT ProjTitle FROM Projects ORDER BY ProjTitle, ProjectNo"));
    while (st.Step()) {
        titles << st.Text(0);
    }
    return titles;
}

std::optional<QString> ClientName(Database& db, qint64 clientNo) {
    return OneText(db, QStringLiteral("SELECT Client FROM Clients WHERE ClientNo = ?1"), clientNo);
}

std::optional<qint64> ClientNumber(Database& db, const QString& name) {
    return KeyOfName(db, QStringLiteral("SELECT ClientNo FROM Clients WHERE Client = ?1"),
                     QStringLiteral("SELECT ClientNo FROM Clients WHERE horolan_name_key(Client) = "
                                    "horolan_name_key(?1) ORDER BY ClientNo LIMIT 1"),
                     name);
}

std::optional<QString> ProjectTitle(Database& db, qint64 projectNo) {
    return OneText(db, QStringLiteral("SELECT ProjTitle FROM Projects WHERE ProjectNo = ?1"), projectNo);
}

std::optional<qint64> ProjectNumber(Database& db, const QString& title) {
    return KeyOfName(db, QStringLiteral("SELECT ProjectNo FROM Projects WHERE ProjTitle = ?1"),
                     QStringLiteral("SELECT ProjectNo FROM Projects WHERE horolan_name_key(ProjTitle) = "
                                    "horolan_name_key(?1) ORDER BY ProjectNo LIMIT 1"),
                     title);
}

// LIMIT 1 stops at the first session found, since only its presence matters.
bool ProjectHasSessions(Database& db, qint64 projectNo) {
    return OneKey(db, QStringLiteral("SELECT SessionNo FROM Sessions WHERE SessProj = ?1 LIMIT 1"), projectNo)
        .has_value();
}

// A project whose ProjClient is NULL returns no row, so it reads as nothing, the same as a project
// that is gone.
std::optional<qint64> ProjectClient(Database& db, qint64 projectNo) {
    return OneKey(
        db, QStringLiteral("SELECT ProjClient FROM Projects WHERE ProjectNo = ?1 AND ProjClient IS NOT NULL"),
        projectNo);
}

std::optional<qint64> SessionProject(Database& db, qint64 sessionNo) {
    return OneKey(
        db, QStringLiteral("SELECT SessProj FROM Sessions WHERE SessionNo = ?1 AND SessProj IS NOT NULL"),
        sessionNo);
}

// With counters 3, 7 and 12, key 7 counts two rows at or below it and gives 2. A key that is not
// present gives the position of the nearest lower row, and a key below every row gives 0. The
// result of Step is not checked because count(*) always returns one row.
qint64 PositionOf(Database& db, const QString& table, qint64 key) {
    const QString counter = CounterOf(table);
    Statement st =
        Query(db, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <= ?1").arg(QuoteName(table), counter));
    st.Bind(1, key);
    st.Step();
    return st.Long(0);
}

// With counters 3, 7 and 12, key 7 gives 12 and key 12 gives nothing. The key itself need not
// exist.
std::optional<qint64> NextKey(Database& db, const QString& table, qint64 key) {
    const QString counter = CounterOf(table);
    return OneKey(
        db,
        QStringLiteral("SELECT %2 FROM %1 WHERE %2 > ?1 ORDER BY %2 LIMIT 1").arg(QuoteName(table), counter),
        key);
}

std::optional<qint64> PreviousKey(Database& db, const QString& table, qint64 key) {
    const QString counter = CounterOf(table);
    return OneKey(db,
                  QStringLiteral("SELECT %2 FROM %1 WHERE %2 < ?1 ORDER BY %2 DESC LIMIT 1")
                      .arg(QuoteName(table), counter),
                  key);
}

namespace {

// Declared ahead so that EnsureNoClient and EnsureNoProjectAllocated can add rows before
// NamingTheClash is defined.
qint64 AddClientRow(Database& db, const QString& typed);
qint64 AddProjectRow(Database& db, const QString& typed, qint64 clientNo);

}  // namespace

// A placeholder made on its own is no step of the user's; made by a change, it is part of its step.
qint64 EnsureNoClient(Database& db) {
    // The placeholder is found through the name rules, so an existing row that those rules count
    // as the same name is taken as the placeholder.
    if (const auto found = ClientNumber(db, kNoClient)) {
        return *found;
    }
    return AddClientRow(db, kNoClient);
}

qint64 EnsureNoProjectAllocated(Database& db) {
    if (const auto found = ProjectNumber(db, kNoProjectAllocated)) {
        return *found;
    }
    // The new project and any "No Client" row that EnsureNoClient adds for it are written in one
    // transaction. An exception from either write skips the commit.
    Database::Transaction change(db);
    const qint64 placeholder = AddProjectRow(db, kNoProjectAllocated, EnsureNoClient(db));
    change.Commit();
    return placeholder;
}

namespace {

// The two kinds of named rows, as a refused name is told for each.
struct NamedRows {
    const char* Table;
    const char* Counter;
    const char* Name;
    const char* Clash;  // the store's refusal of a name that is one with another row's
};
// Each Clash text must equal the store's refusal exactly, because NamingTheClash compares the
// error message against it.
constexpr NamedRows ClientRows{"Clients", "ClientNo", "Client", "There is already a client with this name."};
constexpr NamedRows ProjectRows{"Projects", "ProjectNo", "ProjTitle",
                                "There is already a project with this title."};

// Runs a write of a name; a name refused as one with another row's is told with that row's name as
// stored, which may look quite unlike the one typed ("Straße" for "STRASSE").
template <typename Write>
auto NamingTheClash(Database& db, const NamedRows& rows, std::optional<qint64> self, const QString& typed,
                    Write write) {
    try {
        return write();
    } catch (const StoreError& error) {
        const QString clash = QLatin1String(rows.Clash);
        // Any other error, or a different message, is rethrown unchanged.
        if (error.Message() != clash) {
            throw;
        }
        std::optional<QString> other;
        // Reads the rows in counter order and takes the first one, other than the row being
        // renamed, that SameName counts as the typed name. For an addition, self is nothing and
        // becomes -1, so no row is skipped.
        PassOver([&] {
            Statement st = Query(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                         .arg(QLatin1String(rows.Counter), QLatin1String(rows.Name),
                                              QLatin1String(rows.Table)));
            while (!other && st.Step()) {
                if (st.Long(0) != self.value_or(-1) && SameName(st.Text(1), typed)) {
                    other = st.Text(1);
                }
            }
        });
        // If no row can be found, the store's own refusal is rethrown as it came.
        if (!other) {
            throw;
        }
        // Drops the refusal's closing full stop and appends the stored name, for example "There is
        // already a client with this name: "Straße"."; the error's number is kept.
        throw StoreError(error.Number(), clash.chopped(1) + QStringLiteral(": \"%1\".").arg(*other));
    }
}

qint64 AddClientRow(Database& db, const QString& typed) {
    return NamingTheClash(db, ClientRows, std::nullopt, typed, [&] {
        auto clients = db.OpenTable(QStringLiteral("Clients"), QStringLiteral("ClientID"));
        clients->AddNew();
        clients->SetField(QStringLiteral("Client"), NameAsKept(typed));
        clients->Update();
        // The value that LastModified gives is returned as the new row's number.
        return clients->LastModified();
    });
}

qint64 AddProjectRow(Database& db, const QString& typed, qint64 clientNo) {
    return NamingTheClash(db, ProjectRows, std::nullopt, typed, [&] {
        auto projects = db.OpenTable(QStringLiteral("Projects"), QStringLiteral("ProjectID"));
        projects->AddNew();
        projects->SetField(QStringLiteral("ProjTitle"), NameAsKept(typed));
        projects->SetField(QStringLiteral("ProjClient"), clientNo);
        projects->Update();
        return projects->LastModified();
    });
}

}  // namespace

qint64 AddClient(Database& db, const QString& typed) {
    // The step is opened before the row is written so that the write falls within it. If
    // AddClientRow throws, Commit is never reached.
    UndoStep step(Conn(db), UndoKind::AddClient);
    const qint64 clientNo = AddClientRow(db, typed);
    step.Commit(Tr("Add Client \"%1\"").arg(NameAsKept(typed)));
    return clientNo;
}

qint64 AddProject(Database& db, const QString& typed) {
    UndoStep step(Conn(db), UndoKind::AddProject);
    // The placeholder is ensured inside this step, so a "No Client" row added here is part of the
    // same step as the project.
    const qint64 projectNo = AddProjectRow(db, typed, EnsureNoClient(db));
    step.Commit(Tr("Add Project \"%1\"").arg(NameAsKept(typed)));
    return projectNo;
}

qint64 AddProject(Database& db, const QString& typed, qint64 clientNo) {
    UndoStep step(Conn(db), UndoKind::AddProject);
    const qint64 projectNo = AddProjectRow(db, typed, clientNo);
    step.Commit(Tr("Add Project \"%1\"").arg(NameAsKept(typed)));
    return projectNo;
}

namespace {

// Moves to the row by its key used as a bookmark, then edits and updates that single field.
void WriteField(Database& db, const QString& table, const QString& index, qint64 key, const QString& field,
                const Value& value) {
    auto rows = db.OpenTable(table, index);
    rows->MoveToBookmark(key);
    rows->Edit();
    rows->SetField(field, value);
    rows->Update();
}

}  // namespace

void RenameClient(Database& db, qint64 clientNo, const QString& typed) {
    UndoStep step(Conn(db), UndoKind::RenameClient);
    // The old name is read before the write, for the description; it is empty when the row is
    // gone.
    const QString old = ClientName(db, clientNo).value_or(QString());
    // Passing the row's own number stops a change of case or blanks in its own name from being
    // reported as a clash with itself.
    NamingTheClash(db, ClientRows, clientNo, typed, [&] {
        WriteField(db, QStringLiteral("Clients"), QStringLiteral("ClientID"), clientNo,
                   QStringLiteral("Client"), NameAsKept(typed));
    });
    step.Commit(Tr("Rename Client \"%1\" to \"%2\"").arg(old, NameAsKept(typed)));
}

void RenameProject(Database& db, qint64 projectNo, const QString& typed) {
    UndoStep step(Conn(db), UndoKind::RenameProject);
    const QString old = ProjectTitle(db, projectNo).value_or(QString());
    NamingTheClash(db, ProjectRows, projectNo, typed, [&] {
        WriteField(db, QStringLiteral("Projects"), QStringLiteral("ProjectID"), projectNo,
                   QStringLiteral("ProjTitle"), NameAsKept(typed));
    });
    step.Commit(Tr("Rename Project \"%1\" to \"%2\"").arg(old, NameAsKept(typed)));
}

void MoveProjectToClient(Database& db, qint64 projectNo, qint64 clientNo) {
    UndoStep step(Conn(db), UndoKind::MoveProject);
    WriteField(db, QStringLiteral("Projects"), QStringLiteral("ProjectID"), projectNo,
               QStringLiteral("ProjClient"), clientNo);
    // The names are read after the move; either is empty text when its row is gone.
    step.Commit(Tr("Move Project \"%1\" to Client \"%2\"")
                    .arg(ProjectTitle(db, projectNo).value_or(QString()),
                         ClientName(db, clientNo).value_or(QString())));
}

void DeleteClient(Database& db, qint64 clientNo) {
    UndoStep step(Conn(db), UndoKind::DeleteClient);
    const QString name = ClientName(db, clientNo).value_or(QString());
    // The row goes first: were it "No Client" itself, its projects then pass to a new one.
    db.Execute(QStringLiteral("DELETE FROM Clients WHERE ClientNo = ?1"), {clientNo});
    db.Execute(QStringLiteral("UPDATE Projects SET ProjClient = ?1 WHERE ProjClient = ?2"),
               {EnsureNoClient(db), clientNo});
    step.Commit(Tr("Delete Client \"%1\"").arg(name));
}

void DeleteProject(Database& db, qint64 projectNo, SessionsOfDeleted sessions) {
    UndoStep step(Conn(db), UndoKind::DeleteProject);
    const QString title = ProjectTitle(db, projectNo).value_or(QString());
    // Checked before the delete so that a project without sessions never calls
    // EnsureNoProjectAllocated.
    const bool hasSessions = ProjectHasSessions(db, projectNo);
    db.Execute(QStringLiteral("DELETE FROM Projects WHERE ProjectNo = ?1"), {projectNo});
    qint64 deleted = 0;
    if (hasSessions && sessions == SessionsOfDeleted::Delete) {
        // The return value of Execute is kept as the number of sessions deleted, and it chooses
        // the description.
        deleted = db.Execute(QStringLiteral("DELETE FROM Sessions WHERE SessProj = ?1"), {projectNo});
    } else if (hasSessions) {
        db.Execute(QStringLiteral("UPDATE Sessions SET SessProj = ?1 WHERE SessProj = ?2"),
                   {EnsureNoProjectAllocated(db), projectNo});
    }
    // Deleting three sessions with project "Site" gives "Delete Project "Site" and its 3
    // sessions". Passing the sessions on leaves deleted at 0, so the plain wording is used.
    step.Commit(deleted == 0   ? Tr("Delete Project \"%1\"").arg(title)
                : deleted == 1 ? Tr("Delete Project \"%1\" and its session").arg(title)
                               : Tr("Delete Project \"%1\" and its %2 sessions").arg(title).arg(deleted));
}

// ?1 stands for the project number, which OpenProjectSessions binds as the query's only value.
QString ProjectSessionsQuery() {
    return QStringLiteral("SELECT SessionNo FROM Sessions WHERE SessProj = ?1 ORDER BY DateOn");
}

std::unique_ptr<Dynaset> OpenProjectSessions(Database& db, qint64 projectNo) {
    return db.OpenDynaset(QStringLiteral("Sessions"), ProjectSessionsQuery(), {Value(projectNo)});
}

}  // namespace Catalogue
