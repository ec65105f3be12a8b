#pragma once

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
