// Times the edit window and the session editor on a large generated database (100,000 sessions;
// its largest project has about 10,000): opening, navigator moves, list refills, choosing and
// deleting in a long session list, the session editor's opening, steps and Accept, and deleting a
// project with all its sessions.
//
//   horolan_edit_bench [--runs N] [--dir FOLDER]

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <deque>
#include <functional>

#include "BenchStandIns.h"
#include "BenchStats.h"
#include "Fixtures.h"
#include "MemorySettingsStore.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "db/DatabaseFiles.h"
#include "db/Dynaset.h"
#include "edit/SpinButton.h"
#include "edit/editForm.h"
#include "edit/frmEditSessionData.h"
#include "kit/AppState.h"
#include "kit/MainWindowRoutines.h"
#include "kit/WindowContext.h"
#include "report/ReportPrinter.h"

namespace {

// Answers questions from a queue (Yes when it is empty); any other message means a wrong figure.
class BenchDialogs final : public CountingDialogs {
  public:
    std::deque<MsgResult> Answers;
    MsgResult MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override {
        // Only Yes/No questions come from the queue. Any other message goes to CountingDialogs,
        // where it is counted as unexpected and printed.
        if (buttons != MsgButtons::YesNo) {
            return CountingDialogs::MsgBox(text, title, icon, buttons);
        }
        if (Answers.empty()) {
            return MsgResult::Yes;
        }
        // Answers are taken front first, so the order they are queued in is the order of the
        // questions.
        const MsgResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// One database made current as the main window leaves it.
struct Session {
    AppState State;
    // The database opens in the constructor and closes in the destructor. Each fresh Session in
    // the deletion loop therefore closes its copy at the end of its iteration.
    explicit Session(const QString& path) { State.OpenDatabaseAndTables(path); }
    ~Session() { State.CloseDatabase(); }
};

// Times each call on its own and returns one duration per call. row then takes the median and,
// when asked, the 99th percentile.
std::vector<double> Repeat(int times, const std::function<void()>& work) {
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i) {
        Stopwatch watch;
        work();
        seconds.push_back(watch.Seconds());
    }
    return seconds;
}

void Pick(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    // Qt emits activated only on user interaction, so it is emitted by hand after setCurrentIndex
    // to make the form react as it would to a user's choice.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // The offscreen platform lets the bench run without a display unless the caller has
        // already chosen a platform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = IntOption(args, QStringLiteral("--runs"), 7);
    const qsizetype dirAt = args.indexOf(QStringLiteral("--dir"));
    // "--dir FOLDER" sets the parent of the temporary folder; without it, the system's temp folder
    // is used.
    QTemporaryDir dir(dirAt >= 0 && dirAt + 1 < args.size()
                          ? args[dirAt + 1] + QStringLiteral("/horolan-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/horolan-XXXXXX"));
    const QString master = dir.filePath(QStringLiteral("master.mdb"));
    const FixtureSummary summary = GenerateDatabase(master, FixtureSizes{});
    std::printf("generated %lld sessions over %lld projects and %lld clients\n\n",
                static_cast<long long>(summary.Sessions), static_cast<long long>(summary.Projects),
                static_cast<long long>(summary.Clients));
    const auto workingCopy = [&](const QString& name) {
        const QString path = dir.filePath(name);
        // The copy target is removed first because QFile::copy will not overwrite. Copy failures
        // are not checked, and the path is returned regardless.
        QFile::remove(path);
        QFile::copy(master, path);
        return path;
    };

    MemorySettingsStore settings;
    BenchDialogs dialogs;
    SystemClock clock;
    QuietMainWindow mainWindow;
    ReportPrinter printer{[] { return QStringList(); }};
    std::vector<BenchRow> rows;
    // The limit applies to the median only. The p99, when requested, is shown with no limit of its
    // own, and the note records how many timings lie behind the figures.
    const auto row = [&](const char* what, const std::vector<double>& seconds, double limit,
                         bool p99 = false) {
        rows.push_back({QString::fromUtf8(what), Median(seconds),
                        p99 ? std::optional<double>(Percentile(seconds, 99)) : std::nullopt, limit,
                        std::nullopt, false, QStringLiteral("%1 runs").arg(seconds.size())});
    };

    Session session(workingCopy(QStringLiteral("work.mdb")));
    AppState& state = session.State;
    WindowContext context{state, settings, dialogs, clock, mainWindow, printer};
    // The largest project and its title.
    QString largest;
    {
        // Counts sessions per SessProj, joins the project's title, and keeps the group with the
        // highest count.
        Statement st = state.CurrentDb->SharedConnection()->Prepare(QStringLiteral(
            "SELECT p.ProjTitle, count(*) FROM Sessions s JOIN Projects p ON p.ProjectNo = s.SessProj "
            "GROUP BY s.SessProj ORDER BY 2 DESC LIMIT 1"));
        st.Step();
        largest = st.Text(0);
        std::printf("largest project: %s, %lld sessions\n\n", qPrintable(largest),
                    static_cast<long long>(st.Long(1)));
    }

    row("edit window: open (load + first activation)",
        Repeat(runs,
               [&] {
                   editForm form(context);
                   form.show();
               }),
        0.100);

    editForm form(context);
    form.show();
    // Each click moves the navigator one record on and is timed on its own; the project navigator
    // gets 199 moves.
    row("client navigator: one move", Repeat(200, [&] { form.DataClient->NextButton->click(); }), 0.002,
        true);
    form.TabStrip1->setCurrentIndex(1);
    row("project navigator: one move (with its client box)",
        Repeat(199, [&] { form.DataProject->NextButton->click(); }), 0.002, true);
    row("refill ClientDb1 list", Repeat(runs * 5, [&] { form.UpdateClientDB1List(); }), 0.010);
    row("refill session project list", Repeat(runs * 5, [&] { form.UpdateSessionProjectList(); }), 0.010);

    form.TabStrip1->setCurrentIndex(2);
    // Takes the first listed project that is not the largest, so that each timed pick changes from
    // another project to the largest.
    const QString other = form.SessionProjectList->itemText(0) == largest
                              ? form.SessionProjectList->itemText(1)
                              : form.SessionProjectList->itemText(0);
    std::vector<double> choosing;
    for (int i = 0; i < runs; ++i) {
        // The untimed pick of `other` comes first, so every timed pick truly switches the list to
        // the largest project.
        Pick(form.SessionProjectList, other);
        Stopwatch watch;
        Pick(form.SessionProjectList, largest);
        choosing.push_back(watch.Seconds());
    }
    row("choose the 10,000-session project", choosing, 0.030);
    row("session navigator: one move", Repeat(1000, [&] { form.DataSession->NextButton->click(); }), 0.002,
        true);
    // Each click deletes the current session. The question it asks finds the queue empty and gets
    // Yes.
    row("delete a session in the 10,000-session list", Repeat(runs * 3, [&] { form.sscomDelete->click(); }),
        0.050);

    row("session editor: open",
        Repeat(runs,
               [&] {
                   frmEditSessionData editor(context, form);
                   editor.show();
               }),
        0.050);
    {
        frmEditSessionData editor(context, form);
        editor.show();
        // The unit is set to Second before the timed steps, so every click of UpButton steps in
        // seconds.
        editor.LogOffUnit->setCurrentText(QStringLiteral("Second"));
        row("session editor: one spin step with its repaint",
            Repeat(200, [&] { editor.LogOffAdjust->UpButton->click(); }), 0.005, true);
    }
    std::vector<double> accepts;
    for (int i = 0; i < runs; ++i) {
        frmEditSessionData editor(context, form);
        editor.show();
        // One untimed step gives each Accept a change to save; only the Accept click is timed.
        editor.LogOffAdjust->UpButton->click();
        Stopwatch watch;
        editor.Accept->click();
        accepts.push_back(watch.Seconds());
    }
    row("session editor: Accept with the list's refresh", accepts, 0.050);

    // Deleting the largest project, sessions and all or passed to the placeholder, on fresh copies.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        std::vector<double> deletions;
        // Each timing uses a fresh copy because a deletion changes the file, and there are at most
        // 5 timings per case.
        for (int i = 0; i < std::min(runs, 5); ++i) {
            Session fresh(workingCopy(QStringLiteral("delete.mdb")));
            WindowContext freshContext{fresh.State, settings, dialogs, clock, mainWindow, printer};
            editForm target(freshContext);
            target.show();
            target.TabStrip1->setCurrentIndex(1);
            // Steps the project navigator until the largest project is current.
            while (target.ProjectEditText->text() != largest) {
                target.DataProject->NextButton->click();
            }
            dialogs.Answers = {MsgResult::Yes, answer};
            Stopwatch watch;
            target.DeleteCurrentRecord[1]->click();
            // The repaint is inside the timing, so redrawing the form after the deletion counts
            // too.
            target.repaint();
            deletions.push_back(watch.Seconds());
        }
        row(answer == MsgResult::Yes ? "delete the 10,000-session project: sessions deleted"
                                     : "delete the 10,000-session project: sessions passed on",
            deletions, 0.250);
    }

    return PrintTableAndJudge(rows, dialogs.Unexpected);
}
