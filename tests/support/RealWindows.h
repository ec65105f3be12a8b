#pragma once

#include <functional>
#include <vector>

class QWidget;

// Input as a user gives it, for tests that need the event loop where a fault lives: the program's
// own modal loop and the window system's routing of the mouse wheel.

// One action of a user on a window that is open.
using WindowStep = std::function<void(QWidget&)>;

// Shows the window through the program's own modal loop (QtDialogs::ShowModal) and plays the steps
// from inside that loop, one after another, each once the events of the one before have been
// handled. The last step is meant to close the window. True when every step ran and the loop ended
// only after the last one; false when the loop ended early (the steps left are then dropped).
// A loop still running half a minute later fails the test and has its window closed.
bool ShowModalForReal(QWidget& window, std::vector<WindowStep> steps);

// Turns the mouse wheel by notches (negative: towards the user) over the middle of the widget. It is
// given to the widget's window as the window system gives it, so Qt routes it as it routes a real
// one: to the control under the pointer, on to its parents when ignored, and giving the focus to a
// control that takes it from the wheel.
void WheelOver(QWidget* widget, int notches);
