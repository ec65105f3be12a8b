#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/DateTime.h"

class Database;

// One session as a report lists it.
struct ReportSession {
    DateTime On;
    std::optional<DateTime> Off;  // none while the session has not been logged off
    std::optional<QString> Memo;  // none when the row holds no description
};

// Visits the sessions of one project that begin within the period, its end day included (from the
// start day's midnight to the midnight after the end day), in log-on order. Values are bound;
// rows are streamed, never gathered. Raises StoreError.
void ForEachSessionInPeriod(Database& db, qint64 projectNo, DateTime startDay, DateTime endDay,
                            const std::function<void(const ReportSession&)>& visit);
