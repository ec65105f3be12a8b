#pragma once

#include <QString>
#include <functional>

// A reminder as the desktop shows it: a title, a line of text and the one action it offers.
struct ReminderNote {
    QString Title;
    QString Body;
    QString Action;
};

// Where reminders are shown: a desktop notification, which takes neither the keyboard nor the
// focus. The program's are the desktop's notification service (desktop/DBusNotifier.h) and the tray
// icon's message (desktop/TrayNotifier.h); tests give their own.
class ReminderNotifier {
  public:
    virtual ~ReminderNotifier() = default;
    // Shows the note in place of the one shown before, if any; `act` runs when the user chooses its
    // action (or clicks the note where the desktop offers no actions).
    virtual void Show(const ReminderNote& note, std::function<void()> act) = 0;
    // Takes the note shown away; its action does nothing from here on.
    virtual void Withdraw() = 0;
};
