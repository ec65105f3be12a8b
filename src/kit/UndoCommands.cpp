/*
 * Builds a window's Undo and Redo actions, keeps their menu captions current and applies the
 * journal's next step when one is triggered. The constructor gives both actions to the window so
 * their keys work anywhere in it. AddTo puts them in a menu whose opening calls Refresh and whose
 * closing enables both again. TakeKeysFrom lets an editing box pass the same keys up to the
 * window. Undo and Redo share Apply, which reads the step, asks the veto, runs the journal's
 * change under the wait pointer, and then either tells the refusal or emits Applied.
 */
#include "UndoCommands.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include "core/Dialogs.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/WaitCursor.h"

namespace {

// A step's caption as a menu shows it: an ampersand in a name is no access key.
QString InMenu(const QString& caption) {
    // Doubling each ampersand makes the menu draw one plain "&", so a caption such as "A & B" does
    // not turn the character after it into an access key.
    return QString(caption).replace(u'&', QStringLiteral("&&"));
}

}  // namespace

UndoCommands::UndoCommands(AppState& state, Dialogs& dialogs, QWidget& window, QString title)
    : QObject(&window), state_(state), dialogs_(dialogs), title_(std::move(title)) {
    // Parented to the window, so the window owns both actions and deletes them.
    undo_ = new QAction(tr("&Undo"), &window);
    undo_->setObjectName(QStringLiteral("mnuEditUndo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = new QAction(tr("&Redo"), &window);
    redo_->setObjectName(QStringLiteral("mnuEditRedo"));
    // Redo keeps two shortcuts; the first one in the list is the one a menu shows beside the item.
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // An action's shortcut only fires once the action is added to a widget, so both are added
        // to the window.
        window.addAction(action);
    }
    undo_->setWhatsThis(
        tr("Takes back the last change to the records: an addition, a rename, a deletion with all it did, a "
           "move, a corrected or deleted session, a log-in or log-out, an import. Kept in the database "
           "file, so it works after Horolan was closed."));
    redo_->setWhatsThis(tr("Does again the change last taken back, until a new change is made."));
    connect(undo_, &QAction::triggered, this, &UndoCommands::Undo);
    connect(redo_, &QAction::triggered, this, &UndoCommands::Redo);
}

void UndoCommands::AddTo(QMenu& menu) {
    // When the menu is empty, first is null and inserting before null appends, so Undo and Redo
    // become the menu's only items.
    QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().front();
    menu.insertAction(first, undo_);
    menu.insertAction(first, redo_);
    // A separator is needed only when the menu's own items follow Undo and Redo.
    if (first != nullptr) {
        menu.insertSeparator(first);
    }
    // Captions and greying are read from the journal at each opening, so changes made anywhere
    // else are picked up there.
    connect(&menu, &QMenu::aboutToShow, this, &UndoCommands::Refresh);
    // Closed, the keys work whatever the journal holds: a key with nothing to do does nothing.
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        // With both enabled, a key with nothing to do reaches Apply, which finds no step and
        // returns false without any message.
        undo_->setEnabled(true);
        redo_->setEnabled(true);
    });
}

void UndoCommands::TakeKeysFrom(QWidget& box) {
    box.installEventFilter(this);
}

bool UndoCommands::eventFilter(QObject* watched, QEvent* event) {
    // A focused editing box receives ShortcutOverride before the window's shortcuts, and if it
    // accepts the event it uses Ctrl+Z for its own editing.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // keyCombination carries the modifiers, so Ctrl+Shift+Z matches Redo's first shortcut
        // rather than Undo's.
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : {undo_, redo_}) {
            if (action->shortcuts().contains(pressed)) {
                // Returning true stops the box from seeing the event, and the ignored override
                // lets the shortcut go on to the window's action.
                event->ignore();  // not the box's: the window's shortcut runs
                return true;
            }
        }
    }
    // All other events and keys go on to the box unchanged.
    return QObject::eventFilter(watched, event);
}

void UndoCommands::Refresh() {
    std::optional<UndoJournal::Entry> undo;
    std::optional<UndoJournal::Entry> redo;
    // With no open database both stay empty, so the actions show bare captions and are greyed.
    if (state_.CurrentDb && state_.CurrentDb->IsOpen()) {
        PassOver([&] {
            undo = UndoJournal::NextUndo(*state_.CurrentDb->SharedConnection());
            redo = UndoJournal::NextRedo(*state_.CurrentDb->SharedConnection());
        });
    }
    undo_->setText(undo ? tr("&Undo %1").arg(InMenu(undo->Caption)) : tr("&Undo"));
    redo_->setText(redo ? tr("&Redo %1").arg(InMenu(redo->Caption)) : tr("&Redo"));
    undo_->setEnabled(undo.has_value());
    redo_->setEnabled(redo.has_value());
}

bool UndoCommands::Undo() {
    return Apply(true);
}

bool UndoCommands::Redo() {
    return Apply(false);
}

// Shared by Undo and Redo; `undo` picks the direction, and the result is true only when a step was
// applied.
bool UndoCommands::Apply(bool undo) {
    if (!state_.CurrentDb || !state_.CurrentDb->IsOpen()) {
        return false;
    }
    Connection& conn = *state_.CurrentDb->SharedConnection();
    std::optional<UndoJournal::Entry> step;
    // The step is read again at trigger time, not taken from the caption Refresh set, so a key
    // pressed with the menu closed acts on what the journal holds now.
    PassOver([&] { step = undo ? UndoJournal::NextUndo(conn) : UndoJournal::NextRedo(conn); });
    if (!step) {
        return false;
    }
    // The caption goes in without doubled ampersands, because this text is shown in a message box,
    // not a menu.
    const QString command = undo ? tr("Undo %1").arg(step->Caption) : tr("Redo %1").arg(step->Caption);
    // With no veto set, the refusal stays empty and the step goes ahead.
    QString refusal = veto_ ? veto_(*step, undo) : QString();
    UndoJournal::Applied applied;
    if (refusal.isEmpty()) {
        try {
            // The wait pointer lives only inside the try block, so it is restored before any
            // message box below appears.
            const WaitCursor wait;
            applied = undo ? UndoJournal::Undo(conn) : UndoJournal::Redo(conn);
        } catch (const StoreError& error) {
            // A store error takes the same path as a veto: its message is shown as the reason, and
            // Applied is not emitted.
            refusal = error.Message();
        }
    }
    if (!refusal.isEmpty()) {
        dialogs_.MsgBox(tr("%1 cannot be done: %2\n\nNothing has been changed.").arg(command, refusal),
                        title_, MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    // Emitted only after the journal call returned without throwing.
    emit Applied(applied, undo);
    return true;
}
