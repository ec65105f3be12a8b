/*
 * Reads the idle time from one session-bus method, chosen by a Service record; two such records
 * are built in, Mutter's idle monitor and org.freedesktop.ScreenSaver. Open keeps a source only if
 * a first call already answers, and OpenFirst tries the two built-in services in turn, so every
 * source handed out has answered at least once. Each later IdleMilliseconds is a fresh blocking
 * call on the same bus.
 */
#include "desktop/DBusIdleTime.h"

#include <QCoreApplication>
#include <QDBusMessage>

namespace {

// A desktop service answers at once; one that does not must not hold the window up.
constexpr int CallTimeoutMs = 250;

}  // namespace

DBusIdleTime::Service DBusIdleTime::MutterIdleMonitor() {
    return {QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"),
            QCoreApplication::translate("DBusIdleTime", "GNOME's idle monitor")};
}

DBusIdleTime::Service DBusIdleTime::FreedesktopScreenSaver() {
    return {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"),
            QCoreApplication::translate("DBusIdleTime", "the desktop's screen saver service")};
}

DBusIdleTime::DBusIdleTime(const QDBusConnection& bus, Service service)
    : bus_(bus), service_(std::move(service)) {}

std::unique_ptr<DBusIdleTime> DBusIdleTime::Open(const QDBusConnection& bus, const Service& service) {
    if (!bus.isConnected()) {
        return nullptr;
    }
    // The constructor is private, so the object is made with new here; std::make_unique could not
    // reach it.
    std::unique_ptr<DBusIdleTime> source(new DBusIdleTime(bus, service));
    if (!source->IdleMilliseconds()) {
        return nullptr;
    }
    return source;
}

std::unique_ptr<DBusIdleTime> DBusIdleTime::OpenFirst(const QDBusConnection& bus) {
    // Mutter's monitor is asked first; the screen saver service only when Mutter's gives no
    // answer.
    for (const Service& service : {MutterIdleMonitor(), FreedesktopScreenSaver()}) {
        if (auto source = Open(bus, service)) {
            return source;
        }
    }
    return nullptr;
}

std::optional<qint64> DBusIdleTime::IdleMilliseconds() {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service_.Name, service_.Path, service_.Interface, service_.Method);
    // Blocks for at most CallTimeoutMs; an error reply, a timeout or a reply without arguments all
    // give nullopt.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    const QVariant value = reply.arguments().constFirst();
    // Only an unsigned 64 or 32 bit first argument is taken; any other type counts as no answer.
    switch (value.metaType().id()) {
        case QMetaType::ULongLong:
            return static_cast<qint64>(value.toULongLong());
        case QMetaType::UInt:
            return static_cast<qint64>(value.toUInt());
        default:
            return std::nullopt;
    }
}
