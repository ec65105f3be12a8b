/*
 * Gives a shared action a resource icon and a tip, adds it to the toolbar, and names the button
 * the toolbar made for it.
 */
#include "report/ToolbarButton.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QWidget>

void AddToolbarButton(QToolBar& toolbar, QAction& action, const char* key, const char* tip,
                      const char* picture) {
    action.setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture))));
    action.setIconVisibleInMenu(false);
    action.setToolTip(QString::fromLatin1(tip));
    toolbar.addAction(&action);
    // If the toolbar has no widget for the action, the button is left unnamed.
    if (QWidget* button = toolbar.widgetForAction(&action)) {
        button->setObjectName(QString::fromLatin1(key));
    }
}
