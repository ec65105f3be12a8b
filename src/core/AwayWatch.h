#pragma once

#include <optional>

#include "core/DateTime.h"

// One look at the desktop's idle time: the clock's time, a monotonic count of milliseconds (which,
// like the desktop's idle counter, stands still while the computer sleeps), the idle time, and a
// count of milliseconds that goes on while the computer sleeps (the time since it started). The
// two counts never jump when the clock is set: the time away is measured on them, and the clock
// only names its ends.
struct IdleLook {
    DateTime Now;
    qint64 MonotonicMs = 0;
    qint64 IdleMs = 0;
    qint64 BootMs = 0;
};

// A time without input, from the last input before it to the first one after it.
struct AwaySpan {
    DateTime From;
    DateTime Until;
    bool operator==(const AwaySpan&) const = default;
};

// Notices that the user was away from the computer while a session was logging: from look to look
// it follows the time of the last input, and when input comes after at least the threshold without
// any, it gives that span once. Time the computer slept counts as time away: the idle counter stands
// still then, so a look that finds it grown by less than the monotonic count is not taken for input,
// while the count since the start goes on. A clock set forward or back is no time away.
class AwayWatch {
  public:
    // Seconds without input that count as being away; 0 or less watches nothing.
    void SetThreshold(qint64 seconds);
    qint64 Threshold() const { return threshold_; }

    // sessionStart: the running session's log-on time, nothing when no session is logging. The span
    // given never starts before it.
    std::optional<AwaySpan> Observe(const IdleLook& look, std::optional<DateTime> sessionStart);

    // Forgets the last input seen; the next look starts afresh.
    void Reset();

  private:
    qint64 threshold_ = 0;
    bool seen_ = false;
    qint64 lastInputBootMs_ = 0;
    qint64 previousMonotonicMs_ = 0;
    qint64 previousIdleMs_ = 0;
};
