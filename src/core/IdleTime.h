#pragma once

#include <QString>
#include <optional>

// How long the desktop has had no keyboard or mouse input. The program reads it from the desktop
// (desktop/DesktopIdleTime.h); tests give their own.
class IdleTimeSource {
  public:
    virtual ~IdleTimeSource() = default;
    // Milliseconds since the last input; nothing when the desktop did not answer this time.
    virtual std::optional<qint64> IdleMilliseconds() = 0;
    // What the idle time is read from, as the options window names it.
    virtual QString Name() const = 0;
};
