#pragma once

#include <QString>
#include <optional>

#include "core/DateTime.h"

class Database;

// How a stored session ends: what an import compares with the session another file holds with the
// same log-on, and what it changes when the other file's ending is chosen.
struct SessionEnding {
    qint64 SessionNo = 0;
    qint64 ProjectNo = 0;         // 0 when it has none
    std::optional<DateTime> Off;  // none while it is logging
    QString Description;          // as typed: the blank kept for none is dropped
};

// The session stored with this log-on; nothing when none is.
std::optional<SessionEnding> SessionEndingAt(Database& db, DateTime on);

// Gives a finished session another log-off and description, inside the caller's transaction. False
// when the session is gone or is logging (a running session is the main window's alone). Raises
// StoreError when the store refuses.
bool ChangeSessionEnding(Database& db, qint64 sessionNo, DateTime off, const QString& description);
