#include "desktop/Reminders.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/AwayQuestion.h"
#include "core/Clock.h"
#include "core/IdleTime.h"
#include "core/SettingsStore.h"
#include "desktop/AwayMonitor.h"
#include "desktop/ReminderNotifier.h"
#include "desktop/ReminderSettings.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

constexpr int LookIntervalMs = 10000;
// Input within the last minute: the user is at the computer, reading or typing.
constexpr qint64 AtTheComputerMs = 60 * 1000;
// The most one look counts: a computer asleep, or a clock set, between two looks counts nothing.
constexpr qint64 MostCountedSeconds = 3 * LookIntervalMs / 1000;

}  // namespace

Reminders::Reminders(ReminderLogging logging, ReminderNotifier& notifier, SettingsStore& settings,
                     Clock& clock, IdleTimeSource* source, QObject* parent)
    : QObject(parent),
      logging_(std::move(logging)),
      notifier_(notifier),
      settings_(settings),
      clock_(clock),
      source_(source) {
    setObjectName(QStringLiteral("Reminders"));
    LookTimer = new QTimer(this);
    LookTimer->setObjectName(QStringLiteral("ReminderTimer"));
    LookTimer->setInterval(LookIntervalMs);
    connect(LookTimer, &QTimer::timeout, this, &Reminders::Look);
}

Reminders::~Reminders() = default;

void Reminders::Start() {
    LookTimer->start();
}

void Reminders::Look() {
    const ReminderSettings set = ReminderSettings::Read(settings_);
    const DateTime now = clock_.Now();
    const qint64 step = lastLook_ ? std::clamp<qint64>(now - *lastLook_, 0, MostCountedSeconds) : 0;
    lastLook_ = now;
    const std::optional<qint64> idle = source_ ? source_->IdleMilliseconds() : std::nullopt;
    // Away as Options sets it; where the question about time away is off, its default time.
    qint64 awaySeconds = AwayThresholdSeconds(settings_);
    if (awaySeconds <= 0) {
        awaySeconds = std::llround(double(S::DefaultAwayMinutes) * 60.0);
    }
    const bool away = idle && *idle >= awaySeconds * 1000;
    const bool atTheComputer = idle && *idle < AtTheComputerMs;

    if (logging_.IsLogging()) {
        counted_ = 0;
        const DateTime since = logging_.LoggingSince();
        if (since != session_) {
            session_ = since;
            told_ = since;
            if (shown_ != Shown::Nothing) {
                Withdraw();  // logged in meanwhile, or about a session ended since
            }
        }
        // Due the set hours after the start, then as many hours after each note.
        const qint64 interval = std::max<qint64>(1, std::llround(set.StillLoggingHours * 3600.0));
        if (set.StillLogging && now - told_ >= interval && !away) {
            told_ = now;
            ShowStillLogging(since, (now - since) / 60);
        }
        return;
    }

    session_.reset();
    if (shown_ == Shown::StillLogging) {
        Withdraw();  // logged out meanwhile
    }
    // Each stretch within the chosen hours starts its count afresh.
    if (!set.NotLogging || !set.Within(now)) {
        counted_ = 0;
        return;
    }
    if (atTheComputer) {
        counted_ += step;
    }
    const QString project = logging_.LastProject();
    if (counted_ >= std::llround(set.NotLoggingMinutes * 60.0) && !away && !project.isEmpty()) {
        counted_ = 0;
        ShowNotLogging(project);
    }
}

void Reminders::ShowNotLogging(const QString& project) {
    shown_ = Shown::NotLogging;
    const ReminderNote note{
        tr("Horolan: nothing is logging"),
        tr("You are at the computer and no session is logging. The last project was %1.").arg(project),
        tr("Log In to %1").arg(project)};
    notifier_.Show(note, [this, project] {
        Withdraw();
        // Only while nothing logs: a note still shown after a log-in by hand offers nothing.
        if (!logging_.IsLogging()) {
            logging_.LogIn(project);
        }
    });
}

void Reminders::ShowStillLogging(DateTime since, qint64 minutes) {
    shown_ = Shown::StillLogging;
    const ReminderNote note{
        tr("Horolan: still logging"),
        tr("%1 has been logging for %2.").arg(logging_.LastProject(), AwayQuestion::DurationText(minutes)),
        tr("Log Out")};
    notifier_.Show(note, [this, since] {
        Withdraw();
        // Only the session the note is about.
        if (logging_.IsLogging() && logging_.LoggingSince() == since) {
            logging_.LogOut();
        }
    });
}

void Reminders::Withdraw() {
    shown_ = Shown::Nothing;
    notifier_.Withdraw();
}
