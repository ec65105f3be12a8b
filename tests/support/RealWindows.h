#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QTimer>
#include <functional>
#include <vector>

#include "RealInput.h"

class QWidget;

// The program's own modal loop run for real, for tests that need the event loop where a fault lives
// (the mouse wheel as the window system gives it is in RealInput.h).

// One action of a user on a window that is open.
using WindowStep = std::function<void(QWidget&)>;

// Shows the window through the program's own modal loop (QtDialogs::ShowModal) and plays the steps
// from inside that loop, one after another, each once the events of the one before have been
// handled. The last step is meant to close the window. True when every step ran and the loop ended
// only after the last one; false when the loop ended early (the steps left are then dropped).
// A loop still running half a minute later fails the test and has its window closed.
bool ShowModalForReal(QWidget& window, std::vector<WindowStep> steps);

// Runs the application's own event loop, as the program's entry does, and plays `action` in it: true
// when the loop then ends by itself within `waitMs` (the program ends), false when it still runs.
bool ProgramEndsAfter(const std::function<void()>& action, int waitMs = 500);
// The top-level windows on screen.
QList<QWidget*> VisibleWindows();

// Once the event loop runs (inside the modal call the test makes next), hands the modal window then
// active to `handle` if it is a `Window` (a QMessageBox, a QInputDialog, …). `seen` tells whether one
// came; a test fails when none did.
template <class Window, class Handle>
void WhenModalShows(bool& seen, Handle handle) {
    seen = false;
    QTimer::singleShot(0, [&seen, handle] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window == nullptr) {
            ADD_FAILURE() << "no " << Window::staticMetaObject.className() << " is shown";
            return;
        }
        seen = true;
        handle(*window);
    });
}
