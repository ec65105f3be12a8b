#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTest>
#include <atomic>
#include <thread>

#include <unistd.h>

#include "ChildProcess.h"
#include "FakeClock.h"
#include "MemorySettingsStore.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/CommandChannel.h"
#include "app/CommandServer.h"
#include "app/ProgramEntry.h"
#include "app/frmMain.h"
#include "core/SettingsStore.h"
#include "help/frmSplash.h"
#include "kit/SettingNames.h"

namespace {

// Settings the entry routine opens, and whether it did.
struct SettingsSource {
    bool Opened = false;
    MemorySettingsStore* Store = nullptr;
    ProgramEntry::SettingsOpener Opener() {
        return [this] {
            Opened = true;
            auto store = std::make_unique<MemorySettingsStore>();
            Store = store.get();
            return std::unique_ptr<SettingsStore>(std::move(store));
        };
    }
};

// The command line's request, sent from a thread of its own while the program's event loop runs.
CommandReply SendWhileRunning(const QString& lockPath) {
    std::atomic<bool> done = false;
    CommandReply reply;
    std::thread client([&] {
        reply = CommandChannel::Send(CommandChannel::SocketPathBeside(lockPath), CommandRequest{}, 5000);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    client.join();
    return reply;
}

class StatusCommands final : public LoggingCommands {
  public:
    CommandReply LogIn(const QString&) override { return {}; }
    CommandReply LogOut() override { return {}; }
    CommandReply Toggle() override { return {}; }
    CommandReply Status() override { return {ExitCode::Done, QStringLiteral("logging: no\n"), QString()}; }
    CommandReply Export(QDate, QDate, const QStringList&, const QString&) override { return {}; }
};

}  // namespace

TEST(Entry, ASecondInstanceIsRefusedAndTouchesNothing) {
    TempFolder folder;
    const QString lockPath = folder.File(QStringLiteral("horolan.lock"));
    QLockFile running(lockPath);
    ASSERT_TRUE(running.tryLock(0));

    ScriptedDialogs dialogs;
    FakeClock clock;
    SettingsSource settings;
    dialogs.ExpectMsgBox(
        QStringLiteral("An instance of Horolan is currently Loaded. Only one instance can operate "
                       "at any one time in this version."),
        QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
    ProgramEntry second(lockPath, dialogs, clock, settings.Opener());
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(settings.Opened);
    EXPECT_EQ(second.MainWindow(), nullptr);
    EXPECT_EQ(second.Splash(), nullptr);
    EXPECT_EQ(second.Commands(), nullptr);  // the socket beside the lock is the running one's
}

TEST(Entry, ALockLeftByACrashedInstanceIsTakenOverAndTheMainWindowFollowsTheSplash) {
    TempFolder folder;
    const QString lockPath = folder.File(QStringLiteral("horolan.lock"));
    // An instance that dies holding the lock.
    ASSERT_EQ(RunInChild([&] {
                  auto* lock = new QLockFile(lockPath);  // never released, as in a crash
                  return lock->tryLock(0) ? 0 : 1;
              }),
              0);
    ASSERT_TRUE(QFileInfo::exists(lockPath));

    ScriptedDialogs dialogs;
    FakeClock clock;
    SettingsSource settings;
    ProgramEntry program(lockPath, dialogs, clock, settings.Opener());
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(settings.Opened);
    ASSERT_NE(program.Splash(), nullptr);
    ASSERT_NE(program.MainWindow(), nullptr);
    EXPECT_TRUE(program.Splash()->isVisible());
    EXPECT_TRUE(program.MainWindow()->isHidden());
    EXPECT_EQ(program.MainWindow()->windowTitle(), QStringLiteral("Horolan: No Current Project"));
    EXPECT_EQ(settings.Store->Read(SettingNames::StartUp, SettingNames::CurrentDatabase, {}),
              QStringLiteral("No current database"));

    // A second later the splash closes and the main window shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.MainWindow()->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.Splash() == nullptr; }, 2000));

    // It now holds the lock itself.
    ScriptedDialogs others;
    SettingsSource otherSettings;
    others.ExpectMsgBox(
        QStringLiteral("An instance of Horolan is currently Loaded. Only one instance can operate "
                       "at any one time in this version."),
        QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
    ProgramEntry another(lockPath, others, clock, otherSettings.Opener());
    EXPECT_FALSE(another.Start());
    program.MainWindow()->close();
}

// Once started, the program answers the command line's commands on the socket beside its lock
// through its own logging: here, with no database open, it says so; and the channel answers through
// whatever logging commands it is given.
TEST(Entry, TheRunningProgramTakesCommandsOnTheSocketBesideItsLock) {
    TempFolder folder;
    const QString lockPath = folder.File(QStringLiteral("horolan.lock"));
    ScriptedDialogs dialogs;
    FakeClock clock;
    SettingsSource settings;
    ProgramEntry program(lockPath, dialogs, clock, settings.Opener());
    ASSERT_TRUE(program.Start());
    ASSERT_NE(program.Commands(), nullptr);
    EXPECT_TRUE(program.Commands()->IsListening());

    const CommandReply noDatabase = SendWhileRunning(lockPath);
    EXPECT_EQ(noDatabase.Code, ExitCode::Refused);
    EXPECT_EQ(noDatabase.Err, QStringLiteral("horolan: Horolan has no database open.\n"));

    StatusCommands logging;
    program.Commands()->SetCommands(logging);
    const CommandReply status = SendWhileRunning(lockPath);
    EXPECT_EQ(status.Code, ExitCode::Done);
    EXPECT_EQ(status.Out, QStringLiteral("logging: no\n"));
    program.MainWindow()->close();
}

// The lock lies in the runtime folder the session names; without one (a command run from cron or
// over ssh) in the one the system keeps for the user, else in the temporary folder, and a command
// prints nothing of it on standard error.
TEST(Entry, TheLockLiesInTheUsersRuntimeFolderAndNothingIsSaidOfIt) {
    TempFolder folder;
    const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.Path()));
    EXPECT_EQ(DefaultInstanceLockPath(), QDir(folder.Path()).filePath(QStringLiteral("horolan.lock")));

    static QStringList said;
    said.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    qunsetenv("XDG_RUNTIME_DIR");
    const QString path = DefaultInstanceLockPath();
    qInstallMessageHandler(before);
    qputenv("XDG_RUNTIME_DIR", kept);
    const QString system = QStringLiteral("/run/user/%1/horolan.lock").arg(getuid());
    EXPECT_TRUE(path == system || (QFileInfo(path).absolutePath() == QDir::tempPath() &&
                                   QFileInfo(path).fileName().startsWith(QStringLiteral("horolan-"))))
        << path.toStdString();
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
}
