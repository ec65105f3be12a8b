/*
 * Shows reminders through the freedesktop notification service, asking it asynchronously and
 * keeping the id it answers in shownId_, so that the next Notify replaces that note and Withdraw
 * closes it. A generation counter, raised by each Show and Withdraw, lets a late Notify answer
 * tell whether its note is still wanted. ActionInvoked and NotificationClosed are matched against
 * shownId_, and act_ runs at most once before it is cleared. Where the service is not offered, or
 * the current Notify fails, the note and its action go to the fallback notifier.
 */
#include "desktop/DBusNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the note itself gives, and the button's.
const QString DefaultAction = QStringLiteral("default");
const QString LogAction = QStringLiteral("log");

}  // namespace

DBusNotifier::DBusNotifier(const QDBusConnection& bus, ReminderNotifier* fallback, QObject* parent)
    : QObject(parent), bus_(bus), fallback_(fallback) {
    setObjectName(QStringLiteral("DBusNotifier"));
    // An empty service name matches these signals from any sender, so ActionInvoked has to sort
    // out other programs' notes by their id.
    bus_.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    bus_.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
}

DBusNotifier::~DBusNotifier() {
    Withdraw();
}

bool DBusNotifier::ServiceOffered() const {
    if (!bus_.isConnected() || !bus_.interface()) {
        return false;
    }
    // Both queries are blocking calls to the bus daemon, made again on each Show.
    const QDBusReply<bool> running = bus_.interface()->isServiceRegistered(Service);
    if (running.isValid() && running.value()) {
        return true;
    }
    const QDBusReply<QStringList> startable = bus_.interface()->call(QStringLiteral("ListActivatableNames"));
    return startable.isValid() && startable.value().contains(Service);
}

void DBusNotifier::Show(const ReminderNote& note, std::function<void()> act) {
    act_ = std::move(act);
    // Raised first, so that an answer still under way for the note before is known as stale when
    // it arrives.
    const quint64 generation = ++generation_;
    if (!ServiceOffered()) {
        ShowElsewhere(note);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("org.horolan.Horolan")},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    // Notify's arguments in order: program name, the id to replace (0 for a new note), icon,
    // summary, body, actions as key and label pairs, hints and the expiry, -1 leaving it to the
    // server. The click on the note and the log button both carry the note's Action as their
    // label.
    call << QStringLiteral("Horolan") << shownId_ << QStringLiteral("org.horolan.Horolan") << note.Title
         << note.Body << QStringList{DefaultAction, note.Action, LogAction, note.Action} << hints
         << qint32(-1);
    // Not waited for: the service may first have to be started, and the program goes on meanwhile.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, generation, note](QDBusPendingCallWatcher*) {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    if (generation == generation_) {
                        ShowElsewhere(note);
                    }
                    return;
                }
                // A stale id equal to shownId_ is the note shown now, so it is left alone; any
                // other id is a note no longer wanted and is closed. After Withdraw shownId_ is 0,
                // so the late note is closed then.
                if (generation != generation_) {
                    // Withdrawn (or replaced) while the call was under way.
                    if (reply.value() != shownId_) {
                        bus_.asyncCall(QDBusMessage::createMethodCall(Service, Path, Interface,
                                                                      QStringLiteral("CloseNotification"))
                                       << reply.value());
                    }
                    return;
                }
                shownId_ = reply.value();
            });
}

void DBusNotifier::ShowElsewhere(const ReminderNote& note) {
    if (fallback_) {
        fallback_->Show(note, [this] {
            if (act_) {
                // Copied and cleared before it runs, so the action runs once and stays alive even
                // if it calls Show, which replaces act_.
                const std::function<void()> act = act_;
                act_ = nullptr;
                act();
            }
        });
    }
}

void DBusNotifier::Withdraw() {
    ++generation_;
    act_ = nullptr;
    // Cleared at once, without waiting for the service, so a late ActionInvoked for the closed
    // note no longer matches.
    if (shownId_ != 0) {
        bus_.asyncCall(
            QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CloseNotification"))
            << shownId_);
        shownId_ = 0;
    }
    if (fallback_) {
        fallback_->Withdraw();
    }
}

void DBusNotifier::ActionInvoked(uint id, const QString& key) {
    // Id 0 never names a note of ours, since shownId_ is 0 while none is shown.
    if (id == 0 || id != shownId_ || !act_ || (key != DefaultAction && key != LogAction)) {
        return;  // another program's note, or one of ours no longer meant
    }
    const std::function<void()> act = act_;
    act_ = nullptr;
    act();
}

void DBusNotifier::NotificationClosed(uint id, uint /*reason*/) {
    // Once our note is closed, for any reason, its action is gone, and the next Show asks for a
    // new note instead of replacing one.
    if (id != 0 && id == shownId_) {
        shownId_ = 0;
        act_ = nullptr;
    }
}
