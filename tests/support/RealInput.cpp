#include "RealInput.h"

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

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
