#include "ProgramEntry.h"

#include <QApplication>

#include "app/CommandChannel.h"
#include "app/CommandServer.h"
#include "app/CommandTexts.h"
#include "app/RunningCommands.h"
#include "app/Termination.h"
#include "app/frmMain.h"
#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "desktop/AwayMonitor.h"
#include "desktop/DesktopIdleTime.h"
#include "desktop/GlobalShortcut.h"
#include "desktop/ReminderLogging.h"
#include "desktop/Reminders.h"
#include "desktop/ShortcutPortal.h"
#include "desktop/TrayIcon.h"
#include "desktop/TrayNotifier.h"
#ifdef HOROLAN_HAVE_DBUS
#include "desktop/DBusNotifier.h"
#endif
#include "help/frmSplash.h"
#include "kit/SessionLogger.h"

namespace {

// What the command line's channel answers while the window loads, before its logging is handed to it.
class NotYetCommands final : public LoggingCommands {
  public:
    CommandReply LogIn(const QString&) override { return NotYet(); }
    CommandReply LogOut() override { return NotYet(); }
    CommandReply Toggle() override { return NotYet(); }
    CommandReply Status() override { return NotYet(); }
    CommandReply Export(QDate, QDate, const QStringList&, const QString&) override { return NotYet(); }

  private:
    static CommandReply NotYet() {
        return CommandTexts::Failure(
            ExitCode::Running,
            QCoreApplication::translate("ProgramEntry",
                                        "Horolan is starting and its window is not ready yet: try "
                                        "again in a moment."));
    }
};

}  // namespace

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
    // Listening only now that this is the one instance: the socket file beside the lock is its own.
    notYet_ = std::make_unique<NotYetCommands>();
    commandServer_ = std::make_unique<CommandServer>(*notYet_);
    if (!commandServer_->Listen(CommandChannel::SocketPathBeside(instance_.LockPath()))) {
        commandServer_.reset();  // the command line says it cannot reach the program
    }
    settings_ = openSettings_();
    logger_ = std::make_unique<SessionLogger>(state_, *settings_, clock_);
    main_ = std::make_unique<frmMain>(state_, *logger_, *settings_, dialogs_, clock_);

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
    away_ = std::make_unique<AwayMonitor>(*main_, *logger_, *settings_, dialogs_, clock_, idleTime_.get());
    away_->Start();
    tray_ = std::make_unique<TrayIcon>(*main_, *logger_, state_);
    tray_->Show();

    // The reminders, as the desktop's notifications where it has the service, else the tray's message.
    // They log through the session logger, as the tray does.
    trayNotes_ = std::make_unique<TrayNotifier>(*tray_->Icon);
    ReminderNotifier* notes = trayNotes_.get();
#ifdef HOROLAN_HAVE_DBUS
    busNotes_ = std::make_unique<DBusNotifier>(QDBusConnection::sessionBus(), trayNotes_.get());
    notes = busNotes_.get();
#endif
    reminders_ = std::make_unique<Reminders>(ReminderLogging::Through(*logger_, state_, *main_), *notes,
                                             *settings_, clock_, idleTime_.get());
    reminders_->Start();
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

    // From now on the command line logs through the same logger as the window.
    running_ = std::make_unique<RunningCommands>(*logger_, state_, *main_, clock_);
    if (commandServer_) {
        commandServer_->SetCommands(*running_);
    }
    return true;
}
