/*
 * Picks the idle time source for the desktop the program runs on, judged from Qt's platform name
 * and the session's environment.
 */
#include "desktop/DesktopIdleTime.h"

#include <QGuiApplication>

#ifdef HOROLAN_HAVE_XSS
#include "desktop/X11IdleTime.h"
#endif
#ifdef HOROLAN_HAVE_DBUS
#include "desktop/DBusIdleTime.h"
#endif

IdleDesktop CurrentIdleDesktop() {
    IdleDesktop desktop;
    const QString platform = QGuiApplication::platformName();
    desktop.X11 = platform == QLatin1String("xcb");
    // Any one of the three marks a Wayland session, so a program drawing through Xwayland
    // (platform "xcb" with WAYLAND_DISPLAY set) has both flags set.
    desktop.WaylandSession = platform.startsWith(QLatin1String("wayland")) ||
                             !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                             qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    return desktop;
}

std::unique_ptr<IdleTimeSource> DesktopIdleTimeSource(const IdleDesktop& desktop) {
    if (!desktop.X11 && !desktop.WaylandSession) {
        return nullptr;  // no desktop around the program (offscreen, say)
    }
#ifdef HOROLAN_HAVE_XSS
    // With both flags set, the screen saver extension is skipped and only the bus services are
    // asked.
    if (desktop.X11 && !desktop.WaylandSession) {
        if (auto x11 = X11IdleTime::Open()) {
            return x11;
        }
    }
#endif
#ifdef HOROLAN_HAVE_DBUS
    if (auto dbus = DBusIdleTime::OpenFirst(QDBusConnection::sessionBus())) {
        return dbus;
    }
#endif
    return nullptr;
}
