/*
 * Binds one global shortcut through the desktop portal in two requests, CreateSession and then
 * BindShortcuts, each answered by a Response signal on a request object of its own. Bind keeps the
 * shortcut, registers the program and starts the session. SessionCreated keeps the session handle,
 * listens for Activated and asks for the binding, and ShortcutsBound ends in Bound or Refused.
 * Only one request is listened for at a time, its path held in requestPath_, so a second Bind
 * while one is under way takes that path over. Presses reach ShortcutActivated and are passed on
 * only for the session made here.
 */
#include "desktop/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRandomGenerator>

namespace {

// One shortcut as the portal takes and tells it: a(sa{sv}).
struct PortalShortcut {
    QString Id;
    QVariantMap Properties;
};
using PortalShortcutList = QList<PortalShortcut>;

// Marshalled as a structure of the id and its property map, the (sa{sv}) the portal takes.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.Id << shortcut.Properties;
    argument.endStructure();
    return argument;
}

// Read back the same way, as BindShortcuts' answer lists the shortcuts bound.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.Id >> shortcut.Properties;
    argument.endStructure();
    return argument;
}

const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString Response = QStringLiteral("Response");

}  // namespace

Q_DECLARE_METATYPE(PortalShortcut)

const QString PortalShortcuts::Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalShortcuts::Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalShortcuts::Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

PortalShortcuts::PortalShortcuts(const QDBusConnection& bus, const QString& appId, QObject* parent)
    : ShortcutPortal(parent), bus_(bus), appId_(appId) {
    // Registered before any call, so that a PortalShortcutList can be put into a message and read
    // out of a QDBusArgument.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

QString PortalShortcuts::NewToken() {
    // The counter keeps the tokens of one run apart, and the random part below 2^30 is added to
    // it.
    return QStringLiteral("horolan%1_%2").arg(++tokens_).arg(QRandomGenerator::global()->bounded(1u << 30));
}

QString PortalShortcuts::ListenForResponse(const QString& token, const char* slot) {
    // /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER the unique name without its
    // colon and with its dots as underscores.
    QString sender = bus_.baseService();
    // For a unique name ":1.42" the sender part becomes "1_42", giving a path ending in
    // /request/1_42/ and then the token.
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    requestPath_ = Path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    // Listened to before the call is sent, so that a Response coming right after the call cannot
    // be missed.
    bus_.connect(Service, requestPath_, RequestInterface, Response, this, slot);
    return requestPath_;
}

void PortalShortcuts::StopListening(const char* slot) {
    bus_.disconnect(Service, requestPath_, RequestInterface, Response, this, slot);
}

void PortalShortcuts::Request(const QString& method, const QVariantList& arguments, const QString& token,
                              const char* slot) {
    ListenForResponse(token, slot);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // slot comes from SLOT, a string literal, so the pointer held in the lambda stays valid.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, slot, method] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            // A failed call never gets a Response, so its listener is dropped before the refusal
            // is told.
            StopListening(slot);
            emit Refused(method + QStringLiteral(": ") + reply.error().message());
            return;
        }
        // An older portal answers with a path of its own making: the answer comes there.
        const QString path = reply.value().path();
        // When the portal's path is the one computed, the listener already set up is the right one
        // and stays.
        if (path != requestPath_) {
            StopListening(slot);
            requestPath_ = path;
            bus_.connect(Service, requestPath_, RequestInterface, Response, this, slot);
        }
    });
}

void PortalShortcuts::Bind(const Shortcut& shortcut) {
    shortcut_ = shortcut;
    if (!bus_.isConnected()) {
        emit Refused(QStringLiteral("no session bus"));
        return;
    }
    // A portal that asks programs outside a sandbox who they are is told first (calls reach it in
    // the order they are sent); an older one does not know the call, which changes nothing. The
    // calls start a portal that is not running yet; where there is none, the next one fails.
    QDBusMessage registration = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    // The registration's answer is not waited for, and an error from it is ignored.
    registration << appId_ << QVariantMap();
    bus_.asyncCall(registration);

    // The first token names the CreateSession request's object; the second names the session the
    // portal makes.
    const QString token = NewToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("session_handle_token"), NewToken());
    Request(QStringLiteral("CreateSession"), {options}, token, SLOT(SessionCreated(uint, QVariantMap)));
}

void PortalShortcuts::SessionCreated(uint response, const QVariantMap& results) {
    StopListening(SLOT(SessionCreated(uint, QVariantMap)));
    session_ = results.value(QStringLiteral("session_handle")).toString();
    // Response 0 is success; any other answer, or a success without a session handle, is a
    // refusal.
    if (response != 0 || session_.isEmpty()) {
        emit Refused(QStringLiteral("no session (answer %1)").arg(response));
        return;
    }
    // Activated comes on the portal's main object for every session; ShortcutActivated keeps only
    // the presses in this one.
    bus_.connect(Service, Path, Interface, QStringLiteral("Activated"), this,
                 SLOT(ShortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));

    PortalShortcut wanted;
    wanted.Id = shortcut_.Id;
    wanted.Properties.insert(QStringLiteral("description"), shortcut_.Description);
    // The preferred trigger is only a wish; the desktop may bind other keys or let the user choose
    // them.
    wanted.Properties.insert(QStringLiteral("preferred_trigger"), shortcut_.PreferredTrigger);
    const QString token = NewToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // The session goes as an object path and the shortcut list as the a(sa{sv}) marshalled above,
    // with the options carrying this request's token.
    Request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(PortalShortcutList{wanted}),
             QString(), options},
            token, SLOT(ShortcutsBound(uint, QVariantMap)));
}

void PortalShortcuts::ShortcutsBound(uint response, const QVariantMap& results) {
    StopListening(SLOT(ShortcutsBound(uint, QVariantMap)));
    if (response != 0) {
        emit Refused(QStringLiteral("the shortcut was not bound (answer %1)").arg(response));
        return;
    }
    PortalShortcutList bound;
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    // The list comes as a QDBusArgument still to be read; when the entry is missing, bound stays
    // empty and the refusal below follows.
    if (shortcuts.canConvert<QDBusArgument>()) {
        shortcuts.value<QDBusArgument>() >> bound;
    }
    for (const PortalShortcut& shortcut : std::as_const(bound)) {
        if (shortcut.Id == shortcut_.Id) {
            // The trigger description is the desktop's text for the keys, passed on as it comes,
            // even when empty.
            emit Bound(shortcut.Properties.value(QStringLiteral("trigger_description")).toString());
            return;
        }
    }
    emit Refused(QStringLiteral("the shortcut is not among those bound"));
}

void PortalShortcuts::ShortcutActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                        const QVariantMap&) {
    // Presses in another session of the same portal are ignored.
    if (session.path() == session_) {
        emit Activated(id);
    }
}
