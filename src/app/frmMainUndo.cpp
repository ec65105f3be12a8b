#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "app/frmMain.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "db/Catalogue.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/UndoStep.h"
#include "kit/AppState.h"
#include "kit/SessionLogger.h"
#include "kit/SettingNames.h"
#include "kit/UndoCommands.h"

// Edit > Undo and Edit > Redo: the journal's steps taken back and done again, and the window (its
// project list, the running session) shown as the records now stand.

namespace S = SettingNames;

namespace {

// The step leaves a session running (a log-out taken back, a log-in done again), or ends the one
// that ran.
bool Resumes(const UndoJournal::Entry& step, bool undone) {
    return step.Kind == (undone ? UndoKind::LogOut : UndoKind::LogIn);
}

bool Stops(const UndoJournal::Entry& step, bool undone) {
    return step.Kind == (undone ? UndoKind::LogIn : UndoKind::LogOut);
}

}  // namespace

void frmMain::BuildUndo() {
    undoCommands = new UndoCommands(state_, dialogs_, *this, QStringLiteral("Horolan"));
    undoCommands->AddTo(*mnuE);
    // The project list's box has the keyboard at the start; its own undo of a title typed is of no
    // use, so Ctrl+Z there takes back a change. The description keeps its own undo while typed in.
    // (A key its box leaves goes on to the list, which hands it to the box again.)
    undoCommands->TakeKeysFrom(*ProjectList->lineEdit());
    undoCommands->TakeKeysFrom(*ProjectList);
    undoCommands->SetVeto([this](const UndoJournal::Entry& step, bool undo) { return UndoVeto(step, undo); });
    connect(undoCommands, &UndoCommands::Applied, this, &frmMain::FollowUndo);
}

QString frmMain::UndoVeto(const UndoJournal::Entry& step, bool undo) const {
    if (logger_.IsLogging() && Resumes(step, undo)) {
        return tr("A session is logging; it would run beside the one taken back. Log out first.");
    }
    return QString();
}

void frmMain::TrimUndoJournal() {
    const int days = settings_.ReadInt32(S::Undo, S::KeepDays, 0);
    const int steps = settings_.ReadInt32(S::Undo, S::KeepSteps, 0);
    if (state_.CurrentDb) {
        PassOver(
            [&] { UndoJournal::Trim(*state_.CurrentDb->SharedConnection(), days, steps, clock_.Now()); });
    }
}

// The logging follows the records: a session taken back stops, one taken up again runs on from its
// log-on, and a running session moved by the step is shown with its project, each through the
// logger, which the window then shows.
void frmMain::FollowUndo(const UndoJournal::Applied& applied, bool undone) {
    if (Stops(applied.Step, undone)) {
        logger_.DropSession();
    }
    if (logger_.IsLogging() && state_.SessionsRS && state_.CurrentDb) {
        // The list keeps the running session's project as the row now names it: a refill never
        // chooses another project for it (which would move it).
        PassOver([&] {
            const qint64 projectNo = SessionLog(*state_.SessionsRS).ProjectOfCurrent();
            ProjectList->setEditText(
                Catalogue::ProjectTitle(*state_.CurrentDb, projectNo).value_or(QString()));
        });
    }
    UpdateProjectList();
    if (Resumes(applied.Step, undone) && !applied.Sessions.empty()) {
        // The session runs on from its first log-on, as if never logged out.
        ShowResumption(logger_.ResumeSession(applied.Sessions.front()));
        return;
    }
    if (logger_.IsLogging()) {
        logger_.FollowRunningProject();
        ShowLoggingCaption();
    } else {
        if (state_.ProjectsRS && state_.ClientsRS) {
            PassOver([&] { ShowProjectClient(); });
        }
        ShowNotLoggingCaption();
    }
}
