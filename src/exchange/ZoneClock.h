#pragma once

#include <QTimeZone>

#include "core/DateTime.h"

// Turns a file's times into the wall clock of this log: instants in UTC, and wall times of the zone
// the file was written in. The offset found for one instant is kept for the stretch until the zone's
// next change, so a file of many entries asks the zone database once per stretch, not once a time.
class ZoneClock {
  public:
    ZoneClock(const QTimeZone& fileZone, const QTimeZone& logZone);

    DateTime FromUnix(qint64 secondsSinceEpoch);
    // A wall time of the file's zone; the same wall time when the file's zone is this log's.
    DateTime FromFileWall(DateTime wall);

  private:
    QTimeZone fileZone_;
    QTimeZone logZone_;
    bool sameZone_;
    qint64 from_ = 1;  // the stretch [from_, to_) in seconds since the epoch; empty at first
    qint64 to_ = 0;
    int offset_ = 0;
};
