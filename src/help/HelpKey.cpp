#include "HelpKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include "help/HelpCommands.h"

HelpKey::HelpKey(Dialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    // A key comes to the widget with the keyboard, and to each of its parents in turn while none
    // takes it; only the first delivery, to a widget, opens the help.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::HelpContents) || key->isAutoRepeat()) {
        return false;
    }
    ShowHelpContents(dialogs_);
    return true;
}
