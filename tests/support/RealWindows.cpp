/*
 * Drives real event loops for tests. ShowModalForReal schedules its steps on timers owned by a
 * local object, so they run one by one inside the modal loop, and a watchdog closes a window still
 * open. ProgramEndsAfter runs the application loop with a timed exit code, and VisibleWindows
 * filters the top-level list.
 */
#include "RealWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/QtDialogs.h"

namespace {

constexpr int StepDelayMs = 20;
constexpr int WatchdogMs = 30000;

}  // namespace

bool ShowModalForReal(QWidget& window, std::vector<WindowStep> steps) {
    // The timers belong to this scope: a loop that ended early leaves no step to run later.
    QObject scope;
    QPointer<QWidget> target(&window);
    std::size_t played = 0;
    bool endedEarly = false;
    // The step player is held by a shared_ptr that it also captures, so each timer can schedule
    // the same function again.
    auto play = std::make_shared<std::function<void()>>();
    *play = [&, play] {
        if (!target || played >= steps.size()) {
            return;
        }
        steps[played](*target);
        ++played;
        if (played < steps.size()) {
            QTimer::singleShot(StepDelayMs, &scope, *play);
        }
    };
    QTimer::singleShot(0, &scope, *play);
    QTimer::singleShot(WatchdogMs, &scope, [&] {
        ADD_FAILURE() << "the modal loop of " << window.objectName().toStdString()
                      << " was still running after its steps";
        if (target) {
            target->close();
        }
    });
    QtDialogs().ShowModal(window);
    // Any step left unplayed when the modal call returns means the window closed before its last
    // step.
    endedEarly = played < steps.size();
    *play = nullptr;  // breaks the function's hold on itself
    return !endedEarly;
}

bool ProgramEndsAfter(const std::function<void()>& action, int waitMs) {
    // A loop ended by the timer below returns this code, and any other code counts as the program
    // ending by itself.
    constexpr int StillRunning = 97;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        action();
        QTimer::singleShot(waitMs, &scope, [] { QApplication::exit(StillRunning); });
    });
    return QApplication::exec() != StillRunning;
}

QList<QWidget*> VisibleWindows() {
    QList<QWidget*> visible;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            visible << window;
        }
    }
    return visible;
}
