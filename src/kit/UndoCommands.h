#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "db/UndoJournal.h"

class Dialogs;
class QAction;
class QMenu;
class QWidget;
struct AppState;

// Undo and Redo of a window: two actions (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) that take the last step
// of the current database's undo journal back or do it again. Shown in a menu they name the step
// ("Undo Delete Project "Shop" and its 12 sessions") and are greyed when there is none; the names
// are read as the menu opens, so a change made anywhere is named without being told here. A step
// that cannot be applied is told through the dialogs, with its reason; nothing changes then.
class UndoCommands : public QObject {
    Q_OBJECT

  public:
    // `window` gets the actions, so their keys work anywhere in it; `title` heads the messages.
    UndoCommands(AppState& state, Dialogs& dialogs, QWidget& window, QString title);

    QAction& UndoAction() { return *undo_; }
    QAction& RedoAction() { return *redo_; }
    // Puts both actions at the top of the menu, refreshed as it opens.
    void AddTo(QMenu& menu);

    // Undo's and Redo's keys pressed in this box take back and do again a change, not the box's own
    // editing.
    void TakeKeysFrom(QWidget& box);

    // Names the actions for the steps there are now and greys one that has none.
    void Refresh();

    // Asked before a step is applied: the reason it must not be, or an empty text. The reason is
    // told and nothing changes.
    using Veto = std::function<QString(const UndoJournal::Entry& step, bool undo)>;
    void SetVeto(Veto veto) { veto_ = std::move(veto); }

    // Take the last step back, or do the one taken back again; false when nothing changed.
    bool Undo();
    bool Redo();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // After a step was taken back (`undone`) or done again: the window shows the records anew.
    void Applied(const UndoJournal::Applied& applied, bool undone);

  private:
    bool Apply(bool undo);

    AppState& state_;
    Dialogs& dialogs_;
    QString title_;
    QAction* undo_;
    QAction* redo_;
    Veto veto_;
};
