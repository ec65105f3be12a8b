#include "kit/LoggingWhileOpen.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* Mark = "horolanLetsLoggingChange";

}  // namespace

void LetLoggingChangeWhileOpen(QWidget& window) {
    window.setProperty(Mark, true);
}

bool LetsLoggingChangeWhileOpen(const QWidget& window) {
    return window.property(Mark).toBool();
}
