/*
 * Changes the pointer for a scope through the application's override-cursor stack. WaitCursor
 * pushes the wait pointer and always pops it. NormalCursorScope pushes an arrow only when a
 * non-arrow override is active, and it records that in pushed_ so it pops exactly what it pushed.
 */
#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    QApplication::restoreOverrideCursor();
}

NormalCursorScope::NormalCursorScope() {
    // With no override, or with an arrow already on top, nothing is pushed, so the destructor
    // leaves an enclosing WaitCursor's entry in place.
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() != Qt::ArrowCursor) {
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        pushed_ = true;
    }
}

NormalCursorScope::~NormalCursorScope() {
    if (pushed_) {
        QApplication::restoreOverrideCursor();
    }
}
