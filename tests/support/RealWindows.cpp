#include "RealWindows.h"

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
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
    endedEarly = played < steps.size();
    *play = nullptr;  // breaks the function's hold on itself
    return !endedEarly;
}

void WheelOver(QWidget* widget, int notches) {
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    if (handle == nullptr) {
        ADD_FAILURE() << "the wheel needs the window on screen";
        return;
    }
    const QPoint local = widget->mapTo(top, widget->rect().center());
    const QPoint global = top->mapToGlobal(local);
    QWheelEvent wheel(QPointF(local), QPointF(global), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marked as the window system's own, as QTest marks its mouse and key events: Qt gives the focus
    // and passes an ignored wheel on to the parents only for those. Straight to the application, as
    // QTest does, since sendEvent would clear the mark.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(handle, &wheel);
}
