#pragma once

#include <QAccessible>
#include <QStringList>

class QColor;
class QWidget;

// What a screen reader finds in a window, read in process through QAccessible: every control shown
// (buttons, boxes, lists, tabs, links, pictures and the like; not plain labels or panes), how many
// have a name of their own, and those that have none or are named only by their value.
struct AccessibleTree {
    QAccessible::Role WindowRole = QAccessible::NoRole;
    QString WindowName;
    int Controls = 0;
    int Named = 0;
    QStringList Unnamed;   // "role objectName: name" of each control not named
    QStringList Editable;  // the read-only text boxes announced as editable

    static AccessibleTree Of(QWidget* window);
};

// The contrast of two colours as the web's accessibility guidelines measure it, from 1 to 21; text
// needs 4.5 against its background.
double ContrastRatio(const QColor& a, const QColor& b);

// Walks the window as shown and checks it: a window role, a name, and every control named; the
// counts are printed, so that a run shows where the window stands.
void ExpectEveryControlNamed(QWidget* window, const char* what, QAccessible::Role role = QAccessible::Dialog);
