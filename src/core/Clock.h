#pragma once

#include "core/DateTime.h"

// Where "now" comes from. The program reads the system clock; tests set and advance a fake one.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

class SystemClock final : public Clock {
  public:
    DateTime Now() const override;
};
