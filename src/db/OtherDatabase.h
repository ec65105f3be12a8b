#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/DateTime.h"

// One session of another Horolan database, with the names of its project and client.
struct OtherSession {
    qint64 SessionNo = 0;
    QString Client;   // empty when its project has none
    QString Project;  // empty when it has none, or its project is gone
    std::optional<DateTime> On;
    std::optional<DateTime> Off;  // none while it is logging
    QString Description;          // as typed: the blank kept for none is dropped
};

// What was read from another Horolan database: its sessions in log-on order, or why it is refused.
struct OtherDatabase {
    std::vector<OtherSession> Sessions;
    std::optional<QString> Refused;
};

// Reads another Horolan database (another computer's file, a safe copy, an old backup) without
// changing it or anything beside it: a private copy of the file and its log is checked whole, as
// the program checks a file it opens, and read. A file that is not a database, another program's,
// of a newer format or damaged is refused with the reason. A log beside it that does not belong to
// it is left out, as opening the file would set it aside.
OtherDatabase ReadOtherDatabase(const QString& path);
