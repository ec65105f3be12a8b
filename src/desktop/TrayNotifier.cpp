#include "desktop/TrayNotifier.h"

#include <QSystemTrayIcon>

TrayNotifier::TrayNotifier(QSystemTrayIcon& icon, QObject* parent) : QObject(parent), icon_(icon) {
    setObjectName(QStringLiteral("TrayNotifier"));
    connect(&icon_, &QSystemTrayIcon::messageClicked, this, [this] {
        if (act_) {
            const std::function<void()> act = act_;
            act_ = nullptr;
            act();
        }
    });
}

QString TrayNotifier::MessageText(const ReminderNote& note) {
    return tr("%1\nClick here: %2.").arg(note.Body, note.Action);
}

void TrayNotifier::Show(const ReminderNote& note, std::function<void()> act) {
    act_ = std::move(act);
    // A message takes the place of one shown before.
    icon_.showMessage(note.Title, MessageText(note), QSystemTrayIcon::Information);
}

void TrayNotifier::Withdraw() {
    // A message cannot be taken back; a click on it does nothing from here on.
    act_ = nullptr;
}
