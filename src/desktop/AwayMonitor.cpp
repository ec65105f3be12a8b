#include "desktop/AwayMonitor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/AppState.h"
#include "app/SettingNames.h"
#include "app/frmMain.h"
#include "core/AwayQuestion.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/IdleTime.h"
#include "core/SettingsStore.h"
#include "desktop/frmOptions.h"

namespace S = SettingNames;

namespace {

// Often enough that the question comes as the user sits down; each look is one short call.
constexpr int LookIntervalMs = 2000;

}  // namespace

AwayMonitor::MonotonicClock AwayMonitor::SteadyMilliseconds() {
    return [] {
        // CLOCK_MONOTONIC on Linux, which stands still while the computer sleeps.
        return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
}

AwayMonitor::AwayMonitor(frmMain& main, AppState& state, SettingsStore& settings, Dialogs& dialogs,
                         Clock& clock, IdleTimeSource* source, MonotonicClock monotonic, QObject* parent)
    : QObject(parent),
      main_(main),
      state_(state),
      settings_(settings),
      dialogs_(dialogs),
      clock_(clock),
      source_(source),
      monotonic_(std::move(monotonic)) {
    setObjectName(QStringLiteral("AwayMonitor"));
    main_.mnuE->addSeparator();
    mnuEditOptions = new QAction(tr("&Options..."), main_.mnuE);
    mnuEditOptions->setObjectName(QStringLiteral("mnuEditOptions"));
    mnuEditOptions->setWhatsThis(
        tr("Sets how long Horolan waits without keyboard or mouse input, while a session is logging, "
           "before it asks about the time away when you come back."));
    main_.mnuE->addAction(mnuEditOptions);
    connect(mnuEditOptions, &QAction::triggered, this, &AwayMonitor::ShowOptions);

    LookTimer = new QTimer(this);
    LookTimer->setObjectName(QStringLiteral("LookTimer"));
    LookTimer->setInterval(LookIntervalMs);
    connect(LookTimer, &QTimer::timeout, this, &AwayMonitor::Look);
}

void AwayMonitor::Start() {
    if (source_) {
        LookTimer->start();
    }
}

qint64 AwayMonitor::ThresholdSeconds() const {
    const float minutes = settings_.ReadSingle(S::Operation, S::AwayMinutes, S::DefaultAwayMinutes);
    if (!(minutes > 0)) {
        return 0;  // off, and so is a text that is no number
    }
    return std::llround(std::min(double(minutes), double(S::MostAwayMinutes)) * 60.0);
}

void AwayMonitor::Look() {
    if (asking_ || !source_) {
        return;
    }
    watch_.SetThreshold(ThresholdSeconds());
    const std::optional<qint64> idle = source_->IdleMilliseconds();
    if (!idle) {
        return;  // the desktop did not answer this time; the next look tries again
    }
    std::optional<DateTime> session;
    if (state_.IsLogging) {
        session = state_.LogOnTime;
    }
    if (const std::optional<AwaySpan> span = watch_.Observe({clock_.Now(), monotonic_(), *idle}, session)) {
        pending_ = Pending{*span, state_.LogOnTime};
    }
    // A time away belongs to the session it was seen in.
    if (pending_ && (!state_.IsLogging || state_.LogOnTime != pending_->SessionStart)) {
        pending_.reset();
    }
    // Not over another window that waits for an answer (the question about exiting, say): its
    // answer could act on a session this one has ended.
    if (pending_ && QApplication::activeModalWidget() == nullptr) {
        const Pending asked = *pending_;
        pending_.reset();
        Ask(asked.Span, asked.SessionStart);
    }
}

void AwayMonitor::Ask(const AwaySpan& span, DateTime sessionStart) {
    asking_ = true;
    const AwayQuestion question = AwayQuestion::For(span, main_.ProjectList->currentText());
    const int answer =
        dialogs_.Ask(question.Text, QStringLiteral("Horolan"), MsgIcon::Question, question.Buttons);
    asking_ = false;
    // The answer is input; the next look starts from it.
    watch_.Reset();
    // Only for the session asked about, still logging (the program may have been ended meanwhile).
    if (!state_.IsLogging || state_.LogOnTime != sessionStart || !state_.SessionsRS) {
        return;
    }
    switch (static_cast<AwayAnswer>(answer)) {
        case AwayAnswer::LogOutWhenAway:
            main_.LogOffAt(span.From);
            break;
        case AwayAnswer::LogOutWhenAwayAndLogInAgain:
            if (main_.LogOffAt(span.From)) {
                main_.comLogIn->click();  // a press of the toggle: a new session from now
            }
            break;
        case AwayAnswer::KeepTheTime:
            break;
    }
}

void AwayMonitor::ShowOptions() {
    frmOptions options(settings_, source_ ? source_->Name() : QString(), &main_);
    dialogs_.ShowModal(options);
}
