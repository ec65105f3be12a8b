#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "db/Database.h"

// The clients and projects of a database as whole actions: the lists, each filled by one query,
// positions found by key, the placeholders "No Client" and "No Project Allocated" (made here and
// nowhere else), additions and deletions with their dependants. Values are always bound; a failure
// raises StoreError and, where an action writes more than one row, changes nothing.
namespace Catalogue {

// A project as the lists show it.
struct ProjectEntry {
    qint64 ProjectNo = 0;
    QString Title;
};

// Client names in the navigator's order (their counters).
QStringList ClientNames(Database& db);
// Projects in the navigator's order (their counters), or in title order.
std::vector<ProjectEntry> ProjectsByNumber(Database& db);
QStringList TitlesInTitleOrder(Database& db);

std::optional<QString> ClientName(Database& db, qint64 clientNo);
// By name: the row spelt so, else the first that is one name with it (db/NameRules).
std::optional<qint64> ClientNumber(Database& db, const QString& name);
std::optional<QString> ProjectTitle(Database& db, qint64 projectNo);
std::optional<qint64> ProjectNumber(Database& db, const QString& title);
bool ProjectHasSessions(Database& db, qint64 projectNo);
// The project a session belongs to; nothing when the session is gone or has none.
std::optional<qint64> SessionProject(Database& db, qint64 sessionNo);

// "Clients" or "Projects": the 1-based position of the row with this counter among all rows in
// counter order, and the counters of its neighbours.
qint64 PositionOf(Database& db, const QString& table, qint64 key);
std::optional<qint64> NextKey(Database& db, const QString& table, qint64 key);
std::optional<qint64> PreviousKey(Database& db, const QString& table, qint64 key);

// The placeholders, added when missing; their numbers. Raise StoreError when they cannot be.
qint64 EnsureNoClient(Database& db);
qint64 EnsureNoProjectAllocated(Database& db);

// A new client, or a new project under "No Client", named as typed without the blanks around it;
// its number. The store refuses an empty name, one over 50 characters and one that is one name
// with another row's.
qint64 AddClient(Database& db, const QString& typed);
qint64 AddProject(Database& db, const QString& typed);
// A new project under the client, under the same rules.
qint64 AddProject(Database& db, const QString& typed, qint64 clientNo);
// The client a project belongs to; nothing when the project is gone or has none.
std::optional<qint64> ProjectClient(Database& db, qint64 projectNo);

// A new name for a client or title for a project, kept without the blanks around it, under the
// same rules as a new one; the row's own name may change its case or blanks. Raises StoreError
// when the row is gone or the store refuses the name; the row then keeps its name.
void RenameClient(Database& db, qint64 clientNo, const QString& typed);
void RenameProject(Database& db, qint64 projectNo, const QString& typed);
// The project now belongs to the client.
void MoveProjectToClient(Database& db, qint64 projectNo, qint64 clientNo);

// Deletes a client; its projects pass to "No Client", made when missing. One transaction. The row
// goes first, so that deleting "No Client" itself passes its projects to a new placeholder.
void DeleteClient(Database& db, qint64 clientNo);

// What becomes of the sessions of a deleted project.
enum class SessionsOfDeleted { Delete, PassToNoProjectAllocated };
// Deletes a project and deals with its sessions, in one transaction. The row goes first, so that
// deleting "No Project Allocated" itself passes its sessions to a new placeholder rather than to
// the row being deleted; a project without sessions makes no placeholder.
void DeleteProject(Database& db, qint64 projectNo, SessionsOfDeleted sessions);

// The sessions of one project in log-on order: the query the session tab lists.
QString ProjectSessionsQuery();
std::unique_ptr<Dynaset> OpenProjectSessions(Database& db, qint64 projectNo);

}  // namespace Catalogue
