/*
 * Keeps a dynamic property on each window that says it allows the logging to change, and checks
 * all top-level windows against it. LoggingMayChangeNow is true when each window is hidden, not
 * modal, or marked.
 */
#include "kit/LoggingWhileOpen.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

constexpr const char* Mark = "horolanLetsLoggingChange";

}  // namespace

void LetLoggingChangeWhileOpen(QWidget& window) {
    window.setProperty(Mark, true);
}

bool LetsLoggingChangeWhileOpen(const QWidget& window) {
    return window.property(Mark).toBool();
}

bool LoggingMayChangeNow() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::all_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        // A single visible modal window without the mark blocks the change; with no top-level
        // windows, all_of gives true.
        return !window->isVisible() || !window->isModal() || LetsLoggingChangeWhileOpen(*window);
    });
}

QWidget* WaitingWindow() {
    return QApplication::activeModalWidget();
}

void BringForward(QWidget& window) {
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
    window.activateWindow();
}
