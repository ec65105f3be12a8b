#pragma once

#include <QString>
#include <memory>

#include "core/IdleTime.h"

// What the desktop the program runs on offers for reading the idle time.
struct IdleDesktop {
    bool X11 = false;             // the program draws through X11
    bool WaylandSession = false;  // the session is a Wayland one (also when drawing through Xwayland)
};

// The desktop the program runs on, from Qt's platform and the session's environment.
IdleDesktop CurrentIdleDesktop();

// The idle time as this desktop tells it, or null where it does not:
// - X11 (not under Wayland): the screen saver extension, which every X server has;
// - otherwise the desktop's idle service on the session bus: GNOME's (Mutter's idle monitor, on X11
//   and Wayland), then org.freedesktop.ScreenSaver's GetSessionIdleTime where it answers.
// Under Wayland, Xwayland's screen saver extension sees only the input given to X11 windows, so it
// would take a user typing in other windows for away; it is not used there.
std::unique_ptr<IdleTimeSource> DesktopIdleTimeSource(const IdleDesktop& desktop = CurrentIdleDesktop());
