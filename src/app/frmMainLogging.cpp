#include <algorithm>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include "app/frmMain.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/DirectionalText.h"
#include "core/ElapsedTime.h"
#include "core/SettingsStore.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"

// Session logging: the Log In toggle, the description written as it is typed, resuming a session
// at start-up, the running time at each tick and the question Exit asks while a session runs.

namespace S = SettingNames;

namespace {

const QString kClickLogIn = QStringLiteral("Click Log In");
const QString kClickLogOut = QStringLiteral("Click Log Out");

}  // namespace

void frmMain::ShowLoggingCaption() {
    setWindowTitle(QStringLiteral("Horolan: ") + IsolatedName(ProjectList->currentText()) +
                   QStringLiteral("  ") + TimeElapsed->text());
}

void frmMain::ShowNoSessionTimes() {
    DateOn->setText(kClickLogIn);
    DateOff->clear();
    TimeElapsed->clear();
}

void frmMain::SetLogInPressed(bool pressed) {
    state_.IgnoreLogInClick = true;
    comLogIn->setChecked(pressed);
    state_.IgnoreLogInClick = false;
}

void frmMain::comLogIn_Click(bool pressed) {
    if (state_.IgnoreLogInClick) {
        return;
    }
    if (pressed) {
        LogOn();
        return;
    }
    // A press of Log Out may first be asked about (the time away just ended); the session logs on
    // meanwhile, and the answer logs it off.
    if (!exiting_ && logOutCheck_ && logOutCheck_()) {
        SetLogInPressed(true);
        return;
    }
    LogOff(clock_.Now());
}

void frmMain::SetLogOutCheck(std::function<bool()> check) {
    logOutCheck_ = std::move(check);
}

void frmMain::AddNotice(QWidget& notice) {
    notice.setParent(centralWidget());
    notice.installEventFilter(this);
    notices_.push_back(&notice);
    PlaceNotices();
}

bool frmMain::LogOffAt(DateTime when) {
    if (!state_.IsLogging) {
        return false;
    }
    SetLogInPressed(false);
    LogOff(when);
    return !state_.IsLogging;
}

// A session starts now, never later, and no two sessions start in the same second. A press of Log In
// within the second in which the last session began (a quick double click, say) goes on with that
// session, which ends where it began; another session starting in that very second (the clock was
// set back) refuses the log-on until the next second.
void frmMain::LogOn() {
    qint64 projects = 0;
    if (!state_.ProjectsRS || !state_.SessionsRS ||
        !PassOver([&] { projects = state_.ProjectsRS->RecordCount(); }) || projects == 0) {
        dialogs_.MsgBox(QStringLiteral("No Project Selected"), QStringLiteral("Log In"), MsgIcon::Exclamation,
                        MsgButtons::OK);
        SetLogInPressed(false);
        return;
    }
    projectlist_Click();

    const DateTime now = clock_.Now();
    std::optional<qint64> taken;
    bool goOn = false;
    // A failed read leaves it to the store to refuse. Only the last session logged goes on, and only
    // while it has ended within this second (a quick second press): a longer one, met again when the
    // clock was set back, keeps its time.
    PassOver([&] {
        SessionLog log(*state_.SessionsRS);
        taken = log.StartingAt(now);
        goOn = taken && *taken == settings_.ReadInt32(S::Operation, S::Session, 0) && log.EndsBy(now);
    });
    if (taken && !goOn) {
        dialogs_.MsgBox(tr("Another session already starts at %1. Log in again a second later.")
                            .arg(DateTimeWithSecondsText(now)),
                        QStringLiteral("Log In"), MsgIcon::Exclamation, MsgButtons::OK);
        SetLogInPressed(false);
        return;
    }

    state_.LogOnTime = now;
    DateOn->setText(ShortDateTimeText(state_.LogOnTime));
    DateOff->setText(kClickLogOut);
    TimeElapsed->setText(QStringLiteral("00:00"));

    qint64 sessionNo = 0;
    QString description;
    try {
        SessionLog log(*state_.SessionsRS);
        if (goOn) {
            description = log.GoOn(state_.LogProjectNo);
            sessionNo = *taken;
        } else {
            sessionNo = log.Start(state_.LogOnTime, state_.LogProjectNo);
        }
    } catch (const StoreError& error) {
        dialogs_.MsgBox(QStringLiteral("The session could not be started: ") + error.Message(),
                        QStringLiteral("Log In"), MsgIcon::Exclamation, MsgButtons::OK);
        ShowNoSessionTimes();
        SetLogInPressed(false);
        return;
    }

    SessionDescription->setPlainText(description);  // not logging yet: nothing is written
    SessionDescription->moveCursor(QTextCursor::End);
    SessionDescription->setReadOnly(false);
    settings_.WriteBool(S::Operation, S::Logging, true);
    settings_.WriteNumber(S::Operation, S::Session, sessionNo);
    CheckSettingsKept();
    state_.IsLogging = true;
    ShowDescriptionSaved();
    ShowLoggingCaption();
    SessionDescription->setFocus();
}

bool frmMain::CompleteSession(bool withProject, const std::function<void()>& beforeTelling) {
    try {
        SessionLog(*state_.SessionsRS)
            .Finish(state_.LogOffTime, SessionDescription->toPlainText(),
                    withProject ? std::optional<qint64>(state_.LogProjectNo) : std::nullopt, withProject);
        ShowDescriptionSaved();  // the description is saved with it
        return true;
    } catch (const StoreError& error) {
        if (beforeTelling) {
            beforeTelling();
        }
        dialogs_.MsgBox(QStringLiteral("The end of the session could not be saved: ") + error.Message() +
                            QStringLiteral(" The session is still logging and its description is kept."),
                        QStringLiteral("Log Out"), MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
}

// A log-off is never earlier than its log-on, even when the clock has been set back meanwhile.
void frmMain::LogOff(DateTime when) {
    state_.LogOffTime = std::max(when, state_.LogOnTime);
    DateOff->setText(ShortDateTimeText(state_.LogOffTime));
    TimeElapsed->setText(ElapsedTimeText(state_.LogOnTime, state_.LogOffTime));
    // Nothing is lost when the end cannot be saved: the session keeps logging, as the window shows
    // before the message says so, and the next press tries again.
    const auto stillLogging = [this] {
        DateOff->setText(kClickLogOut);
        SetLogInPressed(true);
    };
    if (!state_.SessionsRS) {
        stillLogging();
        return;
    }
    if (!CompleteSession(true, stillLogging)) {
        return;
    }
    SessionDescription->setReadOnly(true);
    state_.IsLogging = false;
    settings_.WriteBool(S::Operation, S::Logging, false);
    CheckSettingsKept();
    setWindowTitle(QStringLiteral("Horolan: ") + IsolatedName(ProjectList->currentText()) +
                   QStringLiteral(" (not logging)"));
    SessionDescription->setPlainText(QStringLiteral("Last Session: ") + ProjectList->currentText());
}

void frmMain::SessionDescription_Change() {
    if (state_.StartingUp || !state_.IsLogging) {
        return;
    }
    // The box shows what is kept: an emptied box holds one blank.
    const QString kept = SessionLog::KeptDescription(SessionDescription->toPlainText());
    if (kept != SessionDescription->toPlainText()) {
        const QSignalBlocker quiet(SessionDescription);
        SessionDescription->setPlainText(kept);
        SessionDescription->moveCursor(QTextCursor::End);
    }
    WriteDescription(kept);
}

bool frmMain::WriteDescription(const QString& text) {
    if (!state_.SessionsRS) {
        return false;
    }
    // Written before the next key is handled, flushed to disk right after without holding up the
    // typing. While a failure is told, each write waits for the disk, so the warning goes only
    // once the text is known to be on it.
    const bool told = descriptionFailureTold_;
    const std::optional<QString> failure =
        StoreDescription(text, told ? Recordset::Sync::BeforeReturn : Recordset::Sync::RightAfter);
    if (!failure) {
        ShowDescriptionSaved();
        if (!told) {
            DescriptionFlushCheck->start();
        }
        return true;
    }
    ShowDescriptionUnsaved(*failure);
    return false;
}

// A failure while typing is told inside the window, never in a message box: a box would take the
// keys typed on, and a space bar would close it unread. The warning stays until a write succeeds;
// every change and the retry timer try again.
void frmMain::ShowDescriptionUnsaved(const QString& failure) {
    descriptionFailureTold_ = true;
    DescriptionWarning->setText(
        QStringLiteral("The session description could not be saved: ") + failure +
        QStringLiteral(" What you type stays in the box and is saved at your next change."));
    if (DescriptionWarning->isHidden()) {
        DescriptionWarning->show();
    }
    PlaceNotices();  // the text may have changed its height
    DescriptionRetry->start();
}

void frmMain::ShowDescriptionSaved() {
    descriptionFailureTold_ = false;
    DescriptionRetry->stop();
    if (!DescriptionWarning->isHidden()) {
        DescriptionWarning->hide();
        PlaceNotices();
    }
}

std::optional<QString> frmMain::StoreDescription(const QString& text, Recordset::Sync sync) {
    try {
        SessionLog(*state_.SessionsRS).Describe(text, sync);
        return std::nullopt;
    } catch (const StoreError& error) {
        return error.Message();
    }
}

bool frmMain::LastFlushFailed() {
    return state_.CurrentDb && state_.CurrentDb->IsOpen() &&
           state_.CurrentDb->SharedConnection()->TakeDeferredSyncFailure();
}

void frmMain::ConfirmDescriptionFlushed() {
    if (!state_.IsLogging || !state_.SessionsRS || descriptionFailureTold_ || !LastFlushFailed()) {
        return;
    }
    const std::optional<QString> failure =
        StoreDescription(SessionDescription->toPlainText(), Recordset::Sync::BeforeReturn);
    if (failure) {
        ShowDescriptionUnsaved(*failure);
    }
}

void frmMain::SaveUnsavedDescription() {
    DescriptionRetry->stop();
    DescriptionFlushCheck->stop();
    if (!state_.IsLogging || !state_.SessionsRS) {
        return;
    }
    const bool flushFailed = LastFlushFailed();
    if (!descriptionFailureTold_ && !flushFailed) {
        return;
    }
    const QString text = SessionDescription->toPlainText();
    const std::optional<QString> failure = StoreDescription(text, Recordset::Sync::BeforeReturn);
    if (failure) {
        dialogs_.MsgBox(tr("The last text of the session description could not be saved: %1\n\nThe session "
                           "is kept and resumes at the next start, with its description as it was last "
                           "saved. The text that could not be saved follows; copy it from here (Ctrl+C "
                           "copies this message) to keep it:\n\n%2")
                            .arg(*failure, text),
                        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
        std::find(notices_.begin(), notices_.end(), watched) != notices_.end()) {
        PlaceNotices();
    }
    // Read-only, the description still shows a cursor where the keyboard is, and can be read by it.
    if (watched == SessionDescription && event->type() == QEvent::ReadOnlyChange &&
        SessionDescription->isReadOnly()) {
        SessionDescription->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    if (watched == SessionDescription && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;  // the description wraps but holds no line breaks
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::LogInOnStartUp() {
    const qint32 sessionNo = settings_.ReadInt32(S::Operation, S::Session, 0);
    const DateTime now = clock_.Now();
    bool projectGone = false;  // the session is there, its project is not
    SessionLog::Resumed resumed;
    try {
        if (!state_.SessionsRS || !state_.ProjectsRS || !state_.ClientsRS) {
            throw NoCurrentRecordError();
        }
        resumed = SessionLog(*state_.SessionsRS).Resume(sessionNo);
        state_.LogOnTime = resumed.On;
        DateOn->setText(ShortDateTimeText(state_.LogOnTime));
        DateOff->setText(kClickLogOut);
        TimeElapsed->setText(ElapsedTimeText(state_.LogOnTime, now));
        SetLogInPressed(true);

        if (!ShowProjectOf(resumed.ProjectNo)) {
            projectGone = true;
            throw NoCurrentRecordError();
        }
    } catch (const StoreError&) {
        // No session runs from here on, and the window says so before the message is up (its timer
        // ticks meanwhile).
        state_.IsLogging = false;
        SetLogInPressed(false);
        ShowNoSessionTimes();
        QString text =
            QStringLiteral("You were logged into a session, but accessing it in the database failed");
        if (projectGone) {
            if (const std::optional<QString> where =
                    KeepSessionOfDeletedProject(sessionNo, state_.LogOnTime)) {
                text += QStringLiteral("\n\n") + *where;
            }
        }
        ShowNotLoggingCaption();
        dialogs_.MsgBox(text, QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }

    SessionDescription->setPlainText(resumed.Description);
    SessionDescription->setReadOnly(false);
    SessionDescription->moveCursor(QTextCursor::End);
    SessionDescription->setFocus();
    ShowLoggingCaption();
}

// A session whose project has gone is passed to "No Project Allocated", where the edit window lists
// it, and is not resumed again. What to tell the user, or nothing when it could not be passed.
std::optional<QString> frmMain::KeepSessionOfDeletedProject(qint64 sessionNo, DateTime loggedOn) {
    if (!state_.CurrentDb) {
        return std::nullopt;
    }
    try {
        SessionLog::KeepWithoutProject(*state_.CurrentDb, sessionNo);
    } catch (const StoreError&) {
        return std::nullopt;  // left as it is; the next start tries again
    }
    settings_.WriteBool(S::Operation, S::Logging, false);
    CheckSettingsKept();
    UpdateProjectList();  // the placeholder may be new
    // Its log-off is as last saved: none after a crash, the moment of leaving after Exit while logging.
    return tr("Its project is no longer in the database. The session, logged on at %1, is kept as it was "
              "last "
              "saved under the project \"No Project Allocated\": correct it on the Session Table of Edit "
              "Database.")
        .arg(ShortDateTimeText(loggedOn));
}

// The caption while no session runs: the chosen project, or none.
void frmMain::ShowNotLoggingCaption() {
    qint64 projects = 0;
    if (state_.ProjectsRS) {
        PassOver([&] { projects = state_.ProjectsRS->RecordCount(); });
    }
    setWindowTitle(projects > 0 ? QStringLiteral("Horolan: ") + IsolatedName(ProjectList->currentText()) +
                                      QStringLiteral(" (not logging)")
                                : QStringLiteral("Horolan: No Current Project"));
}

void frmMain::ShowElapsedTime() {
    const ElapsedSpan span = SplitElapsed(state_.LogOnTime, state_.TickTime);
    state_.ElapsedHours = static_cast<qint32>(span.Negative ? -span.Hours : span.Hours);
    state_.ElapsedMinutes = span.Negative ? -span.Minutes : span.Minutes;
    TimeElapsed->setText(ElapsedSpanText(span));
    ShowLoggingCaption();
}

bool frmMain::MayExitWhileLogging() {
    const MsgResult answer = dialogs_.MsgBox(
        QStringLiteral(
            "A session is currently logging. Press Yes to exit without logging out. Press No to logout and "
            "then exit. Press Cancel to return to Horolan"),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::YesNoCancel);
    switch (answer) {
        case MsgResult::No: {
            const QScopedValueRollback exiting(exiting_, true);
            comLogIn->setChecked(false);  // logs off as the toggle does
            return !state_.IsLogging;     // a log-off that could not be saved keeps the window open
        }
        case MsgResult::Yes:
            // The session stays logging and is resumed at the next start; its DateOff is written now
            // and overwritten at its log-off.
            state_.LogOffTime = std::max(clock_.Now(), state_.LogOnTime);
            DateOff->setText(ShortDateTimeText(state_.LogOffTime));
            if (const QString kept = SessionLog::KeptDescription(SessionDescription->toPlainText());
                kept != SessionDescription->toPlainText()) {
                SessionDescription->setPlainText(kept);
            }
            if (state_.SessionsRS) {
                CompleteSession(false);
            }
            return true;
        default:
            return false;
    }
}
