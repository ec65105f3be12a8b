#include "desktop/GlobalShortcut.h"

#include <QLoggingCategory>

#include "desktop/ShortcutPortal.h"

namespace {

// Told only when asked for (QT_LOGGING_RULES="horolan.shortcut.info=true"): a desktop without the
// service is no fault.
Q_LOGGING_CATEGORY(shortcutLog, "horolan.shortcut", QtWarningMsg)

}  // namespace

const QString GlobalShortcut::Id = QStringLiteral("toggle-logging");
// Control+Alt+L, the first that comes to mind, locks the screen on GNOME, KDE and Xfce; Control+Alt+H
// (for Horolan) is taken by none of them. The desktop may offer other keys, and the user decides.
const QString GlobalShortcut::PreferredTrigger = QStringLiteral("CTRL+ALT+H");

QString GlobalShortcut::Description() {
    return tr("Log in or out");
}

GlobalShortcut::GlobalShortcut(std::unique_ptr<ShortcutPortal> portal, std::function<void()> logInOrOut,
                               QObject* parent)
    : QObject(parent), portal_(std::move(portal)), logInOrOut_(std::move(logInOrOut)) {
    if (!portal_) {
        return;
    }
    connect(portal_.get(), &ShortcutPortal::Bound, this, [this](const QString& trigger) {
        bound_ = true;
        qCInfo(shortcutLog) << "bound to" << (trigger.isEmpty() ? QStringLiteral("(no keys yet)") : trigger);
    });
    // Nothing to show: the desktop has no such service, or the user chose not to have the shortcut.
    connect(portal_.get(), &ShortcutPortal::Refused, this, [this](const QString& why) {
        bound_ = false;
        qCInfo(shortcutLog) << "not bound:" << why;
    });
    connect(portal_.get(), &ShortcutPortal::Activated, this, [this](const QString& id) {
        if (bound_ && id == Id && logInOrOut_) {
            logInOrOut_();
        }
    });
}

GlobalShortcut::~GlobalShortcut() = default;

void GlobalShortcut::Start() {
    if (portal_) {
        portal_->Bind({Id, Description(), PreferredTrigger});
    }
}
