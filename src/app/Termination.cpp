#include "Termination.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already has a wake-up waiting.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

TerminationWatch::TerminationWatch(QWidget& mainWindow, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow) {
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
        Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // The desktop session ending: the window is closed while the session manager still waits.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { Terminate(); });
    }
}

TerminationWatch::~TerminationWatch() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

void TerminationWatch::Terminate() {
    if (ending_) {
        return;  // a second signal while the windows close
    }
    ending_ = true;
    CloseNext();
}

void TerminationWatch::CloseNext() {
    if (!ending_) {
        return;
    }
    QWidget* top = QApplication::activePopupWidget();
    if (!top) {
        top = QApplication::activeModalWidget();
    }
    if (top && top != &mainWindow_) {
        top->close();
        if (top->isVisible()) {
            ending_ = false;  // refused: the user chose to stay
            return;
        }
        QTimer::singleShot(0, this, &TerminationWatch::CloseNext);
        return;
    }
    // The loops of the windows closed return to their callers first: the program's own loop is the
    // only one left running when the main window closes.
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(10, this, &TerminationWatch::CloseNext);
        return;
    }
    ending_ = false;
    // Closing the window runs its unload once; a second signal finds it closed already.
    mainWindow_.close();
    QCoreApplication::quit();
}
