#pragma once

#include <QDBusConnection>
#include <memory>

#include "core/IdleTime.h"

// The idle time from a desktop's idle service on the session bus: one method that answers with the
// milliseconds since the last input.
class DBusIdleTime final : public IdleTimeSource {
  public:
    struct Service {
        QString Name;       // the bus name
        QString Path;       // the object
        QString Interface;  // and its interface
        QString Method;     // answers milliseconds, as an unsigned 64 or 32 bit number
        QString Shown;      // what the options window calls it
    };
    // GNOME's: Mutter's idle monitor, on X11 and Wayland.
    static Service MutterIdleMonitor();
    // org.freedesktop.ScreenSaver's GetSessionIdleTime, which KDE answers on X11 (in milliseconds).
    static Service FreedesktopScreenSaver();

    // The service, when it answers on this bus now; null when it does not.
    static std::unique_ptr<DBusIdleTime> Open(const QDBusConnection& bus, const Service& service);
    // The first of GNOME's and org.freedesktop.ScreenSaver's that answers; null when neither does.
    static std::unique_ptr<DBusIdleTime> OpenFirst(const QDBusConnection& bus);

    std::optional<qint64> IdleMilliseconds() override;
    QString Name() const override { return service_.Shown; }

  private:
    DBusIdleTime(const QDBusConnection& bus, Service service);
    QDBusConnection bus_;
    Service service_;
};
