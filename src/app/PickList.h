#pragma once

class QComboBox;

// Makes the box a pick list: a list whose pick is written at once (a project, a client) changes only
// on a real pick, a click in its open list or keys while it has the keyboard focus. The mouse wheel
// changes it only while it has the focus; over a box without the focus the wheel neither gives it
// the focus nor changes it, and goes on to the window under it, as a pointer crossing the box
// expects. (A plain combo box takes the focus from the wheel and picks with every notch.)
void MakePickList(QComboBox& box);
