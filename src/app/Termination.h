#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Ending the program from outside (SIGTERM, SIGINT, SIGHUP, or the desktop session ending) closes
// the main window as its close box does: the running session stays logging with no log-off time, and
// the database is closed, compacted and the settings written before the program ends. Without it
// such an ending would skip all of that.
//
// Windows open over the main window are closed first, from the top down, each as its close box
// closes it (asking what it would ask, about a change not yet saved, say), and each only once the
// one above it has returned to its caller: nothing still open reads a database the main window has
// closed. A window that refuses to close (the user answered Cancel) ends the ending, and the
// program goes on whole.
//
// The signal handler only writes a byte to a socket; the windows are closed from the event loop.
class TerminationWatch final : public QObject {
    Q_OBJECT

  public:
    // Watches for the endings above and closes `mainWindow` when one comes. One per program.
    explicit TerminationWatch(QWidget& mainWindow, QObject* parent = nullptr);
    ~TerminationWatch() override;

  private:
    void Terminate();
    // Closes the topmost window, or, once none is left above it and every loop of a window closed
    // has returned, the main window; then comes back for the next.
    void CloseNext();

    QWidget& mainWindow_;
    QSocketNotifier* notifier_ = nullptr;
    bool ending_ = false;
};
