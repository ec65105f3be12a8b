/*
 * Reads how long the X display has had no keyboard or mouse input, through the X server's screen
 * saver extension. Open makes its own display connection, checks that the server has the extension
 * and allocates one info record, storing each in a Connection as it succeeds. An early null return
 * from Open therefore leaves the unique_ptr to free what was made so far, since the Connection
 * destructor frees the record and closes the display. IdleMilliseconds queries the root window on
 * each call, reusing that one record.
 */
#include "desktop/X11IdleTime.h"

#include <QCoreApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

struct X11IdleTime::Connection {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;
    ~Connection() {
        if (info) {
            XFree(info);
        }
        if (display) {
            XCloseDisplay(display);
        }
    }
};

std::unique_ptr<X11IdleTime> X11IdleTime::Open() {
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XScreenSaverQueryExtension(connection->display, &eventBase, &errorBase)) {
        return nullptr;
    }
    connection->info = XScreenSaverAllocInfo();
    if (!connection->info) {
        return nullptr;
    }
    return std::unique_ptr<X11IdleTime>(new X11IdleTime(std::move(connection)));
}

X11IdleTime::X11IdleTime(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

X11IdleTime::~X11IdleTime() = default;

std::optional<qint64> X11IdleTime::IdleMilliseconds() {
    Display* display = connection_->display;
    // A failed query gives no idle time rather than a guess, so callers treat the user as neither
    // away nor present.
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), connection_->info)) {
        return std::nullopt;
    }
    // The extension reports the idle time in milliseconds, so it is passed on unscaled.
    return static_cast<qint64>(connection_->info->idle);
}

QString X11IdleTime::Name() const {
    return QCoreApplication::translate("X11IdleTime", "the X11 screen saver extension");
}
