#include "ProgramEntry.h"

#include <QApplication>

#include "app/Termination.h"
#include "app/frmMain.h"
#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "desktop/AwayMonitor.h"
#include "desktop/DesktopIdleTime.h"
#include "desktop/GlobalShortcut.h"
#include "desktop/ShortcutPortal.h"
#include "desktop/TrayIcon.h"
#include "help/frmSplash.h"

#ifdef HOROLAN_HAVE_DBUS
#include "desktop/PortalShortcuts.h"
#endif

ProgramEntry::ProgramEntry(const QString& lockPath, Dialogs& dialogs, Clock& clock,
                           SettingsOpener openSettings)
    : instance_(lockPath), dialogs_(dialogs), clock_(clock), openSettings_(std::move(openSettings)) {}

ProgramEntry::~ProgramEntry() {
    if (splash_) {
        delete splash_.data();
    }
}

frmSplash* ProgramEntry::Splash() const {
    return splash_.data();
}

bool ProgramEntry::Start() {
    if (!instance_.TryAcquire()) {
        dialogs_.MsgBox(
            QStringLiteral("An instance of Horolan is currently Loaded. Only one instance can operate "
                           "at any one time in this version."),
            QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    settings_ = openSettings_();
    main_ = std::make_unique<frmMain>(state_, *settings_, dialogs_, clock_);

    state_.SplashMode = false;
    splash_ = new frmSplash(state_, dialogs_, main_.get());
    splash_->setAttribute(Qt::WA_DeleteOnClose);
    splash_->show();
    // Drawn before the start-up holds the event loop up while it opens the database.
    QApplication::processEvents();

    main_->SetSplash(splash_);
    main_->Load();
    termination_ = std::make_unique<TerminationWatch>(*main_);

    // Around the main window, where the desktop offers them: time away noticed, the tray icon, the
    // keyboard shortcut.
    idleTime_ = DesktopIdleTimeSource();
    away_ = std::make_unique<AwayMonitor>(*main_, state_, *settings_, dialogs_, clock_, idleTime_.get());
    away_->Start();
    tray_ = std::make_unique<TrayIcon>(*main_, state_);
    tray_->Show();
    std::unique_ptr<ShortcutPortal> portal;
#ifdef HOROLAN_HAVE_DBUS
    // Drawn on no screen (offscreen, as the tests run), the program has no user at the desktop's
    // keyboard to ask for keys.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        portal =
            std::make_unique<PortalShortcuts>(QDBusConnection::sessionBus(), QStringLiteral(HOROLAN_APP_ID));
    }
#endif
    shortcut_ =
        std::make_unique<GlobalShortcut>(std::move(portal), [tray = tray_.get()] { tray->LogInOrOut(); });
    shortcut_->Start();
    return true;
}
