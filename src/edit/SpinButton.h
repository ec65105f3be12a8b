#pragma once

#include <QWidget>

class QToolButton;

// An up and a down arrow, one above the other, that repeat while held.
class SpinButton : public QWidget {
    Q_OBJECT

  public:
    explicit SpinButton(QWidget* parent = nullptr);

    // Lets go of a held arrow, so that its repeating stops (before a message is shown, say).
    void Release();
    // Both arrows share this height, one above the other, each a little wider than high.
    void SetHeight(int height);

    QToolButton* UpButton;
    QToolButton* DownButton;

  signals:
    void SpinUp();
    void SpinDown();
};
