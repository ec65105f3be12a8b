#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QToolButton>

#include "app/UnsafePlaceWarning.h"
#include "app/frmMain.h"
#include "core/DirectionalText.h"
#include "core/NumberFormat.h"
#include "core/SettingsStore.h"
#include "db/Compaction.h"
#include "db/DatabaseFiles.h"
#include "db/FileProblem.h"
#include "db/FileSync.h"
#include "db/NewDatabase.h"
#include "db/Schema.h"
#include "db/SetAside.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/PanelLabel.h"
#include "kit/SessionLogger.h"
#include "kit/SettingNames.h"
#include "kit/WaitCursor.h"

namespace {
const QString NoProjectsInDatabase = QStringLiteral("No Projects in Database.");
const QString CantOpen = QStringLiteral("Can't open ");
const QString DatabaseError = QStringLiteral("Database Error");
}  // namespace

bool frmMain::SeekProjectTitle(const QString& title) {
    bool found = false;
    PassOver([&] {
        state_.ProjectsRS->SetIndex(QStringLiteral("ProjectTitle"));
        state_.ProjectsRS->Seek(title);
        found = !state_.ProjectsRS->NoMatch();
    });
    return found;
}

void frmMain::projectlist_Click() {
    if (!state_.ProjectsRS || !state_.ClientsRS) {
        return;
    }
    qint64 rows = 0;
    if (!PassOver([&] { rows = state_.ProjectsRS->RecordCount(); }) || rows == 0) {
        return;
    }
    if (!SeekProjectTitle(ProjectList->currentText())) {
        if (ProjectList->count() == 0) {
            return;
        }
        ProjectList->setCurrentIndex(0);
        ProjectList->setEditText(ProjectList->itemText(0));
        if (!SeekProjectTitle(ProjectList->currentText())) {
            return;  // the list no longer matches the table
        }
    }
    qint64 projectNo = 0;
    const bool found = PassOver([&] {
        ShowProjectClient();
        projectNo = state_.ProjectsRS->Field(QStringLiteral("ProjectNo")).ToLong();
    });
    if (!found) {
        return;
    }
    // The running session moves with the choice. When the store refuses, the logger keeps the
    // project the session's row really has, and the window has shown it before the user is told,
    // so the caption, the list and the next log-off all name the project the time is charged to.
    const QString title = ProjectList->currentText();
    LogResult chosen;
    {
        const QScopedValueRollback choosing(choosingFromList_, std::optional<qint64>(projectNo));
        chosen = logger_.ChooseProject(projectNo);
    }
    if (chosen.Outcome == LogOutcome::NotMoved) {
        dialogs_.MsgBox(tr("The running session could not be moved to the project %1: %2 It stays with "
                           "its project.")
                            .arg(title, chosen.Message),
                        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }
    if (!chosen.Ok()) {
        return;
    }
    if (!state_.StartingUp) {
        settings_.Write(SettingNames::StartUp, SettingNames::Project, ProjectList->currentText());
    }
    if (logger_.IsLogging()) {
        ShowLoggingCaption();
    } else {
        setWindowTitle(QStringLiteral("Horolan: ") + IsolatedName(ProjectList->currentText()) +
                       QStringLiteral(" (not logging) "));
    }
}

void frmMain::ShowProjectChosen(qint64 projectNo) {
    if (choosingFromList_ == projectNo || !state_.ProjectsRS || !state_.ClientsRS) {
        return;
    }
    PassOver([&] { ShowProjectOf(projectNo); });
    if (logger_.IsLogging()) {
        ShowLoggingCaption();
    } else {
        ShowNotLoggingCaption();
    }
}

bool frmMain::ShowProjectOf(qint64 projectNo) {
    TableRecordset& projects = *state_.ProjectsRS;
    projects.SetIndex(QStringLiteral("ProjectID"));
    projects.Seek(projectNo);
    if (projects.NoMatch()) {
        return false;
    }
    const QString title = projects.Field(QStringLiteral("ProjTitle")).ToText();
    const int entry = ProjectList->findText(title);
    if (entry >= 0) {
        ProjectList->setCurrentIndex(entry);
    }
    ProjectList->setEditText(title);
    ShowProjectClient();
    return true;
}

// The client of the project current in ProjectsRS; "No Client" stands in for a missing one, and so
// for a project whose client number is empty.
void frmMain::ShowProjectClient() {
    TableRecordset& clients = *state_.ClientsRS;
    const Value clientNo = state_.ProjectsRS->Field(QStringLiteral("ProjClient"));
    clients.SetIndex(QStringLiteral("ClientID"));
    if (clientNo.IsNull()) {
        clients.Seek(qint64{0});  // counters start at 1: no client has the number 0
    } else {
        clients.Seek(clientNo.ToLong());
    }
    if (clients.NoMatch()) {
        clients.SetIndex(QStringLiteral("ClientName"));
        clients.Seek(kNoClient);
    }
    projectClient->setText(clients.NoMatch() ? kNoClient : clients.Field(QStringLiteral("Client")).ToText());
}

bool frmMain::OpenTheDatabase(const QString& path) {
    // Whatever a failed open leaves behind is closed again, so the file is not held locked.
    const auto fail = [&](const QString& what) {
        state_.CloseDatabase();
        dialogs_.MsgBox(CantOpen + what, DatabaseError, MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    };
    const WaitCursor wait;  // a large file takes a moment to check
    state_.CloseDatabase();
    OpenNotes notes;
    try {
        state_.CurrentDb = OpenDatabaseExclusive(path, &notes);
    } catch (const StoreError& error) {
        const FileProblem problem = FileProblem::OfOpening(path, error);
        return fail(path + problem.AsSecondLine() + BackupAdvice(path, problem));
    }
    try {
        state_.ProjectsRS = OpenProjectsTable(*state_.CurrentDb);
    } catch (const StoreError&) {
        return fail(QStringLiteral("Project Table"));
    }
    try {
        state_.ClientsRS = OpenClientsTable(*state_.CurrentDb);
    } catch (const StoreError&) {
        return fail(QStringLiteral("Client Table"));
    }
    bool hasNoClient = true;
    PassOver([&] {
        state_.ClientsRS->Seek(kNoClient);
        hasNoClient = !state_.ClientsRS->NoMatch();
    });
    if (!hasNoClient) {
        // Sessions are not open yet, so only the client and project passes run.
        mnuEditCheck_Click();
    }
    try {
        state_.SessionsRS = OpenSessionsTable(*state_.CurrentDb);
    } catch (const StoreError&) {
        return fail(QStringLiteral("Session Table"));
    }
    TrimUndoJournal();
    UpdateProjectList();
    if (!notes.LogSetAsideAs.isEmpty()) {
        dialogs_.MsgBox(tr("A log of changes lay beside the database %1 that does not belong to it: it may "
                           "have been left by another file that had this name, or by this file before it "
                           "was replaced. It was not used, and is kept as %2.")
                            .arg(path, notes.LogSetAsideAs),
                        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    }
    UnsafePlaceWarning::Tell(path, settings_, dialogs_);
    return true;
}

// What to do about a damaged database: its backup, made when Horolan last closed it, is a copy
// of it as it was then, which nothing has touched since.
QString frmMain::BackupAdvice(const QString& path, const FileProblem& problem) const {
    const QString backup = BackupOf(path);
    if ((problem.What() != FileProblem::Kind::Damaged && problem.What() != FileProblem::Kind::CutShort) ||
        backup.isEmpty() || !QFileInfo(backup).isFile()) {
        return QString();
    }
    return tr("\n\nIts backup %1, made when Horolan last closed it, was left as it was. Copy the backup to "
              "a new name ending in \".mdb\" and open the copy (File > Open) to go on working; keep the "
              "damaged file as it is.")
        .arg(backup);
}

void frmMain::UpdateProjectList() {
    if (!state_.ProjectsRS) {
        return;
    }
    TableRecordset& projects = *state_.ProjectsRS;
    const QString remembered = ProjectList->currentText();
    qint64 rows = 0;
    PassOver([&] {
        projects.SetIndex(QStringLiteral("ProjectTitle"));
        projects.MoveLast();
        rows = projects.RecordCount();
    });
    if (rows > 0) {
        QStringList titles;
        PassOver([&] {
            for (projects.MoveFirst(); !projects.IsEOF(); projects.MoveNext()) {
                titles << projects.Field(QStringLiteral("ProjTitle")).ToText();
            }
        });
        ProjectList->clear();
        ProjectList->addItems(titles);
        if (SeekProjectTitle(remembered)) {
            const int index = ProjectList->findText(remembered, Qt::MatchFixedString);
            ProjectList->setCurrentIndex(index);
            ProjectList->setEditText(index >= 0 ? ProjectList->itemText(index) : remembered);
        } else {
            ProjectList->setCurrentIndex(0);
            ProjectList->setEditText(ProjectList->itemText(0));
            projectlist_Click();
        }
    } else {
        ProjectList->clear();
        ProjectList->addItem(NoProjectsInDatabase);
        ProjectList->setEditText(NoProjectsInDatabase);
        // No project is chosen: nothing of a project from before may show.
        projectClient->clear();
        ShowNotLoggingCaption();
    }
    if (!state_.StartingUp) {
        settings_.Write(SettingNames::StartUpAsRefillWrites, SettingNames::Project,
                        ProjectList->currentText());
    }
    if (rows > 0) {
        projectlist_Click();
    }
}

void frmMain::SetDatabaseButtonsEnabled(bool enabled) {
    dbEdit->setEnabled(enabled);
    dbCopy->setEnabled(enabled);
    dbReport->setEnabled(enabled);
    dbWeek->setEnabled(enabled);
}

void frmMain::ShowCurrentDatabase() {
    DataBaseFile->setText(state_.CurrentDatabase);
}

void frmMain::EnableDatabaseControls() {
    comLogIn->setEnabled(true);
    SessionDescription->setReadOnly(true);
    SetDatabaseButtonsEnabled(true);
    DateOn->setText(QStringLiteral("Click Log In"));
    DateOff->clear();
    ShowCurrentDatabase();
}

void frmMain::DisableDatabaseControls() {
    DateOn->clear();
    DateOff->clear();
    TimeElapsed->clear();
    comLogIn->setEnabled(false);
    SessionDescription->clear();
    SessionDescription->setReadOnly(true);
    ProjectList->setEditText(QString());
    projectClient->clear();
    SetDatabaseButtonsEnabled(false);
    ShowCurrentDatabase();
    setWindowTitle(QStringLiteral("Horolan: No Current Project"));
}

// The name the user chose, completed with ".mdb" when it was typed without an extension; an
// existing file chosen to open is taken as it is.
QString frmMain::ChosenDatabaseName(const QString& chosen, bool IsNew) const {
    if (!IsNew && QFileInfo::exists(chosen)) {
        return chosen;
    }
    return WithDefaultExtension(chosen, DatabaseFileDialog().DefaultExt);
}

// Makes the new database for File New under a draft name, sets aside the file that had the name
// (to the trash, or kept beside) and gives the draft the name. False, with the user told why, when
// any step fails; nothing at the place has changed then.
bool frmMain::MakeNewDatabase(const QString& name, NewDatabaseDraft& draft) {
    const WaitCursor wait;  // writing a large file's log into it before it is set aside takes a moment
    const qint64 result = draft.Create();
    if (result != 0) {
        dialogs_.MsgBox(QStringLiteral("Database creation failed with error: ") + PlainNumberText(result) +
                            FileProblem::OfWriting(name, static_cast<int>(result)).AsSecondLine(),
                        QStringLiteral("Database Failure"), MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    // The file a new database replaces goes where a slip can be undone; when it cannot be moved,
    // nothing changes. A link that leads nowhere goes the same way.
    SetAsideResult aside;
    const QFileInfo there(name);
    if (there.isFile() || (there.isSymLink() && !there.exists())) {
        aside = SetAsideFile(name);
        if (!aside.Done) {
            dialogs_.MsgBox(tr("The file %1 could not be moved out of the way: %2\nNothing was changed.")
                                .arg(name, aside.Error),
                            QStringLiteral("Database Failure"), MsgIcon::Exclamation, MsgButtons::OK);
            return false;
        }
    }
    // The new database takes the name before the user reads where the old file went: nothing is
    // left half done while the message waits.
    if (const std::optional<QString> failure = draft.PutInPlace()) {
        dialogs_.MsgBox(tr("The new database could not be given the name %1: %2").arg(name, *failure),
                        QStringLiteral("Database Failure"), MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    TellKeptBeside(aside);
    return true;
}

// Where the file that had a name went, when it is not in the trash: the user looks for it there.
void frmMain::TellKeptBeside(const SetAsideResult& aside) {
    if (aside.Done && !aside.InTrash) {
        // Each path on a line of its own, where the box shows it whole.
        dialogs_.MsgBox(
            tr("The file that had the name\n%1\nis kept as\n%2")
                .arg(QDir::toNativeSeparators(aside.From), QDir::toNativeSeparators(aside.KeptAs)),
            QStringLiteral("File Exists"), MsgIcon::Information, MsgButtons::OK);
    }
}

void frmMain::ChooseDatabase(bool IsNew) {
    const QString fallback = state_.CurrentDatabase;
    FileDialogSetup setup = DatabaseFileDialog();
    QString name;
    for (;;) {
        const std::optional<QString> chosen =
            IsNew ? dialogs_.SaveFileName(setup) : dialogs_.OpenFileName(setup);
        if (!chosen || chosen->isEmpty()) {
            return;
        }
        name = ChosenDatabaseName(*chosen, IsNew);
        setup.InitialPath = name;  // asked again, the dialog starts at the name given
        // Replacing the database in use would empty it, and the compaction at exit its backup too.
        if (IsNew && state_.DatabaseOpen && SameFile(name, state_.CurrentDatabase)) {
            dialogs_.MsgBox(tr("%1 is the database in use. A new database cannot take its place: choose "
                               "another name.")
                                .arg(name),
                            QStringLiteral("File Exists"), MsgIcon::Exclamation, MsgButtons::OK);
            continue;
        }
        if (!IsNew || !QFileInfo::exists(name)) {
            break;
        }
        const MsgResult answer =
            dialogs_.MsgBox(QStringLiteral("Database file ") + name + QStringLiteral(" exists. Continue?"),
                            QStringLiteral("File Exists"), MsgIcon::None, MsgButtons::YesNoCancel);
        if (answer == MsgResult::Yes) {
            break;
        }
        if (answer != MsgResult::No) {
            return;
        }
    }

    // A new database is made beside its place first, so a place that cannot take one is found while
    // the open database is still open; a failure there changes nothing and leaves nothing behind.
    NewDatabaseDraft draft(name);
    if (IsNew && !MakeNewDatabase(name, draft)) {
        return;
    }
    state_.CurrentDatabase = name;
    if (state_.DatabaseOpen) {
        state_.CloseDatabase();
        DisableDatabaseControls();
        state_.DatabaseOpen = false;
    }
    if (OpenTheDatabase(state_.CurrentDatabase)) {
        state_.DatabaseOpen = true;
        EnableDatabaseControls();
        ShowCurrentDatabase();
        settings_.Write(SettingNames::StartUp, SettingNames::CurrentDatabase, state_.CurrentDatabase);
        CheckSettingsKept();
        return;
    }
    if (!IsNew) {
        state_.CurrentDatabase = fallback;
        if (fallback != AppState::NoCurrentDatabase && OpenTheDatabase(fallback)) {
            state_.DatabaseOpen = true;
            EnableDatabaseControls();
        } else {
            state_.DatabaseOpen = false;
            state_.CurrentDatabase = AppState::NoCurrentDatabase;
            DisableDatabaseControls();
        }
        settings_.Write(SettingNames::StartUp, SettingNames::CurrentDatabase, state_.CurrentDatabase);
        CheckSettingsKept();
        return;
    }
    dialogs_.MsgBox(QStringLiteral("An error occurred while trying to reload the database"), DatabaseError,
                    MsgIcon::Exclamation, MsgButtons::OK);
    state_.DatabaseOpen = false;
    DisableDatabaseControls();
}
