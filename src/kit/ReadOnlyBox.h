#pragma once

#include <QLineEdit>

// A read-only text box, announced to screen readers as text to read and select, not as a box to
// type in (Qt's own line box is announced as editable whatever it is). Its text, cursor and
// selection stay readable as in any box.
class ReadOnlyBox : public QLineEdit {
    Q_OBJECT

  public:
    explicit ReadOnlyBox(QWidget* parent = nullptr);
};
