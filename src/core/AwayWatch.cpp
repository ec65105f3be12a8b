#include "core/AwayWatch.h"

#include <algorithm>

namespace {

// The idle counter and the monotonic count are read a moment apart; less than this is no input.
constexpr qint64 ToleranceMs = 1000;

qint64 WholeSeconds(qint64 ms) {
    return (ms + 500) / 1000;
}

}  // namespace

void AwayWatch::SetThreshold(qint64 seconds) {
    if (seconds != threshold_) {
        threshold_ = seconds;
        Reset();
    }
}

void AwayWatch::Reset() {
    seen_ = false;
}

std::optional<AwaySpan> AwayWatch::Observe(const IdleLook& look, std::optional<DateTime> sessionStart) {
    if (threshold_ <= 0 || !sessionStart) {
        Reset();
        return std::nullopt;
    }
    // The last input as the count since the start places it; the idle counter stood still for any
    // sleep since, which a look finds as no input (below) and this count keeps.
    const qint64 latestInputBootMs = look.BootMs - look.IdleMs;
    if (!seen_) {
        seen_ = true;
        lastInputBootMs_ = latestInputBootMs;
        previousMonotonicMs_ = look.MonotonicMs;
        previousIdleMs_ = look.IdleMs;
        return std::nullopt;
    }
    // Without input the idle counter grows as the monotonic count does; less growth means input
    // came since the last look. (After a sleep it has grown by less than the clock, and that is
    // no input.)
    const qint64 idleWithoutInput = previousIdleMs_ + (look.MonotonicMs - previousMonotonicMs_);
    previousMonotonicMs_ = look.MonotonicMs;
    previousIdleMs_ = look.IdleMs;
    if (look.IdleMs + ToleranceMs >= idleWithoutInput) {
        return std::nullopt;
    }
    // The clock names the ends, each as far back from now as the counts place it: the input just
    // seen, and the last one before it.
    const DateTime until = look.Now + -WholeSeconds(look.IdleMs);
    const DateTime from = std::max(look.Now + -WholeSeconds(look.BootMs - lastInputBootMs_), *sessionStart);
    lastInputBootMs_ = latestInputBootMs;
    if (until - from < threshold_) {
        return std::nullopt;
    }
    return AwaySpan{from, until};
}
