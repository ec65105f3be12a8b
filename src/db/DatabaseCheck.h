#pragma once

#include <optional>
#include <vector>

#include "db/Database.h"
#include "db/TableRecordset.h"

// The scans that find projects whose client is missing and sessions whose project is missing and
// pass them to the placeholders "No Client" and "No Project Allocated". Every failing step is
// passed over: the row stays as it was and the scan goes on. Counts are 64-bit: any table size.
class DatabaseCheck {
  public:
    // `sessions` may be null: the opening of a database runs the check before it opens Sessions.
    DatabaseCheck(Database& db, TableRecordset& clients, TableRecordset& projects, TableRecordset* sessions);

    // Adds "No Client" when it is missing and remembers its number.
    void EnsurePlaceholderClient();
    // Points every project whose client is missing at "No Client"; the number of projects changed.
    // Leaves the client recordset on ClientID.
    qint64 RepairProjects();
    // Points every session whose project is missing at "No Project Allocated", created the first
    // time it is needed; the number of sessions changed. Nothing when sessions are not open.
    qint64 RepairSessions();

    qint64 PlaceholderClientNo() const { return placeholderClient_; }

  private:
    std::vector<qint64> Orphans(const char* sql);
    bool FindPlaceholderProject();

    Database& db_;
    TableRecordset& clients_;
    TableRecordset& projects_;
    TableRecordset* sessions_;
    qint64 placeholderClient_ = 0;
    std::optional<qint64> placeholderProject_;
};
