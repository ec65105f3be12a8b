#pragma once

#include <QObject>
#include <optional>

#include "core/DateTime.h"
#include "desktop/ReminderLogging.h"

class Clock;
class IdleTimeSource;
class QTimer;
class ReminderNotifier;
class SettingsStore;

// The reminders set in Edit > Options, shown as desktop notifications that never take the keyboard
// or the focus:
// - not logging: once the user has been at the computer (input within the last minute) for the set
//   minutes, on a chosen day within the chosen hours, with nothing logging, a note offers to log in
//   to the last project; then again only after as many minutes more;
// - still logging: once a session has logged for the set hours, a note offers to log out; again
//   as many hours after each note.
// No note shows while the user is away (no input for the time that counts as away in Options), and
// a note shown is replaced, never stacked, and taken away when what it offers is done otherwise.
class Reminders final : public QObject {
    Q_OBJECT

  public:
    // source: the desktop's idle time; null where the desktop does not tell it (then nothing shows
    // when nothing logs, as time at the computer cannot be told).
    Reminders(ReminderLogging logging, ReminderNotifier& notifier, SettingsStore& settings, Clock& clock,
              IdleTimeSource* source, QObject* parent = nullptr);
    ~Reminders() override;

    // Looks every ten seconds from now on.
    void Start();
    // One look: counts the time at the computer since the last and shows a reminder that is due.
    void Look();

    // Seconds at the computer with nothing logging, counted towards the next reminder.
    qint64 CountedSeconds() const { return counted_; }

    QTimer* LookTimer;

  private:
    enum class Shown { Nothing, NotLogging, StillLogging };
    void ShowNotLogging(const QString& project);
    void ShowStillLogging(DateTime since, qint64 minutes);
    void Withdraw();

    ReminderLogging logging_;
    ReminderNotifier& notifier_;
    SettingsStore& settings_;
    Clock& clock_;
    IdleTimeSource* source_;
    std::optional<DateTime> lastLook_;
    qint64 counted_ = 0;
    // The session the still-logging reminders are about, and when the last was told (its start
    // before the first).
    std::optional<DateTime> session_;
    DateTime told_;
    Shown shown_ = Shown::Nothing;
};
