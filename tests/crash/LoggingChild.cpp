// Logs a session as a user would and types its description key by key, telling its parent on
// standard output each time a write has been acknowledged, until it is killed.
//
//   horolan_logging_child <settings.ini> <seed> [<keys before closing>]
//
// Output lines: "SESSION <n>" once the session is logged on; "ACK <length>" after each keystroke
// whose description write has returned. Given a number of keys, it then closes the window as the
// close box does ("CLOSING", then "CLOSED" once the file is closed and compacted).

#include <QApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <cstdio>

#include "app/Termination.h"
#include "app/frmMain.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/SessionLogger.h"

namespace {

// Answers every question as a user who wants to keep working would.
class AnsweringDialogs final : public Dialogs {
  public:
    MsgResult MsgBox(const QString& text, const QString&, MsgIcon, MsgButtons buttons) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                  : MsgResult::OK;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> OpenFileName(const FileDialogSetup&) override { return {}; }
    std::optional<QString> SaveFileName(const FileDialogSetup&) override { return {}; }
    void ShowModal(QWidget&) override {}
    void ShowHelp(const QString&) override {}
};

void Say(const char* what, qint64 value) {
    std::printf("%s %lld\n", what, static_cast<long long>(value));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    const qint64 keysBeforeClosing = argc > 3 ? QByteArray(argv[3]).toLongLong() : -1;
    IniSettingsStore settings(QString::fromLocal8Bit(argv[1]));
    QRandomGenerator random(static_cast<quint32>(QByteArray(argv[2]).toUInt()));
    AppState state;
    SystemClock clock;
    AnsweringDialogs dialogs;
    SessionLogger logger(state, settings, clock);
    frmMain window(state, logger, settings, dialogs, clock);
    Say("STARTING", 0);
    window.Load();
    // SIGTERM and SIGINT close the window as the program's own watch does; "ENDED" then follows.
    TerminationWatch watch(window);

    auto* logIn = window.findChild<QToolButton*>(QStringLiteral("comLogIn"));
    auto* description = window.findChild<QPlainTextEdit*>(QStringLiteral("SessionDescription"));
    if (logIn == nullptr || description == nullptr) {
        return 3;
    }
    if (state.IsLogging) {
        logIn->click();  // finish the session the last run left logging
    }
    // A log-on within the second in which the last session began would go on with it or be refused;
    // each run logs a session of its own, so it waits that second out.
    DateTime lastBegan;
    try {
        lastBegan = SessionLog(*state.SessionsRS)
                        .Resume(settings.ReadInt32(QStringLiteral("Operation"), QStringLiteral("Session"), 0))
                        .On;
    } catch (const StoreError&) {
        // no last session to wait for
    }
    while (clock.Now() <= lastBegan) {
        QThread::msleep(10);
    }
    logIn->click();
    if (!state.IsLogging) {
        return 4;
    }
    Say("SESSION", settings.ReadInt32(QStringLiteral("Operation"), QStringLiteral("Session"), 0));

    static const QString text =
        QStringLiteral("Pruned the hedges, fixed the shed door; ordered 12 bags of compost. ");
    for (qint64 typed = 0;; ++typed) {
        if (typed == keysBeforeClosing) {
            Say("CLOSING", typed);
            window.close();
            Say("CLOSED", typed);
            return 0;
        }
        const QChar c = text[static_cast<qsizetype>(typed % text.size())];
        QTest::keyClick(description, c.toLatin1());
        Say("ACK", description->toPlainText().size());
        if (random.bounded(8) == 0) {
            QCoreApplication::processEvents();  // let timers and repaints run between keys now and then
            if (!state.CurrentDb) {
                Say("ENDED", typed);
                return 0;
            }
        }
    }
}
