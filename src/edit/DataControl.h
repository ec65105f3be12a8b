#pragma once

#include <QFrame>
#include <functional>
#include <utility>
#include <vector>

#include "db/Value.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class Recordset;
class StoreError;

// The record navigator: first / previous / next / last buttons around a caption, over one recordset,
// with text boxes bound to fields of its current row. Before another row becomes current it raises
// its before-move event with the cause and a save flag (set when a bound text was changed); with
// the flag still set it writes the changed texts into the row, and only a successful write lets the
// move go ahead; the event may also hold the move back, the typed text kept. At the ends the first or
// last row stays current.
class DataControl : public QFrame {
    Q_OBJECT

  public:
    // The causes a before-move event names.
    enum Action {
        MoveFirst = 1,
        MovePrevious = 2,
        MoveNext = 3,
        MoveLast = 4,
        AddNew = 5,
        Update = 6,
        Delete = 7,
        Unload = 11,
    };
    // How a field's value is shown in its box, and how a text typed there is kept in the field.
    using DisplayForm = std::function<QString(const Value&)>;
    using KeptForm = std::function<QString(const QString&)>;

    explicit DataControl(QWidget* parent = nullptr);

    // The recordset whose rows are shown; not owned. Null shows nothing.
    void SetRecordset(Recordset* recordset);
    Recordset* GetRecordset() const { return recordset_; }
    // The number of rows, 0 when there is no recordset or it cannot be read.
    qint64 RecordCount() const;

    void Bind(QLineEdit* box, const QString& field, DisplayForm form = {}, KeptForm kept = {});
    void Bind(QPlainTextEdit* box, const QString& field, DisplayForm form = {});

    QString Caption() const;
    void SetCaption(const QString& caption);

    // One of the four moves, as its button makes it.
    void Move(Action action);
    // True when the text of an editable bound box differs from the row's.
    bool BoundTextChanged() const;
    // Raises the before-move event for a change the program is about to make (adding, closing) and
    // writes a changed text the event kept; false when the event held the change back or that write
    // failed, the text left as typed.
    bool SettlePending(Action action);
    // The update that raises no before-move event: writes the changed texts into the current row.
    // Raises StoreError when the store refuses them; the row then keeps its stored values.
    void UpdateRecord();
    // Reloads the bound boxes from the current row, dropping a changed text.
    void UpdateControls();

    // Where the changed texts of an update are written, each as its field and kept text; unset,
    // they are written into the recordset's current row. Raises StoreError when the store refuses.
    using Changes = std::vector<std::pair<QString, QString>>;
    std::function<void(const Changes& changes)> Store;

    // What the before-move event decides about a changed text: write it, drop it, or keep it in its
    // box with the row current and nothing moved.
    enum class Pending { Save, Drop, Stay };
    // The events. BeforeMove may change the decision (Save when a bound text was changed, else Drop);
    // Moved runs once another row is current; Written after a changed text was stored; WriteFailed
    // when the store refused it on a move.
    std::function<void(Action action, Pending& pending)> BeforeMove;
    std::function<void(Action action)> Moved;
    std::function<void()> Written;
    std::function<void(const StoreError& error)> WriteFailed;

    QToolButton* FirstButton;
    QToolButton* PreviousButton;
    QToolButton* NextButton;
    QToolButton* LastButton;
    QLabel* CaptionLabel;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Binding {
        QLineEdit* Line = nullptr;
        QPlainTextEdit* Text = nullptr;
        QString Field;
        DisplayForm Form;
        KeptForm Kept;
        QString Shown;  // the text last loaded from the row
    };
    QString TextOf(const Binding& binding) const;
    QString KeptTextOf(const Binding& binding) const;
    bool IsEditable(const Binding& binding) const;
    void SetText(Binding& binding, const QString& text);
    void PaintIcons();

    Recordset* recordset_ = nullptr;
    std::vector<Binding> bindings_;
};
