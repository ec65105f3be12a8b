/*
 * Gives ReadOnlyBox, a QLineEdit set read-only, its own accessible interface: a widget interface
 * that also serves the text interface over the box's text, selection and cursor. The factory is
 * installed once, when the first box is built, and answers only for the class name ReadOnlyBox.
 */
#include "kit/ReadOnlyBox.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class ReadOnlyBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    // The role stays EditableText; state() then reports whether the box is read-only.
    explicit ReadOnlyBoxAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Asked for the text interface, the object returns itself cast to it; every other request
        // goes to the widget interface.
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Value ? Box()->text() : QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Both flags follow the box, so a box later made writable reports itself as editable.
        state.readOnly = Box()->isReadOnly();
        state.editable = !Box()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // A line edit holds at most one selection: only index 0 with selected text gives real offsets;
    // anything else gives 0 to 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
        if (selectionIndex == 0 && Box()->hasSelectedText()) {
            *startOffset = Box()->selectionStart();
            *endOffset = Box()->selectionEnd();
        }
    }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    // Adding a selection replaces the one already there, since the box holds only one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int /*selectionIndex*/) override { Box()->deselect(); }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override {
        // The end offset becomes a length: offsets 2 to 5 select 3 characters.
        Box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        // mid takes a length: in "abcdef", offsets 1 to 4 give "bcd".
        return Box()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Box()->text().size()); }
    QRect characterRect(int offset) const override {
        const QString text = Box()->text();
        // Offsets outside the text give an empty rect.
        if (offset < 0 || offset >= text.size()) {
            return QRect();
        }
        // Near enough for a reader's highlight: the box's text starts at its left edge.
        const QFontMetrics metrics = Box()->fontMetrics();
        // x is the width of the text before the offset; the rect spans one character's width and
        // the box's full height, then moves to screen coordinates.
        const int left = metrics.horizontalAdvance(text.left(offset));
        const QRect line(left, 0, metrics.horizontalAdvance(text.at(offset)), Box()->height());
        return QRect(Box()->mapToGlobal(line.topLeft()), line.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    // Does nothing: a request to scroll to a substring leaves the box as it is.
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    // One run covers the whole text and has no attributes.
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

  private:
    QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
};

// Asked before Qt's own, as the most derived class is looked up first.
QAccessibleInterface* ReadOnlyBoxFactory(const QString& className, QObject* object) {
    // Only objects whose class name is ReadOnlyBox get this interface; every other object gets
    // nullptr.
    if (className == QLatin1String("ReadOnlyBox")) {
        return new ReadOnlyBoxAccessible(static_cast<QLineEdit*>(object));
    }
    return nullptr;
}

}  // namespace

ReadOnlyBox::ReadOnlyBox(QWidget* parent) : QLineEdit(parent) {
    // Installed once per run, when the first box is built.
    static const bool installed = [] {
        QAccessible::installFactory(ReadOnlyBoxFactory);
        return true;
    }();
    (void)installed;
    setReadOnly(true);
}
