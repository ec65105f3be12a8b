#include "desktop/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "core/DirectionalText.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/LoggingWhileOpen.h"
#include "kit/MainWindowControls.h"
#include "kit/Resources.h"
#include "kit/SessionLogger.h"

#ifdef HOROLAN_HAVE_XCB_INPUT
#include "desktop/BlockedTrayPointer.h"
#endif

namespace {

QAction* NamedAction(const char* name, const QString& text, QObject* parent) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace

TrayIcon::TrayIcon(MainWindowControls& main, SessionLogger& logger, AppState& state, QObject* parent)
    : QObject(parent), main_(main), logger_(logger), state_(state) {
    InitResources();
    setObjectName(QStringLiteral("TrayIcon"));
    Menu = new QMenu;
    Menu->setObjectName(QStringLiteral("trayMenu"));
    trayLogIn = NamedAction("trayLogIn", tr("&Log In"), Menu);
    trayProject = NamedAction("trayProject", QString(), Menu);
    trayProject->setEnabled(false);  // names the project; choosing one is the window's work
    trayShow = NamedAction("trayShow", tr("&Show Horolan"), Menu);
    trayExit = NamedAction("trayExit", tr("E&xit"), Menu);
    Menu->addAction(trayLogIn);
    Menu->addAction(trayProject);
    Menu->addSeparator();
    Menu->addAction(trayShow);
    Menu->addSeparator();
    Menu->addAction(trayExit);
    Menu->setDefaultAction(trayShow);  // what a click on the icon does

    Icon = new QSystemTrayIcon(this);
    Icon->setObjectName(QStringLiteral("trayIcon"));
    Icon->setContextMenu(Menu);

    connect(trayLogIn, &QAction::triggered, this, &TrayIcon::LogInOrOut);
    connect(trayShow, &QAction::triggered, this, &TrayIcon::ShowHorolan);
    connect(trayExit, &QAction::triggered, this, &TrayIcon::Exit_Click);
    connect(Icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            ShowHorolan();
        }
    });
    connect(Menu, &QMenu::aboutToShow, this, &TrayIcon::Refresh);
    // The tool tip's wait, as Qt's own tool tips wait, before it shows over a blocked icon.
    tipDelay_ = new QTimer(this);
    tipDelay_->setSingleShot(true);
    tipDelay_->setInterval(700);
    connect(tipDelay_, &QTimer::timeout, this,
            [this] { QToolTip::showText(QCursor::pos(), Icon->toolTip()); });
#ifdef HOROLAN_HAVE_XCB_INPUT
    auto* blockedPointer = new BlockedTrayPointer(this);
    connect(blockedPointer, &BlockedTrayPointer::Pressed, this, &TrayIcon::BlockedPress);
    connect(blockedPointer, &BlockedTrayPointer::Entered, this, &TrayIcon::BlockedEnter);
    connect(blockedPointer, &BlockedTrayPointer::Left, this, &TrayIcon::BlockedLeave);
#endif
    // Every change the tray shows is the logger's, or changes the main window's caption.
    connect(&main_.Window(), &QWidget::windowTitleChanged, this, &TrayIcon::Refresh);
    connect(&logger_, &SessionLogger::LoggingChanged, this, &TrayIcon::Refresh);
    connect(&main_.ProjectChoice(), &QComboBox::currentTextChanged, this, &TrayIcon::Refresh);
    Refresh();
}

TrayIcon::~TrayIcon() {
    delete Menu;
}

QIcon TrayIcon::LoggingIcon() {
    return QIcon(QStringLiteral(":/icons/trayLogging.svg"));
}

QIcon TrayIcon::NotLoggingIcon() {
    return QIcon(QStringLiteral(":/icons/trayNotLogging.svg"));
}

void TrayIcon::Show() {
    Icon->show();
}

void TrayIcon::Refresh() {
    const bool logging = logger_.IsLogging();
    // A right-to-left title keeps its place among the tip's words.
    const QString project = IsolatedName(main_.ProjectChoice().currentText());
    Icon->setIcon(logging ? LoggingIcon() : NotLoggingIcon());
    if (!state_.DatabaseOpen) {
        Icon->setToolTip(QStringLiteral("Horolan: ") + AppState::NoCurrentDatabase);
        trayProject->setText(AppState::NoCurrentDatabase);
    } else {
        Icon->setToolTip(logging
                             ? tr("Horolan: logging %1 for %2").arg(project, main_.ElapsedTimeBox().text())
                             : tr("Horolan: %1 (not logging)").arg(project));
        // A database without projects says so in the list's own text ("No Projects in Database.").
        qint64 projects = 0;
        PassOver([&] { projects = state_.ProjectsRS ? state_.ProjectsRS->RecordCount() : 0; });
        trayProject->setText(projects == 0 ? project : tr("Project: %1").arg(project));
    }
    trayLogIn->setText(logging ? tr("&Log Out") : tr("&Log In"));
    // Not while a window that relies on the logging staying as it is waits for an answer (the edit,
    // report or import window, a question); Exit not while any window waits.
    trayLogIn->setEnabled(LoggingMayChangeNow() && logger_.HasDatabase());
    trayExit->setEnabled(WaitingWindow() == nullptr);
}

void TrayIcon::ShowHorolan() {
    if (QWidget* waiting = WaitingWindow()) {
        BringForward(*waiting);
        return;
    }
    BringForward(main_.Window());
}

void TrayIcon::LogInOrOut() {
    if (!LoggingMayChangeNow()) {
        ShowHorolan();
        return;
    }
    ToggleLogging();
    Refresh();
}

void TrayIcon::ToggleLogging() {
    // As the window's toggle: a log-out asked about first, and the same messages (over the window
    // waiting, if one is).
    main_.TellLogResult(logger_.Toggle());
}

void TrayIcon::BlockedPress(Qt::MouseButton button) {
    tipDelay_->stop();
    QToolTip::hideText();
    // As Qt's icon does: the menu on the right button, the main window (here the one waiting) on
    // the left.
    if (button == Qt::RightButton) {
        Menu->popup(QCursor::pos());
    } else if (button == Qt::LeftButton) {
        ShowHorolan();
    }
}

void TrayIcon::BlockedEnter() {
    if (!tipDelay_->isActive() && !QToolTip::isVisible() && !Menu->isVisible()) {
        tipDelay_->start();
    }
}

void TrayIcon::BlockedLeave() {
    tipDelay_->stop();
    QToolTip::hideText();
}

void TrayIcon::Exit_Click() {
    if (WaitingWindow()) {
        ShowHorolan();
        return;
    }
    main_.ExitCommand().trigger();
}
