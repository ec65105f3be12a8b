// The View menu: the week and month overview.

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "app/frmMain.h"
#include "kit/AppState.h"
#include "overview/frmWeek.h"

void frmMain::BuildViewMenu() {
    mnuView = new QMenu(tr("&View"), this);
    mnuView->setObjectName(QStringLiteral("mnuView"));
    // The menu goes in just before Help.
    menuBar()->insertMenu(mnuHelp->menuAction(), mnuView);
    mnuViewWeek = new QAction(tr("&Week..."), mnuView);
    mnuViewWeek->setObjectName(QStringLiteral("mnuViewWeek"));
    mnuView->addAction(mnuViewWeek);
    mnuViewWeek->setWhatsThis(
        tr("Shows each project's time on each day of a week or a month, grouped by client, with the totals "
           "and a chart. Available while a session is logging, which it counts up to now."));
    connect(mnuViewWeek, &QAction::triggered, this, &frmMain::mnuViewWeek_Click);

    // Its button stands beside the report's and, as the others do, runs the menu entry's command.
    dbWeek = new QAction(tr("Week Overview"), Toolbar1);
    dbWeek->setObjectName(QStringLiteral("dbWeek"));
    dbWeek->setIcon(QIcon(QStringLiteral(":/icons/dbWeek.svg")));
    dbWeek->setToolTip(tr("Week Overview"));
    dbWeek->setWhatsThis(mnuViewWeek->whatsThis());
    // The button is placed before the help button.
    Toolbar1->insertAction(dbHelp, dbWeek);
    connect(dbWeek, &QAction::triggered, mnuViewWeek, &QAction::trigger);
}

void frmMain::mnuViewWeek_Click() {
    // Both the open flag and CurrentDb are needed; otherwise the no-database message is shown.
    if (!state_.DatabaseOpen || !state_.CurrentDb) {
        ShowNoDatabase(QStringLiteral("Horolan Week"));
        return;
    }
    // The dialog is a local object shown modally, so it lives only until ShowModal returns.
    frmWeek week(ChildContext(), this);
    dialogs_.ShowModal(week);
}
