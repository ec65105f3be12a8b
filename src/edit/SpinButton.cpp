/*
 * Builds two arrow buttons stacked in a column, each repeating while held and raising SpinUp or
 * SpinDown on each click. SetHeight sizes both arrows together.
 */
#include "SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto arrow = [this, column](const char* name, Qt::ArrowType type, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(type);
        b->setToolTip(tip);
        // A held arrow first repeats after 400 ms, then every 100 ms.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(100);
        // The arrows never take keyboard focus, so the focus stays where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        column->addWidget(b);
        return b;
    };
    UpButton = arrow("UpButton", Qt::UpArrow, tr("One unit later"));
    DownButton = arrow("DownButton", Qt::DownArrow, tr("One unit earlier"));
    connect(UpButton, &QToolButton::clicked, this, &SpinButton::SpinUp);
    connect(DownButton, &QToolButton::clicked, this, &SpinButton::SpinDown);
}

void SpinButton::Release() {
    UpButton->setDown(false);
    DownButton->setDown(false);
}

void SpinButton::SetHeight(int height) {
    // A height of 25 gives half 12, so each arrow is 18 by 12 with a 8 by 8 icon, and the whole
    // widget is 18 by 24; half is never below 6.
    const int half = std::max(6, height / 2);
    for (QToolButton* b : {UpButton, DownButton}) {
        b->setFixedSize(half * 3 / 2, half);
        b->setIconSize(QSize(half - 4, half - 4));
    }
    setFixedSize(half * 3 / 2, 2 * half);
}
