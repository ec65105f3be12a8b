/*
 * Clips a stretch to the days shown and walks it from midnight to midnight, handing each piece to
 * `add`.
 */
#include "core/DaySplit.h"

#include <algorithm>

void SplitAtMidnights(DateTime from, DateTime to, DateTime firstDay, int days,
                      const std::function<void(int day, qint64 seconds)>& add) {
    if (to <= from || days <= 0) {
        return;
    }
    const qint64 first = firstDay.DatePart().Seconds();
    const qint64 end = first + qint64{days} * DateTime::SecondsPerDay;
    // Only what lies within the days shown is visited, however long the stretch.
    const qint64 begin = std::max(from.Seconds(), first);
    const qint64 stop = std::min(to.Seconds(), end);
    // Both ends are clipped to the days shown, so `at - first` is never negative. From 22:00 on
    // day 0 to 02:00 on day 1 gives add(0, 7200), then add(1, 7200).
    for (qint64 at = begin; at < stop;) {
        const qint64 day = (at - first) / DateTime::SecondsPerDay;
        const qint64 midnight = first + (day + 1) * DateTime::SecondsPerDay;
        const qint64 until = std::min(stop, midnight);
        add(static_cast<int>(day), until - at);
        at = until;
    }
}
