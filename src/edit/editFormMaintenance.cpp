// Adding, renaming, moving and deleting clients and projects.

#include <QComboBox>
#include <QLineEdit>

#include "core/Dialogs.h"
#include "db/Catalogue.h"
#include "db/NameRules.h"
#include "db/Schema.h"
#include "db/StoreError.h"
#include "db/TableRecordset.h"
#include "edit/ComboText.h"
#include "edit/editForm.h"
#include "kit/AppState.h"

namespace {

const QString DeleteRecordTitle = QStringLiteral("Delete Record");

bool IsNoClient(const QString& name) {
    return SameName(name, kNoClient);
}

}  // namespace

void editForm::TellAlteration(const StoreError& error, const QString& title) {
    context_.Dialog.MsgBox(error.Message(), title, MsgIcon::Exclamation, MsgButtons::OK);
}

// The stored name of the current client, not the text being typed over it.
bool editForm::CurrentClientIsPlaceholder() {
    bool placeholder = false;
    PassOver([&] {
        if (clients_ && clients_->HasCurrent()) {
            placeholder = IsNoClient(clients_->Field(QStringLiteral("Client")).ToText());
        }
    });
    return placeholder;
}

// Typing over "No Client" changes nothing; the user is told rather than losing the text unseen.
void editForm::TellPlaceholderKeepsItsName(const QString& title) {
    context_.Dialog.MsgBox(tr("\"No Client\" keeps its name: it holds the projects that have no client "
                              "of their own."),
                           title, MsgIcon::Exclamation, MsgButtons::OK);
}

DataControl::Pending editForm::AskToSaveAlteration(const QString& question) {
    switch (context_.Dialog.MsgBox(question, QStringLiteral("Database Alteration"), MsgIcon::None,
                                   MsgButtons::YesNo)) {
        case MsgResult::Yes:
            return DataControl::Pending::Save;
        case MsgResult::No:
            return DataControl::Pending::Drop;
        default:
            return DataControl::Pending::Stay;
    }
}

void editForm::DataClient_BeforeMove(DataControl::Action, DataControl::Pending& pending) {
    if (SuppressEditEvents || pending != DataControl::Pending::Save) {
        return;
    }
    if (CurrentClientIsPlaceholder()) {
        pending = DataControl::Pending::Drop;  // the placeholder keeps its name
        TellPlaceholderKeepsItsName(QStringLiteral("Database Alteration"));
        return;
    }
    pending = AskToSaveAlteration(QStringLiteral("Client has been altered. Save the changes?"));
}

void editForm::DataProject_BeforeMove(DataControl::Action, DataControl::Pending& pending) {
    if (SuppressEditEvents || pending != DataControl::Pending::Save) {
        return;
    }
    pending = AskToSaveAlteration(QStringLiteral("Project Title has been altered. Save the changes?"));
}

// Position bookkeeping after a move of one of the navigators, then what the row's arrival in its
// bound box shows: the caption, and on the project tab the project's client, on the session tab
// the elapsed time.
void editForm::Navigator_Moved(DataControl* obj, qint32& position, DataControl::Action action) {
    if (SuppressEditEvents) {
        return;
    }
    const qint64 count = obj->RecordCount();
    switch (action) {
        case DataControl::MoveFirst:
            position = 1;
            break;
        case DataControl::MovePrevious:
            position = std::max<qint32>(1, position - 1);
            break;
        case DataControl::MoveNext:
            position = static_cast<qint32>(std::min<qint64>(count, position + 1));
            break;
        case DataControl::MoveLast:
            position = static_cast<qint32>(count);
            break;
        default:
            return;
    }
    NewRecord = true;
    if (obj == DataSession) {
        WriteDataControlCaption(DataSession, SessionPosition);
        WriteElapsedTime();
        return;
    }
    if (obj == DataProject) {
        ShowProjectClient();
    }
    WriteDataControlCaption(obj, position);
    NewRecord = false;
}

// ClientDb1 names the current project's client, or "No Client" when that client is missing.
void editForm::ShowProjectClient() {
    QString name = kNoClient;
    PassOver([&] {
        if (projects_ && projects_->HasCurrent() && state_.CurrentDb) {
            const Value client = projects_->Field(QStringLiteral("ProjClient"));
            if (!client.IsNull()) {
                name = Catalogue::ClientName(*state_.CurrentDb, client.ToLong()).value_or(kNoClient);
            }
        }
    });
    ShowInCombo(ClientDb1, name);
}

void editForm::UpdateClientDB1List() {
    const bool kept = SuppressEditEvents;
    SuppressEditEvents = true;
    QStringList names;
    if (state_.CurrentDb) {
        PassOver([&] { names = Catalogue::ClientNames(*state_.CurrentDb); });
    }
    ClientDb1->clear();
    ClientDb1->addItems(names);
    if (DataProject->RecordCount() > 0) {
        ShowProjectClient();
    } else {
        ShowInCombo(ClientDb1, QStringLiteral("No Project"));
    }
    SuppressEditEvents = kept;
}

// Enter in a name box: the question, then the write that raises no before-move event.
void editForm::NameBox_Enter(DataControl* obj) {
    if (context_.Dialog.MsgBox(QStringLiteral("Enter pressed. Do you wish to save the modified entry?"),
                               QStringLiteral("Data Update"), MsgIcon::None,
                               MsgButtons::YesNo) != MsgResult::Yes) {
        return;
    }
    if (obj->GetRecordset() == nullptr || !obj->GetRecordset()->HasCurrent()) {
        // An empty table has no row to save the text in; it stays in the box for Add Record.
        const QLineEdit* box = obj == DataClient ? ClientEditText : ProjectEditText;
        if (!box->text().isEmpty()) {
            context_.Dialog.MsgBox(obj == DataClient
                                       ? tr("The client table has no record to save this name "
                                            "in. Click Add Record to add it as a new client.")
                                       : tr("The project table has no record to save this title "
                                            "in. Click Add Record to add it as a new project."),
                                   QStringLiteral("Data Update"), MsgIcon::Exclamation, MsgButtons::OK);
        }
        return;
    }
    if (obj == DataClient && CurrentClientIsPlaceholder()) {
        if (obj->BoundTextChanged()) {
            TellPlaceholderKeepsItsName(QStringLiteral("Data Update"));
        }
        obj->UpdateControls();  // the placeholder keeps its name
        return;
    }
    try {
        obj->UpdateRecord();
    } catch (const StoreError& error) {
        TellAlteration(error, QStringLiteral("Data Update"));
    }
}

void editForm::StoreName(DataControl* obj, const DataControl::Changes& changes) {
    const bool client = obj == DataClient;
    TableRecordset* rs = client ? clients_.get() : projects_.get();
    if (changes.empty() || rs == nullptr || !state_.CurrentDb) {
        return;
    }
    // The name box is the navigator's one box that can be typed in.
    const qint64 key = rs->GetBookmark();
    if (client) {
        Catalogue::RenameClient(*state_.CurrentDb, key, changes.front().second);
    } else {
        Catalogue::RenameProject(*state_.CurrentDb, key, changes.front().second);
    }
}

// Picking a client in ClientDb1 moves the current project to it at once.
void editForm::ClientDb1_Click(int index) {
    if (DataProject->RecordCount() == 0 || !projects_ || !state_.CurrentDb) {
        return;
    }
    Database& db = *state_.CurrentDb;
    std::optional<qint64> client;
    PassOver([&] { client = Catalogue::ClientNumber(db, ClientDb1->itemText(index)); });
    if (!client) {
        PassOver([&] { client = Catalogue::EnsureNoClient(db); });
        ShowInCombo(ClientDb1, kNoClient);
    }
    if (!client) {
        return;
    }
    SuppressEditEvents = true;
    // Only the client is written: a title being typed stays in its box for its own question.
    try {
        Catalogue::MoveProjectToClient(db, projects_->GetBookmark(), *client);
    } catch (const StoreError& error) {
        SuppressEditEvents = false;
        TellAlteration(error, QStringLiteral("Database Alteration"));
        ShowProjectClient();
        return;
    }
    SuppressEditEvents = false;
}

void editForm::AddNewRecord_Click(int Index) {
    DataControl* navigator = Index == 0 ? DataClient : DataProject;
    // A rename typed before the click gets its question before the new row becomes current.
    if (!navigator->SettlePending(DataControl::AddNew)) {
        return;
    }
    // A text typed into the name box of an empty table is offered as the new name.
    AddAttempt attempt;
    if (navigator->RecordCount() == 0) {
        attempt.Typed = (Index == 0 ? ClientEditText : ProjectEditText)->text();
    }
    // A refusal says why and asks again with the text as typed, until it is stored or given up.
    int r = AddRecord(navigator, Index, attempt);
    while (r == -1) {
        QString text = Index == 0 ? QStringLiteral("New Client record could not be added")
                                  : QStringLiteral("New Project record could not be added");
        if (!attempt.Why.isEmpty()) {
            text += u'\n' + attempt.Why;
        }
        context_.Dialog.MsgBox(text, QStringLiteral("New Record"), MsgIcon::None, MsgButtons::OK);
        navigator->UpdateControls();
        r = AddRecord(navigator, Index, attempt);
    }
    if (r > 0 && Index == 0) {
        UpdateClientDB1List();
        ClientPosition = r;
        DataClient->UpdateControls();
        WriteDataControlCaption(DataClient, ClientPosition);
    } else if (r > 0) {
        ProjectPosition = r;
        DataProject->UpdateControls();
        WriteDataControlCaption(DataProject, ProjectPosition);
        ShowProjectClient();
        UpdateSessionProjectList();
    }
}

int editForm::AddRecord(DataControl* obj, int iKey) {
    AddAttempt attempt;
    return AddRecord(obj, iKey, attempt);
}

int editForm::AddRecord(DataControl* obj, int iKey, AddAttempt& attempt) {
    const bool kept = SuppressEditEvents;
    SuppressEditEvents = true;
    const bool client = iKey == 0;
    TableRecordset* rs = client ? clients_.get() : projects_.get();
    const std::optional<QString> answer = context_.Dialog.InputBox(
        client ? QStringLiteral("Enter Client Name") : QStringLiteral("Enter Project Title"),
        client ? QStringLiteral("Add New Client to Database") : QStringLiteral("Add New Project to Database"),
        attempt.Typed);
    if (!answer || answer->isEmpty()) {
        SuppressEditEvents = kept;
        return -2;
    }
    attempt.Typed = *answer;
    attempt.Why.clear();
    int result = -1;
    if (rs != nullptr && state_.CurrentDb && obj->GetRecordset() == rs) {
        Database& db = *state_.CurrentDb;
        // On failure the row that was current stays current.
        try {
            const qint64 key =
                client ? Catalogue::AddClient(db, *answer) : Catalogue::AddProject(db, *answer);
            rs->MoveToBookmark(key);
            result = static_cast<int>(Catalogue::PositionOf(db, rs->Name(), key));
        } catch (const StoreError& error) {
            attempt.Why = error.Message();
            result = -1;
        }
    }
    SuppressEditEvents = kept;
    return result;
}

// Every question comes first; then the store deletes the row and deals with its dependants in one
// transaction, so a failure changes nothing and no row is left pointing at a deleted one.
void editForm::DeleteCurrentRecord_Click(int Index) {
    const bool client = Index == 0;
    DataControl* navigator = client ? DataClient : DataProject;
    TableRecordset* rs = client ? clients_.get() : projects_.get();
    qint32& position = client ? ClientPosition : ProjectPosition;
    if (rs == nullptr || !state_.CurrentDb || navigator->RecordCount() == 0 || !rs->HasCurrent()) {
        return;
    }
    Dialogs& dialogs = context_.Dialog;
    if (dialogs.MsgBox(QStringLiteral("Are you sure you want to delete this record?"),
                       QStringLiteral("Horolan Edit"), MsgIcon::Exclamation,
                       MsgButtons::YesNo) != MsgResult::Yes) {
        return;
    }
    Database& db = *state_.CurrentDb;
    const QString table = rs->Name();
    qint64 orig = 0;
    if (!PassOver([&] { orig = rs->GetBookmark(); })) {
        return;
    }
    bool hasSessions = false;
    bool deleteSessions = false;
    if (client) {
        if (CurrentClientIsPlaceholder()) {
            dialogs.MsgBox(QStringLiteral("Cannot delete this record!"), DeleteRecordTitle,
                           MsgIcon::Exclamation, MsgButtons::OK);
            return;
        }
    } else {
        // Not knowing whether the project has sessions, it cannot be deleted without leaving them
        // pointing at nothing.
        try {
            hasSessions = Catalogue::ProjectHasSessions(db, orig);
        } catch (const StoreError& error) {
            dialogs.MsgBox(QStringLiteral("Unable to delete record") + u'\n' + error.Message(),
                           DeleteRecordTitle, MsgIcon::Exclamation, MsgButtons::OK);
            return;
        }
        if (hasSessions) {
            const MsgResult answer = dialogs.MsgBox(
                QStringLiteral("Do you want to delete the sessions allocated to this project?"),
                QStringLiteral("Horolan Delete Project"), MsgIcon::Exclamation, MsgButtons::YesNo);
            if (answer != MsgResult::Yes && answer != MsgResult::No) {
                return;  // Escape or the close box: the user backs out of the whole deletion
            }
            deleteSessions = answer == MsgResult::Yes;
        }
    }
    SuppressEditEvents = true;
    // The neighbour shown afterwards: the next row after the first, otherwise the one before.
    std::optional<qint64> neighbour;
    PassOver([&] {
        neighbour = Catalogue::PositionOf(db, table, orig) == 1 ? Catalogue::NextKey(db, table, orig)
                                                                : Catalogue::PreviousKey(db, table, orig);
    });
    try {
        if (client) {
            Catalogue::DeleteClient(db, orig);
        } else {
            Catalogue::DeleteProject(db, orig,
                                     deleteSessions ? Catalogue::SessionsOfDeleted::Delete
                                                    : Catalogue::SessionsOfDeleted::PassToNoProjectAllocated);
        }
    } catch (const StoreError& error) {
        dialogs.MsgBox(QStringLiteral("Unable to delete record") + u'\n' + error.Message(), DeleteRecordTitle,
                       MsgIcon::Exclamation, MsgButtons::OK);
        SuppressEditEvents = false;
        return;
    }
    position = 0;
    if (neighbour) {
        PassOver([&] {
            rs->MoveToBookmark(*neighbour);
            position = static_cast<qint32>(Catalogue::PositionOf(db, table, *neighbour));
        });
    } else {
        // The only row is gone; the placeholder made for its sessions may now be the one row left.
        PassOver([&] {
            rs->MoveFirst();  // raises on an empty table: no row is current
            position = static_cast<qint32>(Catalogue::PositionOf(db, table, rs->GetBookmark()));
        });
    }
    navigator->UpdateControls();
    if (client) {
        UpdateClientDB1List();  // also shows the current project's client, which may be "No Client" now
    } else {
        UpdateSessionProjectList();
        SelectProjectSessions();
        if (position > 0) {
            ShowProjectClient();
        } else {
            ShowInCombo(ClientDb1, kNoClient);
        }
    }
    SuppressEditEvents = false;
    WriteDataControlCaption(navigator, position);
    if (!client && DataSession->RecordCount() > 0) {
        WriteDataControlCaption(DataSession, SessionPosition);
        WriteElapsedTime();
    }
}
