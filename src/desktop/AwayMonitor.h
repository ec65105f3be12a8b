#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "core/AwayWatch.h"

class Clock;
class Dialogs;
class IdleTimeSource;
class QAction;
class QTimer;
class SettingsStore;
class frmMain;
struct AppState;

// Notices time away from the computer while a session is logging and asks about it on the user's
// return, once: keep the time, log out when the user left, or log out then and log in again now.
// Nothing is written before the answer; a program ended meanwhile resumes the session as it was.
// Also owns Edit > Options, where the time that counts as away is set.
class AwayMonitor final : public QObject {
    Q_OBJECT

  public:
    // A count of milliseconds that stands still while the computer sleeps, as the desktop's idle
    // counter does.
    using MonotonicClock = std::function<qint64()>;

    // source: the desktop's idle time; null where the desktop does not tell it.
    AwayMonitor(frmMain& main, AppState& state, SettingsStore& settings, Dialogs& dialogs, Clock& clock,
                IdleTimeSource* source, MonotonicClock monotonic = SteadyMilliseconds(),
                QObject* parent = nullptr);

    // Looks at the idle time every two seconds from now on.
    void Start();
    // One look: asks the question when the user has come back.
    void Look();
    // The options window, from Edit > Options.
    void ShowOptions();

    // The set time without input, in seconds; 0 when the question is off.
    qint64 ThresholdSeconds() const;

    static MonotonicClock SteadyMilliseconds();

    QAction* mnuEditOptions;
    QTimer* LookTimer;

  private:
    void Ask(const AwaySpan& span, DateTime sessionStart);

    frmMain& main_;
    AppState& state_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    Clock& clock_;
    IdleTimeSource* source_;
    MonotonicClock monotonic_;
    AwayWatch watch_;
    // A time away seen, waiting until no other window waits for an answer.
    struct Pending {
        AwaySpan Span;
        DateTime SessionStart;
    };
    std::optional<Pending> pending_;
    bool asking_ = false;
};
