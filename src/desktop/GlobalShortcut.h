#pragma once

#include <QObject>
#include <functional>
#include <memory>

class ShortcutPortal;

// The keyboard shortcut that logs in or out from anywhere on the desktop, where the desktop binds
// one for the program (its portal's global shortcuts). Where it does not, or the user says no,
// nothing is shown: the help tells how to bind `horolan --toggle` in the desktop's own settings.
class GlobalShortcut final : public QObject {
    Q_OBJECT

  public:
    static const QString Id;
    static const QString PreferredTrigger;
    static QString Description();

    // portal: null where the program is built without the desktop bus. logInOrOut: what a press
    // does, the tray's Log In or Log Out with its rules.
    GlobalShortcut(std::unique_ptr<ShortcutPortal> portal, std::function<void()> logInOrOut,
                   QObject* parent = nullptr);
    ~GlobalShortcut() override;

    // Asks the desktop to bind the shortcut; the answer comes later.
    void Start();
    bool IsBound() const { return bound_; }

  private:
    std::unique_ptr<ShortcutPortal> portal_;
    std::function<void()> logInOrOut_;
    bool bound_ = false;
};
