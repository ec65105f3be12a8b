#pragma once

#include <QObject>
#include <QString>

// A desktop service that binds a keyboard shortcut for the whole desktop to the program and tells
// when it is pressed (the desktop portal's global shortcuts). It answers later, with Bound or
// Refused; where the desktop has no such service it refuses.
class ShortcutPortal : public QObject {
    Q_OBJECT

  public:
    struct Shortcut {
        QString Id;                // the program's name for it, told back on each press
        QString Description;       // what the desktop shows the user
        QString PreferredTrigger;  // the keys asked for; the desktop and the user decide
    };

    using QObject::QObject;

    virtual void Bind(const Shortcut& shortcut) = 0;

  signals:
    // Bound, with the keys the desktop tells (empty when it tells none or the user chose none).
    void Bound(const QString& trigger);
    // Not bound: no service, an older desktop without it, or the user said no.
    void Refused(const QString& why);
    void Activated(const QString& id);
};
