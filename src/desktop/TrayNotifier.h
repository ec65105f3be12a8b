#pragma once

#include <QObject>

#include "desktop/ReminderNotifier.h"

class QSystemTrayIcon;

// Reminders as the tray icon's message, where the desktop has no notification service: a click on
// the message does what the note offers. Where the desktop has no tray, nothing shows.
class TrayNotifier final : public QObject, public ReminderNotifier {
    Q_OBJECT

  public:
    explicit TrayNotifier(QSystemTrayIcon& icon, QObject* parent = nullptr);

    void Show(const ReminderNote& note, std::function<void()> act) override;
    void Withdraw() override;

    // The message's text for a note: its line and what a click does.
    static QString MessageText(const ReminderNote& note);

  private:
    QSystemTrayIcon& icon_;
    std::function<void()> act_;
};
