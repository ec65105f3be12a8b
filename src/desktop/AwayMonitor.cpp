#include "desktop/AwayMonitor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/IdleTime.h"
#include "core/SettingsStore.h"
#include "desktop/AwayQuestionBar.h"
#include "desktop/frmOptions.h"
#include "kit/MainWindowControls.h"
#include "kit/SessionLogger.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

// Often enough that the question comes as the user sits down; each look is one short call.
constexpr int LookIntervalMs = 2000;

}  // namespace

MillisecondCount SteadyMilliseconds() {
    return [] {
        // CLOCK_MONOTONIC on Linux, which stands still while the computer sleeps.
        return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
}

MillisecondCount SinceStartMilliseconds() {
    return [] {
#ifdef CLOCK_BOOTTIME
        timespec now{};
        if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
            return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        }
#endif
        // Elsewhere the clock: a clock set meanwhile then counts as time away, or none.
        return QDateTime::currentMSecsSinceEpoch();
    };
}

AwayMonitor::AwayMonitor(MainWindowControls& main, SessionLogger& logger, SettingsStore& settings,
                         Dialogs& dialogs, Clock& clock, IdleTimeSource* source, AwayCounts counts,
                         QObject* parent)
    : QObject(parent),
      main_(main),
      logger_(logger),
      settings_(settings),
      dialogs_(dialogs),
      clock_(clock),
      source_(source),
      counts_(std::move(counts)) {
    setObjectName(QStringLiteral("AwayMonitor"));
    QMenu& edit = main_.EditMenu();
    edit.addSeparator();
    mnuEditOptions = new QAction(tr("&Options..."), &edit);
    mnuEditOptions->setObjectName(QStringLiteral("mnuEditOptions"));
    mnuEditOptions->setWhatsThis(
        tr("Sets how long Horolan waits without keyboard or mouse input, while a session is logging, "
           "before it asks about the time away when you come back; the folder for the safe copy; and the "
           "reminders to log in and to log out."));
    edit.addAction(mnuEditOptions);
    connect(mnuEditOptions, &QAction::triggered, this, &AwayMonitor::ShowOptions);

    LookTimer = new QTimer(this);
    LookTimer->setObjectName(QStringLiteral("LookTimer"));
    LookTimer->setInterval(LookIntervalMs);
    connect(LookTimer, &QTimer::timeout, this, &AwayMonitor::Look);

    Question = new AwayQuestionBar;
    main_.AddNotice(*Question);  // the window owns it from here
    connect(Question, &AwayQuestionBar::Answered, this, &AwayMonitor::Answer);
    logger_.SetLogOutCheck([this] { return HoldLogOut(); });
    // Logged off by any other way (Exit, the tray, undo): the question has nothing to ask.
    connect(&logger_, &SessionLogger::LoggingChanged, this, &AwayMonitor::DismissIfEnded);
}

AwayMonitor::~AwayMonitor() {
    logger_.SetLogOutCheck(nullptr);
}

void AwayMonitor::Start() {
    if (source_) {
        LookTimer->start();
    }
}

qint64 AwayMonitor::ThresholdSeconds() const {
    return AwayThresholdSeconds(settings_);
}

qint64 AwayThresholdSeconds(const SettingsStore& settings) {
    const float minutes = settings.ReadSingle(S::Operation, S::AwayMinutes, S::DefaultAwayMinutes);
    if (!(minutes > 0)) {
        return 0;  // off, and so is a text that is no number
    }
    return std::llround(std::min(double(minutes), double(S::MostAwayMinutes)) * 60.0);
}

bool AwayMonitor::Observe() {
    watch_.SetThreshold(ThresholdSeconds());
    const std::optional<qint64> idle = source_ ? source_->IdleMilliseconds() : std::nullopt;
    if (!idle) {
        return false;  // the desktop did not answer this time; the next look tries again
    }
    std::optional<DateTime> session;
    if (logger_.IsLogging()) {
        session = logger_.LoggedOnSince();
    }
    const IdleLook look{clock_.Now(), counts_.Awake(), *idle, counts_.SinceStart()};
    if (const std::optional<AwaySpan> span = watch_.Observe(look, session)) {
        pending_ = Pending{*span, logger_.LoggedOnSince()};
    }
    // A time away belongs to the session it was seen in.
    if (pending_ && (!logger_.IsLogging() || logger_.LoggedOnSince() != pending_->SessionStart)) {
        pending_.reset();
    }
    return true;
}

void AwayMonitor::Look() {
    DismissIfEnded();
    if (asked_ || !Observe()) {
        return;
    }
    // Not over another window that waits for an answer (the question about exiting, say): its
    // answer could act on a session this one has ended.
    if (pending_ && QApplication::activeModalWidget() == nullptr) {
        Ask(AwayQuestion::Moment::OnReturn);
    }
}

bool AwayMonitor::HoldLogOut() {
    DismissIfEnded();
    if (!asked_) {
        Observe();  // the press itself is the return: the time away may end with it
        if (!pending_) {
            return false;
        }
    }
    Ask(AwayQuestion::Moment::OnLogOut);
    return true;
}

void AwayMonitor::Ask(AwayQuestion::Moment moment) {
    if (pending_) {
        asked_ = pending_;
        pending_.reset();
    }
    Question->Ask(
        AwayQuestion::For(asked_->Span, main_.ProjectChoice().currentText(), QLocale::system(), moment));
    // The window asks for attention as the desktop shows it (a flashing task bar entry), never
    // taking the focus from another program.
    QApplication::alert(&main_.Window());
}

void AwayMonitor::DismissIfEnded() {
    if (asked_ &&
        (!logger_.IsLogging() || logger_.LoggedOnSince() != asked_->SessionStart || !logger_.HasDatabase())) {
        asked_.reset();
        Question->Dismiss();
        watch_.Reset();
    }
}

void AwayMonitor::Answer(AwayAnswer answer) {
    const std::optional<Pending> asked = asked_;
    asked_.reset();
    // The answer is input; the next look starts from it.
    watch_.Reset();
    // Only for the session asked about, still logging.
    if (!asked || !logger_.IsLogging() || logger_.LoggedOnSince() != asked->SessionStart ||
        !logger_.HasDatabase()) {
        return;
    }
    switch (answer) {
        case AwayAnswer::LogOutWhenAway:
            main_.TellLogResult(logger_.LogOutAt(asked->Span.From));
            break;
        case AwayAnswer::LogOutWhenAwayAndLogInAgain: {
            const LogResult off = logger_.LogOutAt(asked->Span.From);
            main_.TellLogResult(off);
            if (off.Ok()) {
                main_.TellLogResult(logger_.LogIn());  // a new session from now
            }
            break;
        }
        case AwayAnswer::LogOutNow:
            main_.TellLogResult(logger_.LogOutAt(clock_.Now()));
            break;
        case AwayAnswer::KeepTheTime:
            break;
    }
}

void AwayMonitor::ShowOptions() {
    frmOptions options(settings_, source_ ? source_->Name() : QString(), &main_.Window());
    dialogs_.ShowModal(options);
}
