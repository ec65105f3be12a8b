#pragma once

#include <memory>

#include "core/IdleTime.h"

// The idle time from the X server's screen saver extension, over a connection of its own to the
// display the program runs on.
class X11IdleTime final : public IdleTimeSource {
  public:
    // Null when there is no X display or it lacks the extension.
    static std::unique_ptr<X11IdleTime> Open();
    ~X11IdleTime() override;

    std::optional<qint64> IdleMilliseconds() override;
    QString Name() const override;

  private:
    struct Connection;
    explicit X11IdleTime(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};
