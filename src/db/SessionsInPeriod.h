#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/DateTime.h"

class Database;

// One session as a report lists it.
struct ReportSession {
    DateTime On;
    std::optional<DateTime> Off;  // none while the session has not been logged off
    std::optional<QString> Memo;  // none when the row holds no description
};

// One session as stored, its description as the store's bytes (UTF-8 when well formed); the bytes
// are valid only during the visit.
struct StoredSession {
    DateTime On;
    std::optional<DateTime> Off;         // none while the session has not been logged off
    std::optional<QByteArrayView> Memo;  // none when the row holds no description
};

// The sessions of chosen projects that begin within a period, its end day included (from the start
// day's midnight to the end day's last second), handed out project by project, each project's in
// log-on order. Days before the year 100 or after 9999, which no stored date names, count as the
// first or last day a stored date can name.
//
// The period is read at the first visit with one range query over the log-on dates, so a report
// costs what its period holds, not what the file holds, however many projects are chosen. Rows are
// kept packed in memory up to `memoryBudget` bytes; beyond that they move to a temporary file in
// runs, so a period of many years is read the same way in bounded memory. Values are bound.
class SessionsInPeriod {
  public:
    static constexpr qint64 DefaultMemoryBudget = qint64{8} << 20;

    SessionsInPeriod(Database& db, const std::vector<qint64>& projects, DateTime startDay, DateTime endDay,
                     qint64 memoryBudget = DefaultMemoryBudget);
    ~SessionsInPeriod();
    SessionsInPeriod(SessionsInPeriod&&) noexcept;
    SessionsInPeriod& operator=(SessionsInPeriod&&) noexcept;

    // Visits the sessions of one of the projects given, in log-on order; a project not given has
    // none. Raises StoreError, also when the temporary file cannot be written or read back; a read
    // that failed is made again from the start at the next visit.
    void ForEach(qint64 projectNo, const std::function<void(const ReportSession&)>& visit);
    // The same, the description left as stored: for a writer of UTF-8, which need not decode it.
    void ForEachStored(qint64 projectNo, const std::function<void(const StoredSession&)>& visit);

    // Sessions kept, and how many runs went to the temporary file (0 when all stayed in memory).
    qint64 Count();
    int SpilledRuns();

  private:
    struct Store;
    std::unique_ptr<Store> store_;
};
