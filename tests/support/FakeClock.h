#pragma once

#include "core/Clock.h"

// A clock that shows what the test sets and moves only when told.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(DateTime now = DateTime::FromParts(2026, 3, 2, 9, 15, 0)) : now_(now) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(qint64 seconds) { now_ = now_ + seconds; }

  private:
    DateTime now_;
};
