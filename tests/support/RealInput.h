#pragma once

class QWidget;

// Input as a user gives it, for tests that need the window system's routing of an event.

// Turns the mouse wheel by notches (negative: towards the user) over the middle of the widget. It is
// given to the widget's window as the window system gives it, so Qt routes it as it routes a real
// one: to the control under the pointer, on to its parents when ignored, and giving the focus to a
// control that takes it from the wheel.
void WheelOver(QWidget* widget, int notches);
