/*
 * Each public action goes through Act, which refuses a nested call as Busy and otherwise runs one
 * private worker. The worker checks the state, writes to the store through SessionLog, and only
 * after the store accepts does it change the logging part of AppState and the two Operation
 * settings and send its signals. A StoreError becomes a LogResult carrying the store's message,
 * and wherever PassOver's result is tested, a false one is treated like a missing value. The
 * description runs its own cycle: Write stores it and starts DescriptionFlushCheck, a failed write
 * or flush sets descriptionFailing_ and starts DescriptionRetry, and DescriptionKept clears both.
 */
#include "kit/SessionLogger.h"

#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>

#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "db/Catalogue.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

SessionLogger::SessionLogger(AppState& state, SettingsStore& settings, Clock& clock, QObject* parent)
    : QObject(parent), state_(state), settings_(settings), clock_(clock) {
    setObjectName(QStringLiteral("SessionLogger"));
    // Repeats every 3000 ms, because it is not single-shot, until DescriptionKept or SaveUnsaved
    // stops it.
    DescriptionRetry = new QTimer(this);
    DescriptionRetry->setObjectName(QStringLiteral("DescriptionRetry"));
    DescriptionRetry->setInterval(3000);
    connect(DescriptionRetry, &QTimer::timeout, this, &SessionLogger::RetryDescription);

    // Single-shot, and each successful Write that was not already failing restarts it, so it fires
    // 500 ms after the last such write.
    DescriptionFlushCheck = new QTimer(this);
    DescriptionFlushCheck->setObjectName(QStringLiteral("DescriptionFlushCheck"));
    DescriptionFlushCheck->setSingleShot(true);
    DescriptionFlushCheck->setInterval(500);
    connect(DescriptionFlushCheck, &QTimer::timeout, this, &SessionLogger::ConfirmDescriptionFlushed);
}

SessionLogger::~SessionLogger() = default;

bool SessionLogger::HasDatabase() const {
    // ClientsRS is not part of this test; ResumeNumber checks it separately.
    return state_.CurrentDb && state_.SessionsRS && state_.ProjectsRS;
}

bool SessionLogger::IsLogging() const {
    return state_.IsLogging;
}

qint64 SessionLogger::ProjectNo() const {
    return state_.LogProjectNo;
}

QString SessionLogger::ProjectTitle() const {
    std::optional<QString> title;
    // With no database or no chosen project, nothing is read; a failed read or an unknown number
    // also leaves the title empty.
    if (state_.CurrentDb && state_.LogProjectNo != 0) {
        PassOver([&] { title = Catalogue::ProjectTitle(*state_.CurrentDb, state_.LogProjectNo); });
    }
    return title.value_or(QString());
}

DateTime SessionLogger::LoggedOnSince() const {
    return state_.LogOnTime;
}

DateTime SessionLogger::LoggedOffAt() const {
    return state_.LogOffTime;
}

QString SessionLogger::Description() const {
    return state_.IsLogging ? description_ : QString();
}

// Since and Description stay default unless logging, while the project and its title are filled
// either way.
LogStatus SessionLogger::Status() const {
    LogStatus status;
    status.Logging = IsLogging();
    status.ProjectNo = ProjectNo();
    status.Project = ProjectTitle();
    if (status.Logging) {
        status.Since = LoggedOnSince();
        status.Description = Description();
    }
    return status;
}

void SessionLogger::SetLogOutCheck(std::function<bool()> check) {
    logOutCheck_ = std::move(check);
}

template <typename Action>
LogResult SessionLogger::Act(Action&& action) {
    // A listener of a signal that calls back in, say LogIn from a LoggedIn slot, gets Busy. The
    // rollback resets acting_ whether the action returns or throws.
    if (acting_) {
        return {LogOutcome::Busy, {}, {}};
    }
    const QScopedValueRollback acting(acting_, true);
    return action();
}

LogResult SessionLogger::LogIn() {
    return Act([this] { return LogInNow(); });
}

LogResult SessionLogger::LogOutAt(DateTime when) {
    return Act([this, when] { return EndAt(when); });
}

LogResult SessionLogger::RequestLogOut() {
    return Act([this] { return RequestedLogOut(); });
}

LogResult SessionLogger::Toggle() {
    // The log-out goes through the check, so Toggle can return Held.
    return Act([this] { return state_.IsLogging ? RequestedLogOut() : LogInNow(); });
}

LogResult SessionLogger::ChooseProject(qint64 projectNo) {
    return Act([this, projectNo] { return Choose(projectNo); });
}

LogResult SessionLogger::Describe(const QString& typed) {
    // typed is captured by reference, and the lambda runs before Describe returns.
    return Act([this, &typed] { return Write(typed); });
}

LogResult SessionLogger::SaveUnsavedDescription() {
    return Act([this] { return SaveUnsaved(); });
}

LogResult SessionLogger::Resume() {
    return Act([this] {
        // The settings give false and session 0 when absent.
        if (!settings_.ReadBool(S::Operation, S::Logging, false)) {
            return LogResult{LogOutcome::NotLogging, {}, {}};
        }
        return ResumeNumber(settings_.ReadInt32(S::Operation, S::Session, 0));
    });
}

LogResult SessionLogger::ResumeSession(qint64 sessionNo) {
    return Act([this, sessionNo] {
        if (state_.IsLogging) {
            return LogResult{LogOutcome::AlreadyLogging, {}, {}};
        }
        // The settings are written before the attempt, so after NotResumed they still name this
        // session and the next start tries it again.
        settings_.WriteNumber(S::Operation, S::Session, sessionNo);
        WriteLogging(true);
        return ResumeNumber(sessionNo);
    });
}

LogResult SessionLogger::WriteLogOffAtExit() {
    return Act([this] { return WriteExitLogOff(); });
}

void SessionLogger::DropSession() {
    Act([this] {
        // Only the logging flag, the setting and the kept description change; no session row is
        // written and the Session setting stays.
        if (state_.IsLogging) {
            state_.IsLogging = false;
            WriteLogging(false);
            description_.clear();
            DescriptionFlushCheck->stop();
            DescriptionKept();  // nothing is left to save
            emit SessionDropped();
            emit LoggingChanged(false);
        }
        return LogResult{};
    });
}

void SessionLogger::FollowRunningProject() {
    Act([this] {
        // A project number whose title cannot be read leaves the chosen project as it was and
        // sends no signal.
        if (state_.IsLogging && state_.SessionsRS && state_.CurrentDb) {
            PassOver([&] {
                const qint64 projectNo = SessionLog(*state_.SessionsRS).ProjectOfCurrent();
                if (Catalogue::ProjectTitle(*state_.CurrentDb, projectNo)) {
                    state_.LogProjectNo = static_cast<qint32>(projectNo);
                    emit ProjectChosen(projectNo);
                }
            });
        }
        return LogResult{};
    });
}

void SessionLogger::WriteLogging(bool logging) {
    settings_.WriteBool(S::Operation, S::Logging, logging);
}

LogResult SessionLogger::LogInNow() {
    if (state_.IsLogging) {
        return {LogOutcome::AlreadyLogging, {}, {}};
    }
    // The short-circuit reads RecordCount only with a database open. A failed count, zero projects
    // or no chosen project each give NoProject.
    qint64 projects = 0;
    if (!HasDatabase() || !PassOver([&] { projects = state_.ProjectsRS->RecordCount(); }) || projects == 0 ||
        state_.LogProjectNo == 0) {
        return {LogOutcome::NoProject, {}, {}};
    }

    // A session starts now, never later, and no two sessions start in the same second. A failed
    // read leaves it to the store to refuse. Only the last session logged goes on, and only while
    // it has ended within this second (a quick second press): a longer one, met again when the
    // clock was set back, keeps its time.
    const DateTime now = clock_.Now();
    // Example: the last session is 42, the Session setting says 42, StartingAt(now) gives 42 and
    // EndsBy(now) holds, so goOn is true and 42 goes on. If StartingAt gives 41 instead, the
    // result is SecondTaken.
    std::optional<qint64> taken;
    bool goOn = false;
    PassOver([&] {
        SessionLog log(*state_.SessionsRS);
        taken = log.StartingAt(now);
        goOn = taken && *taken == settings_.ReadInt32(S::Operation, S::Session, 0) && log.EndsBy(now);
    });
    // At carries now, so the caller can name the second that is taken.
    if (taken && !goOn) {
        return {LogOutcome::SecondTaken, {}, now};
    }

    qint64 sessionNo = 0;
    QString description;
    try {
        SessionLog log(*state_.SessionsRS);
        // Going on keeps the taken number and takes the row's description back, so the next Write
        // starts from that text.
        if (goOn) {
            description = log.GoOn(state_.LogProjectNo);
            sessionNo = *taken;
        } else {
            sessionNo = log.Start(now, state_.LogProjectNo);
        }
    } catch (const StoreError& error) {
        return {LogOutcome::NotStarted, error.Message(), now};
    }

    // The state is set only after the store accepted, so a refusal leaves IsLogging false and the
    // settings untouched.
    state_.LogOnTime = now;
    description_ = description;
    state_.IsLogging = true;
    WriteLogging(true);
    // Resume and the next quick second press compare against this number.
    settings_.WriteNumber(S::Operation, S::Session, sessionNo);
    DescriptionKept();
    emit LoggedIn();
    emit LoggingChanged(true);
    return {};
}

LogResult SessionLogger::EndAt(DateTime when) {
    if (!state_.IsLogging) {
        return {LogOutcome::NotLogging, {}, {}};
    }
    if (!state_.SessionsRS) {
        return {LogOutcome::NoDatabase, {}, {}};
    }
    // Never earlier than the log-on, even when the clock has been set back meanwhile.
    const DateTime off = std::max(when, state_.LogOnTime);
    try {
        SessionLog(*state_.SessionsRS).Finish(off, description_, state_.LogProjectNo);
    } catch (const StoreError& error) {
        // Nothing is lost: the session keeps logging, and the next log-out tries again.
        return {LogOutcome::NotEnded, error.Message(), off};
    }
    // Set only after Finish succeeded, so after NotEnded LoggedOffAt is still the previous
    // log-off.
    state_.LogOffTime = off;
    state_.IsLogging = false;
    WriteLogging(false);
    DescriptionKept();  // the description is stored with it
    emit LoggedOut();
    emit LoggingChanged(false);
    return {};
}

LogResult SessionLogger::RequestedLogOut() {
    if (!state_.IsLogging) {
        return {LogOutcome::NotLogging, {}, {}};
    }
    // An empty check never holds.
    if (logOutCheck_ && logOutCheck_()) {
        return {LogOutcome::Held, {}, {}};
    }
    return EndAt(clock_.Now());
}

LogResult SessionLogger::Choose(qint64 projectNo) {
    // With no database the outcome is NoProject, not UnknownProject.
    if (!state_.CurrentDb) {
        return {LogOutcome::NoProject, {}, {}};
    }
    std::optional<QString> title;
    // The short-circuit skips the read for 0; zero, a failed read or no title each give
    // UnknownProject.
    if (projectNo == 0 || !PassOver([&] { title = Catalogue::ProjectTitle(*state_.CurrentDb, projectNo); }) ||
        !title) {
        return {LogOutcome::UnknownProject, {}, {}};
    }
    // When not logging, or with no sessions recordset, only the choice changes and no row is
    // moved.
    if (state_.IsLogging && state_.SessionsRS) {
        SessionLog log(*state_.SessionsRS);
        try {
            log.MoveTo(projectNo);
        } catch (const StoreError& error) {
            // The chosen project is the one the time is charged to: the one the row really has.
            qint64 kept = 0;
            // If reading back fails or gives 0, the chosen project stays as before; ProjectChosen
            // is still sent so views drop the user's pick.
            if (PassOver([&] { kept = log.ProjectOfCurrent(); }) && kept != 0) {
                state_.LogProjectNo = static_cast<qint32>(kept);
            }
            emit ProjectChosen(state_.LogProjectNo);
            return {LogOutcome::NotMoved, error.Message(), {}};
        }
    }
    state_.LogProjectNo = static_cast<qint32>(projectNo);
    emit ProjectChosen(projectNo);
    return {};
}

LogResult SessionLogger::Write(const QString& typed) {
    if (!state_.IsLogging) {
        return {LogOutcome::NotLogging, {}, {}};
    }
    // Kept before the NoDatabase check, so Description() shows the text even when nothing was
    // written.
    description_ = SessionLog::KeptDescription(typed);
    if (!state_.SessionsRS) {
        return {LogOutcome::NoDatabase, {}, {}};
    }
    // Written before the next key is handled, flushed to disk right after without holding up the
    // typing. While a failure is told, each write waits for the disk, so the warning goes only
    // once the text is known to be on it.
    const bool failing = descriptionFailing_;
    const std::optional<QString> failure =
        StoreDescription(description_, failing ? Recordset::Sync::BeforeReturn : Recordset::Sync::RightAfter);
    if (failure) {
        DescriptionFailed(*failure);
        return {LogOutcome::NotSaved, *failure, {}};
    }
    DescriptionKept();
    if (!failing) {
        DescriptionFlushCheck->start();
    }
    return {};
}

// Gives nullopt on success and the store's message on a StoreError; it leaves the failing state
// and the timers to its callers.
std::optional<QString> SessionLogger::StoreDescription(const QString& text, Recordset::Sync sync) {
    try {
        SessionLog(*state_.SessionsRS).Describe(text, sync);
        return std::nullopt;
    } catch (const StoreError& error) {
        return error.Message();
    }
}

// False with no database open, without asking the connection.
bool SessionLogger::LastFlushFailed() {
    return state_.CurrentDb && state_.CurrentDb->IsOpen() &&
           state_.CurrentDb->SharedConnection()->TakeDeferredSyncFailure();
}

// After the flush of the last change failed: the description is written again, waiting for the
// disk, and the failure is said until such a write succeeds.
void SessionLogger::ConfirmDescriptionFlushed() {
    // While a failure is already told, DescriptionRetry handles it, so the check does nothing.
    if (!state_.IsLogging || !state_.SessionsRS || descriptionFailing_ || !LastFlushFailed()) {
        return;
    }
    if (const std::optional<QString> failure =
            StoreDescription(description_, Recordset::Sync::BeforeReturn)) {
        // On success nothing is sent, since no warning was shown for this flush.
        DescriptionFailed(*failure);
    }
}

void SessionLogger::RetryDescription() {
    // Going through Describe means a tick during another action is refused as Busy, and the next
    // tick tries again.
    if (state_.IsLogging && descriptionFailing_) {
        Describe(description_);
    }
}

void SessionLogger::DescriptionKept() {
    // Also called after log-in, log-out, drop and resumption, so a warning from the session before
    // goes.
    descriptionFailing_ = false;
    DescriptionRetry->stop();
    emit DescriptionSaved();
}

void SessionLogger::DescriptionFailed(const QString& failure) {
    descriptionFailing_ = true;
    emit DescriptionNotSaved(failure);
    // start() restarts the interval, so the next retry falls three seconds after the latest
    // failure.
    DescriptionRetry->start();
}

LogResult SessionLogger::SaveUnsaved() {
    // The timers stop first, even when nothing runs, so no retry or check fires after the end of
    // the run.
    DescriptionRetry->stop();
    DescriptionFlushCheck->stop();
    if (!state_.IsLogging || !state_.SessionsRS) {
        return {};
    }
    // Asked once here; the answer decides whether anything is written again.
    const bool flushFailed = LastFlushFailed();
    if (!descriptionFailing_ && !flushFailed) {
        return {};
    }
    if (const std::optional<QString> failure =
            StoreDescription(description_, Recordset::Sync::BeforeReturn)) {
        return {LogOutcome::NotSaved, *failure, {}};
    }
    return {};
}

LogResult SessionLogger::ResumeNumber(qint64 sessionNo) {
    if (state_.IsLogging) {
        return {LogOutcome::AlreadyLogging, {}, {}};
    }
    SessionLog::Resumed resumed;
    bool projectGone = false;  // the session is there, its project is not
    try {
        // A missing database or ClientsRS goes to the same catch as a session that cannot be read.
        if (!HasDatabase() || !state_.ClientsRS) {
            throw NoCurrentRecordError();
        }
        resumed = SessionLog(*state_.SessionsRS).Resume(sessionNo);
        if (!Catalogue::ProjectTitle(*state_.CurrentDb, resumed.ProjectNo)) {
            // Set before the throw, so the catch can tell a gone project from an unreadable
            // session.
            projectGone = true;
            throw NoCurrentRecordError();
        }
    } catch (const StoreError&) {
        // A session whose project has gone is passed to "No Project Allocated", where the edit
        // window lists it, and is not resumed again; any other stays as it is and is looked for at
        // the next start.
        if (projectGone && state_.CurrentDb &&
            PassOver([&] { SessionLog::KeepWithoutProject(*state_.CurrentDb, sessionNo); })) {
            // Only the Logging setting is cleared, so Resume finds nothing at the next start.
            WriteLogging(false);
            return {LogOutcome::KeptWithoutProject, {}, resumed.On};
        }
        // resumed.On is still default when Resume itself threw.
        return {LogOutcome::NotResumed, {}, resumed.On};
    }
    // The settings are not written here: Resume found them set and ResumeSession wrote them.
    state_.LogOnTime = resumed.On;
    state_.LogProjectNo = static_cast<qint32>(resumed.ProjectNo);
    description_ = resumed.Description;
    state_.IsLogging = true;
    DescriptionKept();
    emit ProjectChosen(resumed.ProjectNo);
    emit LoggedIn();
    emit LoggingChanged(true);
    return {};
}

LogResult SessionLogger::WriteExitLogOff() {
    if (!state_.IsLogging) {
        return {LogOutcome::NotLogging, {}, {}};
    }
    // The session stays logging and is resumed at the next start; its log-off is written now and
    // overwritten at its log-off.
    state_.LogOffTime = std::max(clock_.Now(), state_.LogOnTime);
    // The same form Write stores.
    description_ = SessionLog::KeptDescription(description_);
    if (!state_.SessionsRS) {
        return {LogOutcome::NoDatabase, {}, {}};
    }
    try {
        // IsLogging stays true and no signal is sent; only the row is written.
        SessionLog(*state_.SessionsRS).Finish(state_.LogOffTime, description_, std::nullopt, false);
    } catch (const StoreError& error) {
        return {LogOutcome::NotEnded, error.Message(), state_.LogOffTime};
    }
    // The description was just written with the row, so a warning about it can go.
    DescriptionKept();
    return {};
}
