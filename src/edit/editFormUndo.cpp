#include "db/Catalogue.h"
#include "db/StoreError.h"
#include "db/TableRecordset.h"
#include "db/UndoStep.h"
#include "edit/editForm.h"
#include "kit/AppState.h"
#include "kit/UndoCommands.h"

// Undo and Redo in the edit window: the same journal as the main window's Edit menu, by the same
// keys. The tabs show the records anew afterwards, each navigator on its row where it still is.

void editForm::BuildUndo() {
    undoCommands = new UndoCommands(state_, context_.Dialog, *this, QStringLiteral("Horolan Edit"));
    // The running session is the main window's: its steps are taken back there, where the logging
    // follows them.
    undoCommands->SetVeto([this](const UndoJournal::Entry& step, bool) {
        if (step.Kind == UndoKind::LogIn || step.Kind == UndoKind::LogOut ||
            step.Kind == UndoKind::MoveSession) {
            return tr(
                "A log-in, a log-out or a move of the running session is taken back in the main window, "
                "once this window is closed.");
        }
        // The tabs are shown anew afterwards, which would drop a name typed and not yet saved.
        if (DataClient->BoundTextChanged() || DataProject->BoundTextChanged()) {
            return tr(
                "A name typed in its box is not saved yet. Save it with Enter, or take it back in its "
                "box with Ctrl+Z, first.");
        }
        return QString();
    });
    connect(undoCommands, &UndoCommands::Applied, this, [this] { ShowRecordsAnew(); });
}

void editForm::ShowRecordsAnew() {
    if (!state_.CurrentDb) {
        return;
    }
    Database& db = *state_.CurrentDb;
    SuppressEditEvents = true;
    // Opened again, as the window opens them, but without making "No Client": a placeholder the
    // step took back stays away, so the step can be done again.
    const auto reopen = [&](DataControl* navigator, std::unique_ptr<TableRecordset>& rs, const QString& table,
                            const QString& index, qint32& position) {
        std::optional<qint64> kept;
        if (rs) {
            PassOver([&] { kept = rs->GetBookmark(); });
        }
        navigator->SetRecordset(nullptr);
        rs.reset();
        PassOver([&] { rs = db.OpenTable(table, index); });
        navigator->SetRecordset(rs.get());
        position = 0;
        if (rs) {
            if (!kept || !PassOver([&] { rs->MoveToBookmark(*kept); })) {
                PassOver([&] { rs->MoveFirst(); });
            }
            PassOver([&] {
                if (rs->HasCurrent()) {
                    position = static_cast<qint32>(Catalogue::PositionOf(db, table, rs->GetBookmark()));
                }
            });
        }
        navigator->UpdateControls();
    };
    reopen(DataClient, clients_, QStringLiteral("Clients"), QStringLiteral("ClientID"), ClientPosition);
    reopen(DataProject, projects_, QStringLiteral("Projects"), QStringLiteral("ProjectID"), ProjectPosition);
    UpdateSessionProjectList();
    UpdateClientDB1List();
    ShowProjectClient();
    SelectProjectSessions();
    SuppressEditEvents = false;
    WriteDataControlCaption(DataClient, ClientPosition);
    WriteDataControlCaption(DataProject, ProjectPosition);
    WriteDataControlCaption(DataSession, SessionPosition);
    WriteElapsedTime();
}
