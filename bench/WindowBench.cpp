// Times the main window on a large generated database: its start-up (without the splash's second),
// a keystroke in the session description from the key to the committed write, and how long the
// event loop is held at a time while a user types 20 characters a second.
//
//   horolan_window_bench [--runs N] [--keys N] [--typing-seconds S] [--dir FOLDER]

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include "BenchStandIns.h"
#include "BenchStats.h"
#include "Fixtures.h"
#include "MemorySettingsStore.h"
#include "app/frmMain.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "kit/AppState.h"
#include "kit/SessionLogger.h"

namespace {}  // namespace

namespace {

struct HeartbeatHolds {
    double Longest = 0;  // seconds
    int OverFrame = 0;   // holds longer than 16 ms
};

// Runs the event loop for `seconds` with a 1 ms heartbeat and, when given, `work` every 50 ms;
// reports how long the loop was held between beats.
HeartbeatHolds MeasureHolds(QCoreApplication& app, int seconds, const std::function<void()>& work) {
    HeartbeatHolds holds;
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const double gap = sinceBeat.nsecsElapsed() / 1e9;
        holds.Longest = std::max(holds.Longest, gap);
        holds.OverFrame += gap > 0.016 ? 1 : 0;
        sinceBeat.restart();
    });
    QTimer worker;
    worker.setTimerType(Qt::PreciseTimer);
    worker.setInterval(50);
    if (work) {
        QObject::connect(&worker, &QTimer::timeout, work);
    }
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    sinceBeat.start();
    heartbeat.start();
    worker.start();
    app.exec();
    return holds;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = IntOption(args, QStringLiteral("--runs"), 7);
    const int keys = IntOption(args, QStringLiteral("--keys"), 2000);
    const int typingSeconds = IntOption(args, QStringLiteral("--typing-seconds"), 60);
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    QTemporaryDir dir(dirAt >= 0 && dirAt + 1 < args.size()
                          ? args[dirAt + 1] + QStringLiteral("/horolan-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/horolan-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("work.mdb"));
    const FixtureSummary summary = GenerateDatabase(path, FixtureSizes{});
    std::printf("generated %lld sessions over %lld projects and %lld clients in %s\n\n",
                static_cast<long long>(summary.Sessions), static_cast<long long>(summary.Projects),
                static_cast<long long>(summary.Clients), qPrintable(dir.path()));

    MemorySettingsStore settings;
    settings.Write(QStringLiteral("Start Up"), QStringLiteral("Current Database"), path);
    CountingDialogs dialogs;
    SystemClock clock;
    std::vector<BenchRow> rows;

    // Start-up: construct the window and run its start-up (Load); closed without compaction.
    std::vector<double> startUps;
    for (int run = 0; run < runs; ++run) {
        AppState state;
        Stopwatch watch;
        SessionLogger logger(state, settings, clock);
        frmMain window(state, logger, settings, dialogs, clock);
        window.Load();
        startUps.push_back(watch.Seconds());
        if (!state.DatabaseOpen) {
            std::fprintf(stderr, "WRONG: the database did not open\n");
            return 1;
        }
        state.CloseDatabase();
    }
    rows.push_back({QStringLiteral("main window start-up (construct + load)"), Median(startUps), std::nullopt,
                    0.100, std::nullopt, false, QStringLiteral("%1 runs").arg(runs)});

    AppState state;
    SessionLogger logger(state, settings, clock);
    frmMain window(state, logger, settings, dialogs, clock);
    window.Load();
    auto* logIn = window.findChild<QToolButton*>(QStringLiteral("comLogIn"));
    auto* description = window.findChild<QPlainTextEdit*>(QStringLiteral("SessionDescription"));
    logIn->click();
    if (!state.IsLogging) {
        std::fprintf(stderr, "WRONG: log-on failed\n");
        return 1;
    }

    // One keystroke: the key event, the change handler and the committed write of the description.
    std::vector<double> strokes;
    strokes.reserve(static_cast<std::size_t>(keys));
    for (int i = 0; i < keys; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        Stopwatch watch;
        QTest::keyClick(description, c);
        strokes.push_back(watch.Seconds());
    }
    rows.push_back({QStringLiteral("keystroke: key to committed write"), Median(strokes),
                    Percentile(strokes, 99), 0.001, 0.005, false, QStringLiteral("%1 keys").arg(keys)});

    // Typing at 20 characters a second while a 1 ms heartbeat measures how long the loop is held,
    // beside the same heartbeat over an idle loop of the same length in the same run: the machine's
    // own gaps (scheduling, other load) show in both, the program's only in the first.
    description->clear();
    const HeartbeatHolds idle = MeasureHolds(app, typingSeconds, nullptr);
    int typed = 0;
    double longestKey = 0;
    const HeartbeatHolds typing = MeasureHolds(app, typingSeconds, [&] {
        Stopwatch key;
        QTest::keyClick(description, static_cast<char>('a' + typed % 26));
        if (++typed % 60 == 0) {
            QTest::keyClick(description, Qt::Key_Space);
        }
        longestKey = std::max(longestKey, key.Seconds());
    });
    rows.push_back({QStringLiteral("idle loop: longest hold (the machine's own)"), idle.Longest, std::nullopt,
                    std::nullopt, std::nullopt, false,
                    QStringLiteral("%1 s, %2 holds over 16 ms").arg(typingSeconds).arg(idle.OverFrame)});
    rows.push_back({QStringLiteral("typing 20/s: longest event-loop hold"), typing.Longest, std::nullopt,
                    std::nullopt, std::nullopt, false,
                    QStringLiteral("%1 keys in %2 s, %3 holds over 16 ms")
                        .arg(typed)
                        .arg(typingSeconds)
                        .arg(typing.OverFrame)});
    // What typing adds to the loop's longest hold, against one frame.
    rows.push_back({QStringLiteral("typing 20/s: hold beyond the idle loop's"),
                    std::max(0.0, typing.Longest - idle.Longest), std::nullopt, 0.016, std::nullopt, false,
                    QString()});
    rows.push_back({QStringLiteral("typing 20/s: longest keystroke"), longestKey, std::nullopt, 0.016,
                    std::nullopt, false, QString()});

    logIn->click();
    state.CloseDatabase();
    return PrintTableAndJudge(rows, dialogs.Unexpected);
}
