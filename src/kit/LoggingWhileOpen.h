#pragma once

class QWidget;

// Most windows that wait for an answer rely on the logging staying as it was while they are open:
// the edit, report and import windows are refused while a session is logging, and a question may
// be part of a log-in under way. A window whose content does not depend on the logging says so
// here, and the tray then logs in and out while it is open.
void LetLoggingChangeWhileOpen(QWidget& window);
bool LetsLoggingChangeWhileOpen(const QWidget& window);
// No window that waits for an answer relies on the logging staying as it is: a log-in or log-out
// from the tray, a shortcut or the command line may be done now.
bool LoggingMayChangeNow();
// The window another waits on (the edit or report window, a message), when there is one.
QWidget* WaitingWindow();
// Brings a window to the front, out of the task bar if it was minimised.
void BringForward(QWidget& window);
