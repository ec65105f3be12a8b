#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "core/AwayQuestion.h"
#include "core/AwayWatch.h"

class Clock;
class Dialogs;
class IdleTimeSource;
class AwayQuestionBar;
class MainWindowControls;
class QAction;
class QTimer;
class SessionLogger;
class SettingsStore;

// A count of milliseconds.
using MillisecondCount = std::function<qint64()>;
// Milliseconds that stand still while the computer sleeps, as the desktop's idle counter does.
MillisecondCount SteadyMilliseconds();
// Milliseconds since the computer started, going on while it sleeps.
MillisecondCount SinceStartMilliseconds();

// The two counts the time away is measured on; neither moves when the clock is set.
struct AwayCounts {
    MillisecondCount Awake = SteadyMilliseconds();
    MillisecondCount SinceStart = SinceStartMilliseconds();
};

// The time without input that counts as away, as Options sets it, in seconds; 0 when the question
// about time away is off.
qint64 AwayThresholdSeconds(const SettingsStore& settings);

// Notices time away from the computer while a session is logging and asks about it on the user's
// return, once: keep the time, log out when the user left, or log out then and log in again now.
// The question stands in the main window below its controls and takes nothing from the keyboard; a
// press of Log Out while it is open, or as the first act on return, asks instead whether the session
// ends when the user left or now. Nothing is written before the answer; a program ended meanwhile
// resumes the session as it was. Also owns Edit > Options, where the time that counts as away is set.
class AwayMonitor final : public QObject {
    Q_OBJECT

  public:
    // source: the desktop's idle time; null where the desktop does not tell it.
    AwayMonitor(MainWindowControls& main, SessionLogger& logger, SettingsStore& settings, Dialogs& dialogs,
                Clock& clock, IdleTimeSource* source, AwayCounts counts = {}, QObject* parent = nullptr);
    ~AwayMonitor() override;

    // Looks at the idle time every two seconds from now on.
    void Start();
    // One look: asks the question when the user has come back.
    void Look();
    // The options window, from Edit > Options.
    void ShowOptions();

    // The set time without input, in seconds; 0 when the question is off.
    qint64 ThresholdSeconds() const;

    QAction* mnuEditOptions;
    QTimer* LookTimer;
    // The question, in the main window.
    AwayQuestionBar* Question;

  private:
    // Reads the idle time and notes a time away ended; false when the desktop did not answer.
    bool Observe();
    // Whether a press of Log Out waits for the question about a time away just ended.
    bool HoldLogOut();
    void Ask(AwayQuestion::Moment moment);
    void Answer(AwayAnswer answer);
    // The question, when the session it asks about is no longer logging.
    void DismissIfEnded();

    MainWindowControls& main_;
    SessionLogger& logger_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    Clock& clock_;
    IdleTimeSource* source_;
    AwayCounts counts_;
    AwayWatch watch_;
    // A time away seen, waiting until no other window waits for an answer, or asked about.
    struct Pending {
        AwaySpan Span;
        DateTime SessionStart;
    };
    std::optional<Pending> pending_;
    std::optional<Pending> asked_;
};
