#include "DatabaseCheck.h"

#include "db/Catalogue.h"
#include "db/Database.h"
#include "db/StoreError.h"

DatabaseCheck::DatabaseCheck(Database& db, TableRecordset& clients, TableRecordset& projects,
                             TableRecordset* sessions)
    : db_(db), clients_(clients), projects_(projects), sessions_(sessions) {}

void DatabaseCheck::EnsurePlaceholderClient() {
    PassOver([&] { placeholderClient_ = Catalogue::EnsureNoClient(db_); });
}

// The rows a scan must repair, found by one query rather than a seek per row: the same rows a
// walk with a seek on each would find, at a fraction of the cost on a large table.
std::vector<qint64> DatabaseCheck::Orphans(const char* sql) {
    std::vector<qint64> keys;
    PassOver([&] {
        Statement st = db_.SharedConnection()->Prepare(std::string(sql));
        while (st.Step()) {
            keys.push_back(st.Long(0));
        }
    });
    return keys;
}

qint64 DatabaseCheck::RepairProjects() {
    PassOver([&] { clients_.SetIndex(QStringLiteral("ClientID")); });
    const std::vector<qint64> orphans = Orphans(
        "SELECT p.ProjectNo FROM Projects p WHERE NOT EXISTS "
        "(SELECT 1 FROM Clients c WHERE c.ClientNo = p.ProjClient) ORDER BY p.ProjectNo");
    if (orphans.empty()) {
        return 0;
    }
    qint64 count = 0;
    std::optional<Database::Transaction> batch;
    PassOver([&] { batch.emplace(db_); });
    for (const qint64 key : orphans) {
        if (PassOver([&] {
                projects_.MoveToBookmark(key);
                projects_.Edit();
                projects_.SetField(QStringLiteral("ProjClient"), placeholderClient_);
                projects_.Update();
            })) {
            ++count;
        }
    }
    if (batch && !PassOver([&] { batch->Commit(); })) {
        count = 0;  // nothing was kept
    }
    return count;
}

bool DatabaseCheck::FindPlaceholderProject() {
    PassOver([&] { placeholderProject_ = Catalogue::EnsureNoProjectAllocated(db_); });
    return placeholderProject_.has_value();
}

qint64 DatabaseCheck::RepairSessions() {
    if (sessions_ == nullptr) {
        return 0;
    }
    PassOver([&] { sessions_->SetIndex(QStringLiteral("SessionID")); });
    PassOver([&] { projects_.SetIndex(QStringLiteral("ProjectID")); });
    // Found from the project numbers the sessions use, not from every session: one step of the
    // byProject index per number in use finds the numbers, then only the sessions of a number no
    // project has are read, with those that have no number. A large file costs what its projects
    // cost.
    const std::vector<qint64> orphans = Orphans(
        "WITH RECURSIVE used(p) AS ("
        "SELECT (SELECT SessProj FROM Sessions WHERE SessProj IS NOT NULL ORDER BY SessProj LIMIT 1) "
        "UNION ALL "
        "SELECT (SELECT SessProj FROM Sessions WHERE SessProj > used.p ORDER BY SessProj LIMIT 1) FROM used "
        "WHERE used.p IS NOT NULL) "
        "SELECT s.SessionNo FROM used JOIN Sessions s ON s.SessProj = used.p "
        "WHERE NOT EXISTS (SELECT 1 FROM Projects p WHERE p.ProjectNo = used.p) "
        "UNION ALL SELECT SessionNo FROM Sessions WHERE SessProj IS NULL ORDER BY 1");
    if (orphans.empty()) {
        return 0;
    }
    qint64 count = 0;
    std::optional<Database::Transaction> batch;
    PassOver([&] { batch.emplace(db_); });
    for (const qint64 key : orphans) {
        if (!placeholderProject_ && !FindPlaceholderProject()) {
            break;  // without the placeholder there is nothing to point the sessions at
        }
        if (PassOver([&] {
                sessions_->MoveToBookmark(key);
                sessions_->Edit();
                sessions_->SetField(QStringLiteral("SessProj"), *placeholderProject_);
                sessions_->Update();
            })) {
            ++count;
        }
    }
    if (batch && !PassOver([&] { batch->Commit(); })) {
        count = 0;
    }
    return count;
}
