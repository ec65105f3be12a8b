#pragma once

#include <QString>

class QComboBox;

// The edit window's combo boxes are lists the user picks from. A text that is not in the list
// ("No Project") is shown as the box's placeholder with nothing picked.
void ShowInCombo(QComboBox* box, const QString& text);
// What the box shows: the picked entry, or the placeholder when nothing is picked.
QString ComboText(const QComboBox* box);
