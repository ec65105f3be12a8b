#pragma once

#include <QApplication>
#include <QString>

class Dialogs;

// The last line of defence: an exception that a handler did not catch is told to the user in one
// message and the program keeps running, instead of unwinding through Qt's event loop (which
// would end the program and could lose the running session's last words).
// Handlers still catch what they expect; this is for what nobody expected.
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);

    // The dialogs the message is shown through; none means the message goes to standard error.
    void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    Dialogs* dialogs_ = nullptr;
};

// Runs one piece of event handling; an exception that escapes it is told through the dialogs and
// swallowed. False when one was.
template <typename Work>
bool RunGuarded(Dialogs* dialogs, Work&& work);

// The message shown for an exception no handler caught.
QString UnexpectedErrorText(const QString& what);
QString UnexpectedErrorTitle();

void TellUnexpectedError(Dialogs* dialogs, const QString& what);

template <typename Work>
bool RunGuarded(Dialogs* dialogs, Work&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        TellUnexpectedError(dialogs, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        TellUnexpectedError(dialogs, QString());
    }
    return false;
}
