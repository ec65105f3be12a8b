#pragma once

#include <QObject>

class Dialogs;

// F1, the desktop's help key, opens the help at its contents from every window of the program, the
// modal ones and the message boxes among them. Installed once on the application, it sees a key
// before any window does, so no window needs a hook of its own.
class HelpKey final : public QObject {
  public:
    explicit HelpKey(Dialogs& dialogs, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Dialogs& dialogs_;
};
