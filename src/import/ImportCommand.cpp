/*
 * Runs File > Import from start to finish. It asks for a file, lets frmImport read it and show the
 * plan, and applies the plan to the current database only if the user accepts. A StoreError raised
 * while writing is reported with its message and ends the command. On success the project list is
 * refreshed and a summary is shown.
 */
#include "import/ImportCommand.h"

#include <QCoreApplication>

#include "core/Dialogs.h"
#include "db/StoreError.h"
#include "exchange/ImportSummary.h"
#include "import/frmImport.h"
#include "kit/AppState.h"
#include "kit/MainWindowRoutines.h"
#include "kit/WaitCursor.h"
#include "kit/WindowContext.h"

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("ImportCommand", text);
}

QString Title() {
    return Tr("Horolan Import");
}

void Tell(Dialogs& dialogs, const QString& text, MsgIcon icon = MsgIcon::Exclamation) {
    dialogs.MsgBox(text, Title(), icon, MsgButtons::OK);
}

}  // namespace

void ImportIntoDatabase(const WindowContext& context, QWidget* parent) {
    FileDialogSetup setup;
    setup.Title = Tr("Import");
    setup.Filter =
        Tr("Time logs (*.mdb *.bak *.db *.json *.csv *.tsv *.txt frames state)|*.mdb *.bak *.db *.json *.csv "
           "*.tsv *.txt frames state|All files (*)|*");
    const std::optional<QString> path = context.Dialog.OpenFileName(setup);
    if (!path) {
        return;
    }
    frmImport window(*path, *context.State.CurrentDb, parent);
    // Reread returning false means reading was stopped, so no window is shown.
    if (!window.Reread()) {
        return;  // stopped while it was read
    }
    context.Dialog.ShowModal(window);
    // Only an accepted window whose Read succeeds goes on to write anything.
    if (window.result() != QDialog::Accepted || !window.Read()) {
        return;
    }
    ImportDone done;
    try {
        // The wait cursor lasts only while ApplyImport runs, so it is gone before any message box
        // appears.
        const WaitCursor wait;
        done = ApplyImport(*context.State.CurrentDb, window.Plan());
    } catch (const StoreError& error) {
        Tell(context.Dialog,
             Tr("The import could not be written: %1\nNothing was imported; the database is as "
                "it was.")
                 .arg(error.Message()));
        return;
    }
    // The project list is reloaded before the summary is shown, since the import may have added
    // projects.
    context.Main.UpdateProjectList();
    Tell(context.Dialog, ImportDoneText(done), MsgIcon::Information);
}
