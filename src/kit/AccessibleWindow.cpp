/*
 * Gives a marked widget the Dialog accessible role. ExposeAsDialog sets a dynamic property that
 * DialogFactory checks, and any other object gets nullptr, so Qt's own interface applies to it.
 */
#include "kit/AccessibleWindow.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char* const DialogRole = "horolanDialogRole";

QAccessibleInterface* DialogFactory(const QString& /*className*/, QObject* object) {
    if (object != nullptr && object->isWidgetType() && object->property(DialogRole).toBool()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    }
    return nullptr;
}

}  // namespace

void ExposeAsDialog(QWidget& window) {
    // Installed once per run, on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(DialogFactory);
        return true;
    }();
    (void)installed;
    window.setProperty(DialogRole, true);
}
