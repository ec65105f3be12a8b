#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Ending the program from outside (SIGTERM, SIGINT, SIGHUP, or the desktop session ending) closes
// the main window as its close box does: the running session stays logging with no log-off time, and
// the database is closed, compacted and the settings written before the program ends. Without it
// such an ending would skip all of that.
//
// The signal handler only writes a byte to a socket; the window is closed from the event loop.
class TerminationWatch final : public QObject {
    Q_OBJECT

  public:
    // Watches for the endings above and closes `mainWindow` when one comes. One per program.
    explicit TerminationWatch(QWidget& mainWindow, QObject* parent = nullptr);
    ~TerminationWatch() override;

  private:
    void Terminate();

    QWidget& mainWindow_;
    QSocketNotifier* notifier_ = nullptr;
};
