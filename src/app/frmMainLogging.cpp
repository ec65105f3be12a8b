#include <algorithm>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QToolButton>

#include "app/frmMain.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/DirectionalText.h"
#include "core/ElapsedTime.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/PanelLabel.h"
#include "kit/SessionLogger.h"

// Session logging as the window shows it: the Log In toggle calls the session logger, and the
// window shows what the logger says changed (the times, the description, the caption); the
// description typed goes to the logger at each change; the running time at each tick and the
// question Exit asks while a session runs.

namespace {

const QString kClickLogIn = QStringLiteral("Click Log In");
const QString kClickLogOut = QStringLiteral("Click Log Out");

}  // namespace

void frmMain::ConnectLogger() {
    connect(&logger_, &SessionLogger::LoggedIn, this, &frmMain::ShowLoggedIn);
    connect(&logger_, &SessionLogger::LoggedOut, this, &frmMain::ShowLoggedOut);
    connect(&logger_, &SessionLogger::SessionDropped, this, &frmMain::ShowSessionDropped);
    connect(&logger_, &SessionLogger::ProjectChosen, this, &frmMain::ShowProjectChosen);
    connect(&logger_, &SessionLogger::DescriptionSaved, this, &frmMain::ShowDescriptionSaved);
    connect(&logger_, &SessionLogger::DescriptionNotSaved, this, &frmMain::ShowDescriptionUnsaved);
}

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

void frmMain::ShowDescriptionText(const QString& text) {
    const QScopedValueRollback showing(showingDescription_, true);
    SessionDescription->setPlainText(text);
}

void frmMain::comLogIn_Click(bool pressed) {
    if (state_.IgnoreLogInClick) {
        return;
    }
    if (pressed) {
        // A title typed into the list and not yet entered is the project logged.
        projectlist_Click();
        TellLogResult(logger_.LogIn());
        return;
    }
    // A press of Log Out may first be asked about (the time away just ended); the session logs on
    // meanwhile, and the answer logs it off.
    TellLogResult(logger_.RequestLogOut());
}

void frmMain::TellLogResult(const LogResult& result) {
    // The window shows what is before any word is said: nothing behind the message says otherwise.
    SetLogInPressed(logger_.IsLogging());
    QString text;
    QString title = QStringLiteral("Log In");
    switch (result.Outcome) {
        case LogOutcome::NoProject:
            text = QStringLiteral("No Project Selected");
            break;
        case LogOutcome::SecondTaken:
            text = tr("Another session already starts at %1. Log in again a second later.")
                       .arg(DateTimeWithSecondsText(result.At));
            break;
        case LogOutcome::NotStarted:
            ShowNoSessionTimes();
            text = QStringLiteral("The session could not be started: ") + result.Message;
            break;
        case LogOutcome::NotEnded:
            text = QStringLiteral("The end of the session could not be saved: ") + result.Message +
                   QStringLiteral(" The session is still logging and its description is kept.");
            title = QStringLiteral("Log Out");
            break;
        default:
            return;
    }
    dialogs_.MsgBox(text, title, MsgIcon::Exclamation, MsgButtons::OK);
}

void frmMain::AddNotice(QWidget& notice) {
    notice.setParent(centralWidget());
    notice.installEventFilter(this);
    notices_.push_back(&notice);
    PlaceNotices();
}

void frmMain::ShowLoggedIn() {
    const DateTime on = logger_.LoggedOnSince();
    DateOn->setText(ShortDateTimeText(on));
    DateOff->setText(kClickLogOut);
    TimeElapsed->setText(ElapsedTimeText(on, clock_.Now()));
    SetLogInPressed(true);
    ShowDescriptionText(logger_.Description());  // shown, not typed: nothing is written
    SessionDescription->moveCursor(QTextCursor::End);
    SessionDescription->setReadOnly(false);
    CheckSettingsKept();
    ShowLoggingCaption();
    SessionDescription->setFocus();
}

void frmMain::ShowLoggedOut() {
    SetLogInPressed(false);
    DateOff->setText(ShortDateTimeText(logger_.LoggedOffAt()));
    TimeElapsed->setText(ElapsedTimeText(logger_.LoggedOnSince(), logger_.LoggedOffAt()));
    SessionDescription->setReadOnly(true);
    CheckSettingsKept();
    setWindowTitle(QStringLiteral("Horolan: ") + IsolatedName(ProjectList->currentText()) +
                   QStringLiteral(" (not logging)"));
    ShowDescriptionText(QStringLiteral("Last Session: ") + ProjectList->currentText());
}

void frmMain::ShowSessionDropped() {
    SetLogInPressed(false);
    ShowNoSessionTimes();
    SessionDescription->setReadOnly(true);
    ShowDescriptionText(QString());
    CheckSettingsKept();
}

void frmMain::SessionDescription_Change() {
    if (state_.StartingUp || showingDescription_ || !logger_.IsLogging()) {
        return;
    }
    logger_.Describe(SessionDescription->toPlainText());
    // The box shows what is kept: an emptied box holds one blank.
    const QString kept = logger_.Description();
    if (kept != SessionDescription->toPlainText()) {
        ShowDescriptionText(kept);
        SessionDescription->moveCursor(QTextCursor::End);
    }
}

// A failure while typing is told inside the window, never in a message box: a box would take the
// keys typed on, and a space bar would close it unread. The warning stays until a write succeeds;
// every change and the logger's retries try again.
void frmMain::ShowDescriptionUnsaved(const QString& failure) {
    DescriptionWarning->setText(
        QStringLiteral("The session description could not be saved: ") + failure +
        QStringLiteral(" What you type stays in the box and is saved at your next change."));
    if (DescriptionWarning->isHidden()) {
        DescriptionWarning->show();
    }
    PlaceNotices();  // the text may have changed its height
}

void frmMain::ShowDescriptionSaved() {
    if (!DescriptionWarning->isHidden()) {
        DescriptionWarning->hide();
        PlaceNotices();
    }
}

// At unload: the description that the last write failed to save, or whose flush to disk failed,
// is written once more with a full sync; when that fails too, the user is shown it.
void frmMain::SaveUnsavedDescription() {
    const LogResult saved = logger_.SaveUnsavedDescription();
    if (saved.Outcome != LogOutcome::NotSaved) {
        return;
    }
    dialogs_.MsgBox(tr("The last text of the session description could not be saved: %1\n\nThe session "
                       "is kept and resumes at the next start, with its description as it was last "
                       "saved. The text that could not be saved follows; copy it from here (Ctrl+C "
                       "copies this message) to keep it:\n\n%2")
                        .arg(saved.Message, logger_.Description()),
                    QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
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
    ShowResumption(logger_.Resume());
}

// A resumed session is shown as the logger says it logs; one that could not be resumed is told,
// the window showing first that no session runs (its timer ticks while the message is up).
void frmMain::ShowResumption(const LogResult& result) {
    if (result.Outcome != LogOutcome::NotResumed && result.Outcome != LogOutcome::KeptWithoutProject) {
        return;
    }
    SetLogInPressed(false);
    ShowNoSessionTimes();
    QString text = QStringLiteral("You were logged into a session, but accessing it in the database failed");
    if (result.Outcome == LogOutcome::KeptWithoutProject) {
        CheckSettingsKept();
        UpdateProjectList();  // the placeholder may be new
        // Its log-off is as last saved: none after a crash, the moment of leaving after Exit while
        // logging.
        text += QStringLiteral("\n\n") +
                tr("Its project is no longer in the database. The session, logged on at %1, is kept as it "
                   "was last "
                   "saved under the project \"No Project Allocated\": correct it on the Session Table of "
                   "Edit Database.")
                    .arg(ShortDateTimeText(result.At));
    }
    ShowNotLoggingCaption();
    dialogs_.MsgBox(text, QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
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
        case MsgResult::No:
            // Logs off as the toggle does, with no check: the user has just answered.
            TellLogResult(logger_.LogOutAt(clock_.Now()));
            return !logger_.IsLogging();  // a log-off that could not be saved keeps the window open
        case MsgResult::Yes: {
            // The session stays logging and is resumed at the next start; its DateOff is written now
            // and overwritten at its log-off.
            const LogResult written = logger_.WriteLogOffAtExit();
            DateOff->setText(ShortDateTimeText(logger_.LoggedOffAt()));
            if (logger_.Description() != SessionDescription->toPlainText()) {
                ShowDescriptionText(logger_.Description());
            }
            TellLogResult(written);
            return true;
        }
        default:
            return false;
    }
}
