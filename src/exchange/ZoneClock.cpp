/*
 * Converts times read from an import file into this log's wall clock, as DateTime values counted
 * from the program's own day zero. FromUnix adds the log zone's UTC offset and that day's distance
 * from 1970. FromFileWall first reads a wall time as an instant in the file's zone, then passes it
 * through FromUnix. The offset and the stretch of seconds it holds for are kept between calls.
 */
#include "ZoneClock.h"

#include <QDateTime>
#include <limits>

namespace {

// 1899-12-30, the day this program counts from, as seconds since 1970-01-01.
constexpr qint64 kEpochInDateTime = 25569LL * DateTime::SecondsPerDay;

}  // namespace

ZoneClock::ZoneClock(const QTimeZone& fileZone, const QTimeZone& logZone)
    : fileZone_(fileZone), logZone_(logZone), sameZone_(fileZone == logZone) {}

DateTime ZoneClock::FromUnix(qint64 secondsSinceEpoch) {
    // The starting stretch [1, 0) holds no second, so the first call always asks the zone.
    if (secondsSinceEpoch < from_ || secondsSinceEpoch >= to_) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
        offset_ = logZone_.offsetFromUtc(at);
        from_ = std::numeric_limits<qint64>::min();
        to_ = std::numeric_limits<qint64>::max();
        // A zone without transitions keeps the whole qint64 range as its stretch, so it is asked
        // only once.
        if (logZone_.hasTransitions()) {
            // The last change at or before this instant, and the first after it.
            const QTimeZone::OffsetData before = logZone_.previousTransition(at.addSecs(1));
            const QTimeZone::OffsetData after = logZone_.nextTransition(at);
            if (before.atUtc.isValid()) {
                from_ = before.atUtc.toSecsSinceEpoch();
            }
            if (after.atUtc.isValid()) {
                to_ = after.atUtc.toSecsSinceEpoch();
            }
            if (from_ > secondsSinceEpoch || to_ <= secondsSinceEpoch) {
                from_ = secondsSinceEpoch;  // a zone database that answers oddly: keep this second only
                to_ = secondsSinceEpoch + 1;
            }
        }
    }
    return DateTime::FromSeconds(secondsSinceEpoch + offset_ + kEpochInDateTime);
}

// The wall time is resolved in the file's zone by QDateTime, and the resulting instant then gets
// the log zone's offset.
DateTime ZoneClock::FromFileWall(DateTime wall) {
    if (sameZone_) {
        return wall;
    }
    const QDateTime there(QDate(wall.Year(), wall.Month(), wall.Day()),
                          QTime(wall.Hour(), wall.Minute(), wall.Second()), fileZone_);
    return FromUnix(there.toSecsSinceEpoch());
}
