#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "db/Database.h"

// The reads and writes of the edit window that need no window: lists filled by one query, positions
// found by key, the placeholders, and the deletions with their dependants. Values are always bound.
namespace EditStore {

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

// The sessions of one project in log-on order: the query the session tab lists.
QString ProjectSessionsQuery();
std::unique_ptr<Dynaset> OpenProjectSessions(Database& db, qint64 projectNo);

}  // namespace EditStore
