#pragma once

#include <QDBusConnection>
#include <QObject>

#include "desktop/ReminderNotifier.h"

// Reminders as the desktop's notifications: the freedesktop notification service on the session bus
// (org.freedesktop.Notifications), each note with its one action, a note shown replacing the one
// before. Where the bus has no such service, or the call fails, the note goes to the fallback (the
// tray icon's message).
class DBusNotifier final : public QObject, public ReminderNotifier {
    Q_OBJECT

  public:
    DBusNotifier(const QDBusConnection& bus, ReminderNotifier* fallback, QObject* parent = nullptr);
    ~DBusNotifier() override;

    void Show(const ReminderNote& note, std::function<void()> act) override;
    void Withdraw() override;

    // Whether the bus offers the service now: running, or started by the bus on the first call.
    bool ServiceOffered() const;
    // The note the service shows now, by its number; 0 for none.
    uint ShownId() const { return shownId_; }

  private slots:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

  private:
    void ShowElsewhere(const ReminderNote& note);

    QDBusConnection bus_;
    ReminderNotifier* fallback_;
    uint shownId_ = 0;
    std::function<void()> act_;
    // Counts the notes shown and withdrawn, so that a late answer to a call is known as such.
    quint64 generation_ = 0;
};
