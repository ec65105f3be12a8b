/*
 * Runs the main window's menu and button commands. Each command first refuses while a session is
 * logging, then refuses when no database is open, and only then does its work or shows its window.
 * The windows it opens get what they need through ChildContext. Copy closes the open database,
 * copies its file and opens the copy; when the copy fails, it opens the original again.
 */
#include <QFileInfo>

#include "app/frmMain.h"
#include "core/NumberFormat.h"
#include "core/SettingsStore.h"
#include "db/DatabaseCheck.h"
#include "db/FileCopy.h"
#include "db/FileProblem.h"
#include "db/StoreError.h"
#include "edit/editForm.h"
#include "help/HelpCommands.h"
#include "import/ImportCommand.h"
#include "kit/AppState.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"
#include "kit/WaitCursor.h"
#include "report/frmReport.h"

namespace {

// Every refusal and failure of the commands is told the same way.
void Tell(Dialogs& dialogs, const QString& text, const QString& title) {
    // Every message shown here has the exclamation icon and only an OK button, so it needs no
    // answer.
    dialogs.MsgBox(text, title, MsgIcon::Exclamation, MsgButtons::OK);
}

const QString EditDatabase = QStringLiteral("Edit Database");
const QString ReportDatabase = QStringLiteral("Report Database");
const QString CheckDatabase = QStringLiteral("Check Database");
const QString CannotEditWhileLogging = QStringLiteral("Cannot edit database while logging a session");

}  // namespace

void frmMain::ShowNoDatabase(const QString& title) {
    Tell(dialogs_, tr("No database is open. Open a database or create a new one from the File menu first."),
         title);
}

void frmMain::mnuFileNew_Click() {
    if (state_.IsLogging) {
        Tell(dialogs_, QStringLiteral("Cannot create a new database while logging a session"),
             QStringLiteral("New Database"));
        return;
    }
    ChooseDatabase(true);
}

void frmMain::mnuFileOpen_Click() {
    if (state_.IsLogging) {
        Tell(dialogs_, QStringLiteral("Cannot open a  database while logging a session"),
             QStringLiteral("Open Database"));
        return;
    }
    ChooseDatabase(false);
}

void frmMain::mnuFileprint_Click() {
    if (state_.IsLogging) {
        Tell(dialogs_, QStringLiteral("Cannot report a database while logging a session"), ReportDatabase);
        return;
    }
    // The open flag alone is not enough here: the row count below is read through the projects
    // handle, so that handle must exist too.
    if (!state_.DatabaseOpen || !state_.ProjectsRS) {
        ShowNoDatabase(ReportDatabase);
        return;
    }
    // The count starts at 0, so a count that is never read refuses the report as having no
    // projects.
    qint64 rows = 0;
    PassOver([&] { rows = state_.ProjectsRS->RecordCount(); });
    if (rows == 0) {
        Tell(dialogs_, QStringLiteral("No projects to report"), QStringLiteral("Horolan Report"));
        return;
    }
    // The report window works on report_, so the choices made in it last for the rest of the run
    // and are written at exit.
    frmReport report(ChildContext(), report_, this);
    dialogs_.ShowModal(report);
}

void frmMain::mnuFileImport_Click() {
    const QString title = tr("Horolan Import");
    if (state_.IsLogging) {
        Tell(dialogs_, tr("Cannot import into the database while logging a session"), title);
        return;
    }
    if (!state_.DatabaseOpen) {
        ShowNoDatabase(title);
        return;
    }
    ImportIntoDatabase(ChildContext(), this);
}

void frmMain::mnuEdit_Click() {
    if (state_.IsLogging) {
        Tell(dialogs_, CannotEditWhileLogging, EditDatabase);
        return;
    }
    if (!state_.DatabaseOpen) {
        ShowNoDatabase(EditDatabase);
        return;
    }
    // The edit window hides this one while it is open and refills the project list as it closes.
    editForm form(ChildContext());
    dialogs_.ShowModal(form);
}

void frmMain::mnuHelpHelp_Click() {
    ShowHelpContents(dialogs_);
}

void frmMain::mnuHelpAbout_Click() {
    ShowAboutBox(ChildContext(), this);
}

void frmMain::SetMainWindowVisible(bool visible) {
    setVisible(visible);
}

// Each window opened from here gets the same state, settings, dialogs, clock, this window and
// printer.
WindowContext frmMain::ChildContext() {
    return WindowContext{state_, settings_, dialogs_, clock_, *this, printer_};
}

void frmMain::mnuFileExit_Click() {
    // Exit takes the same path as the Get Out button, including the question asked while logging.
    GetOut_Click();
}

void frmMain::GetOut_Click() {
    if (state_.IsLogging && !MayExitWhileLogging()) {
        return;
    }
    // Closing the window ends the program, through closeEvent.
    close();
}

void frmMain::mnuEditCheck_Click() {
    if (state_.IsLogging) {
        Tell(dialogs_, CannotEditWhileLogging, EditDatabase);
        return;
    }
    // The opening of a database runs the check before DatabaseOpen is set, so the handles decide.
    if (!state_.CurrentDb || !state_.ClientsRS || !state_.ProjectsRS) {
        ShowNoDatabase(CheckDatabase);
        return;
    }
    const WaitCursor wait;
    // The sessions handle is passed as a pointer because it may still be null while a database is
    // being opened.
    DatabaseCheck check(*state_.CurrentDb, *state_.ClientsRS, *state_.ProjectsRS, state_.SessionsRS.get());
    const QString title = QStringLiteral("Horolan Database Check");
    check.EnsurePlaceholderClient();
    const qint64 projects = check.RepairProjects();
    // Each pass's count is told only when it is above zero. For example, 3 repaired projects gives
    // the message "Clients were missing ... 3 subsitutions were made."
    if (projects > 0) {
        Tell(dialogs_,
             QStringLiteral("Clients were missing from the database. ") + PlainNumberText(projects) +
                 QStringLiteral(" subsitutions were made."),
             title);
    }
    const qint64 sessions = check.RepairSessions();
    if (sessions > 0) {
        Tell(dialogs_,
             QStringLiteral("Projects were missing from the database. ") + PlainNumberText(sessions) +
                 QStringLiteral(" subsitutions were made."),
             title);
    }
}

void frmMain::mnuFileCopy_Click() {
    if (state_.IsLogging) {
        Tell(dialogs_, QStringLiteral("Cannot Copy database while logging a session"),
             QStringLiteral("Copy Database"));
        return;
    }
    const std::optional<QString> chosen = dialogs_.SaveFileName(DatabaseFileDialog());
    if (!chosen || chosen->isEmpty()) {
        // Cancelling goes through the failure message without reopening anything, since the
        // database has not been closed yet.
        CopyFailed(DialogCancelledText(), false);
        return;
    }
    // True is passed as IsNew so that a name typed without an extension gets ".mdb" added, even if
    // a file with the bare name exists.
    const QString target = ChosenDatabaseName(*chosen, true);
    if (QFileInfo::exists(target) &&
        dialogs_.MsgBox(QStringLiteral("Database file ") + target + QStringLiteral(" exists. Continue?"),
                        QStringLiteral("File Exists"), MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes) {
        // Answering No leaves everything as it was, with the database still open.
        return;
    }
    bool closedHere = false;
    // The open file is closed before it is copied, because an open database holds its file locked.
    // closedHere records whether a failed copy must open it again.
    if (state_.DatabaseOpen) {
        state_.CloseDatabase();
        DisableDatabaseControls();
        state_.DatabaseOpen = false;
        closedHere = true;
    }
    // "No current database" names no file; it must never be taken for one in the working folder.
    std::optional<QString> failure;
    SetAsideResult replaced;
    if (state_.CurrentDatabase == AppState::NoCurrentDatabase) {
        failure = tr("No database is open, so there is no file to copy.");
    } else {
        const WaitCursor wait;
        // The call fills replaced when a file that already had the target name is moved aside.
        failure = CopyDatabaseFile(state_.CurrentDatabase, target, &replaced);
        if (failure) {
            // Where the place itself is why, that is told in plain words, and once.
            const FileProblem problem =
                FileProblem::OfWriting(target, 0, QFileInfo(state_.CurrentDatabase).size());
            if (problem.What() != FileProblem::Kind::Unknown) {
                failure = problem.Text();
            }
        }
    }
    // Where the file that had the name went is told also when the copy then failed to take its place.
    TellKeptBeside(replaced);
    if (failure) {
        CopyFailed(*failure, closedHere);
        return;
    }
    // CurrentDatabase changes only after a successful copy. Until then it still names the original
    // file, which CopyFailed reopens.
    state_.CurrentDatabase = target;
    if (OpenTheDatabase(state_.CurrentDatabase)) {
        state_.DatabaseOpen = true;
        EnableDatabaseControls();
        DataBaseFile->setText(target);
        // The copy becomes the database opened at the next start-up. CheckSettingsKept tells the
        // user when the store could not keep this setting.
        settings_.Write(SettingNames::StartUp, SettingNames::CurrentDatabase, target);
        CheckSettingsKept();
    } else {
        ShowCurrentDatabase();
    }
}

// The copy's failure path: the message, then the database that was open before is opened again.
void frmMain::CopyFailed(const QString& why, bool reopen) {
    Tell(dialogs_, QStringLiteral("File copy failed: ") + why, QStringLiteral("Copy File"));
    // The database is reopened only when this command closed it. A failed reopen leaves the
    // controls disabled.
    if (reopen && OpenTheDatabase(state_.CurrentDatabase)) {
        state_.DatabaseOpen = true;
        EnableDatabaseControls();
    }
}
