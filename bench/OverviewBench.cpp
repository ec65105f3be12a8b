// horolan_overview_bench [FIVE_YEAR_DB TWENTY_FIVE_YEAR_DB] [--runs N]
//
// The week and month overview on large files: on the 25-year file (about 500,000 sessions) a week's
// overview opened and drawn, a month's, and a move to the period before, each with the window
// painted whole; the process's memory growth meanwhile. On the 5-year file (about 100,000) the
// overview of a week beside the tightest read of the same rows, one SQLite range query, and their
// ratio. Without files it generates both, as `horolan_generate OUT --dense FROM TO 77` does.
//
// Every figure is the median of several runs in wall time.

#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchStandIns.h"
#include "BenchStats.h"
#include "Fixtures.h"
#include "MemorySettingsStore.h"
#include "core/CalendarPeriod.h"
#include "core/Clock.h"
#include "db/PeriodOverview.h"
#include "kit/AppState.h"
#include "kit/WindowContext.h"
#include "overview/frmWeek.h"
#include "report/ReportPrinter.h"

namespace {

// A clock standing on the file's last working day, so that "this week" has its sessions.
class StillClock final : public Clock {
  public:
    // Now() returns the time given here on every call, so each window built from the same Open
    // opens on the same week however long the runs take.
    explicit StillClock(DateTime now) : now_(now) {}
    DateTime Now() const override { return now_; }

  private:
    DateTime now_;
};

// Finds the line that starts with the key, drops the key's characters and reads the first number
// after them. The kernel gives that number in kB, hence the ×1024. Example: "VmRSS:   51200 kB"
// yields 51200 × 1024 = 52,428,800 bytes. Returns 0 when /proc cannot be read or the key is
// absent, so memory growth then reads as 0.
qint64 Memory(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() *
                   1024;
        }
    }
    return 0;
}

// Times each run of the work separately and returns the median of the wall times. main clamps runs
// to at least 1, so the vector is never empty here.
template <typename Work>
double MedianOf(int runs, Work work) {
    std::vector<double> walls;
    for (int i = 0; i < runs; ++i) {
        const Stopwatch watch;
        work();
        walls.push_back(watch.Seconds());
    }
    return Median(walls);
}

// Builds a dense file from `from` to 30 June 2025 and returns the same path, so main can use it
// where a path given on the command line would go.
QString Generated(const QString& path, DateTime from) {
    FixtureSizes sizes;
    sizes.PerDay = 77;
    sizes.DenseFrom = from;
    sizes.DenseTo = DateTime::FromParts(2025, 6, 30);
    const Stopwatch watch;
    const FixtureSummary made = GenerateDatabase(path, sizes);
    std::printf("generated %lld sessions from %s to %s in %.1f s\n", static_cast<long long>(made.Sessions),
                qPrintable(made.FirstDateOn.ToIso()), qPrintable(made.LastDateOn.ToIso()), watch.Seconds());
    return path;
}

// The generated files end on Friday 27 June 2025.
const DateTime LastDay = DateTime::FromParts(2025, 6, 27, 17);

struct Open {
    AppState State;
    MemorySettingsStore Settings;
    CountingDialogs Dialogs;
    StillClock Time{LastDay};
    QuietMainWindow Main;
    ReportPrinter Printer{[] { return QStringList(); }};

    explicit Open(const QString& path) { State.OpenDatabaseAndTables(path); }
    ~Open() { State.CloseDatabase(); }
    WindowContext Context() { return WindowContext{State, Settings, Dialogs, Time, Main, Printer}; }
};

// The window shown and painted whole, as the screen would get it.
void Draw(frmWeek& window) {
    // grab() renders the whole widget into a pixmap even on the offscreen platform, so a full
    // paint is timed. The pixmap itself is thrown away.
    window.show();
    const QPixmap painted = window.grab();
    Q_UNUSED(painted);
}

// After each run the resident size is sampled into `peak`. Growth in MB is then divided by 20: for
// example, 12 MB of growth gives 0.6.
void MeasureWindow(const QString& path, int runs, std::vector<BenchRow>& rows, int& unexpected) {
    Open file(path);
    const qint64 before = Memory("VmRSS:");
    qint64 peak = before;
    const double week = MedianOf(runs, [&] {
        // A fresh window in every run, so construction and the first read of the week are part of
        // the time.
        frmWeek window(file.Context());
        Draw(window);
        peak = std::max(peak, Memory("VmRSS:"));
    });
    rows.push_back(
        {QStringLiteral("25-year file: a week's overview opened and drawn"), week, {}, 0.050, {}, false, {}});
    const double month = MedianOf(runs, [&] {
        frmWeek window(file.Context());
        window.ShowKind(CalendarPeriod::Kind::Month);
        Draw(window);
        peak = std::max(peak, Memory("VmRSS:"));
    });
    rows.push_back({QStringLiteral("25-year file: a month's overview opened and drawn"),
                    month,
                    {},
                    0.100,
                    {},
                    false,
                    QStringLiteral("includes the week it opens on")});
    {
        // This window is kept across runs, so each run moves one more week back. With 7 runs, the
        // last move lands seven weeks before the week of LastDay.
        frmWeek window(file.Context());
        Draw(window);
        const double move = MedianOf(runs, [&] {
            window.MovePeriod(-1);
            const QPixmap painted = window.grab();
            Q_UNUSED(painted);
            peak = std::max(peak, Memory("VmRSS:"));
        });
        rows.push_back(
            {QStringLiteral("25-year file: moving a week back, drawn"), move, {}, 0.050, {}, false, {}});
    }
    const double growth = static_cast<double>(peak - before) / (1024.0 * 1024.0);
    rows.push_back({QStringLiteral("25-year file: memory growth / 20 MB"),
                    growth / 20.0,
                    {},
                    1.0,
                    {},
                    true,
                    QStringLiteral("%1 MB resident").arg(growth, 0, 'f', 1)});
    // Passed up to main so that boxes shown during these windows count against the final
    // judgement.
    unexpected += file.Dialogs.Unexpected;
}

void MeasureAgainstSqlite(const QString& path, int runs, std::vector<BenchRow>& rows) {
    // With Monday as the first day, the week holding Friday 27 June 2025 runs from Monday 23 to
    // Sunday 29 June.
    const CalendarPeriod week = CalendarPeriod::Holding(CalendarPeriod::Kind::Week, LastDay, Qt::Monday);
    double overview = 0;
    qint64 projects = 0;
    {
        Open file(path);
        overview = MedianOf(runs, [&] {
            // The overview is built anew in each run. The project count is taken on LastDay so the
            // result is used.
            const PeriodOverview read(*file.State.CurrentDb, week.FirstDay, week.Days, std::nullopt);
            projects = static_cast<qint64>(read.At(LastDay).Projects.size());
        });
    }
    // The Open above has gone out of scope by here, so the application's connection is closed
    // before this read-only one opens.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    qint64 rowsRead = 0;
    const QByteArray from = week.FirstDay.ToIso().toUtf8();
    // One second before the period's end, so the inclusive `<=` bound keeps the query inside the
    // week. ISO text sorts in time order, so the text comparison works as a time comparison.
    const QByteArray to = (week.End() + -1).ToIso().toUtf8();
    const double query = MedianOf(runs, [&] {
        sqlite3_stmt* st = nullptr;
        // Preparing inside each run counts statement preparation in the query's time, as the
        // overview pays for its own queries.
        sqlite3_prepare_v2(
            db, "SELECT SessProj, DateOn, DateOff FROM Sessions WHERE DateOn >= ?1 AND DateOn <= ?2", -1, &st,
            nullptr);
        sqlite3_bind_text(st, 1, from.constData(), static_cast<int>(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, to.constData(), static_cast<int>(to.size()), SQLITE_STATIC);
        rowsRead = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Reading a column makes SQLite decode each row. Counting the nonzero project numbers
            // gives the loop a result.
            rowsRead += sqlite3_column_int64(st, 0) != 0 ? 1 : 0;
        }
        sqlite3_finalize(st);
    });
    sqlite3_close(db);
    rows.push_back({QStringLiteral("5-year file: a week's overview read and counted"),
                    overview,
                    {},
                    {},
                    {},
                    false,
                    QStringLiteral("%1 projects with time").arg(projects)});
    rows.push_back({QStringLiteral("5-year file: one SQLite range query of the week's rows"),
                    query,
                    {},
                    {},
                    {},
                    false,
                    QStringLiteral("%1 rows").arg(rowsRead)});
    rows.push_back(
        {QStringLiteral("5-year file: overview / range query"),
         overview / std::max(query, 1e-9),
         {},
         {},
         {},
         true,
         QStringLiteral(
             "the overview also reads every project's name and client, the descriptions, and the 31 days "
             "before for sessions running into the week")});
}

}  // namespace

int main(int argc, char* argv[]) {
    // Without a platform chosen, the offscreen one lets the windows be created and painted with no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    // Drops the program name so the first database path, if given, is args[0].
    args.removeFirst();
    const int runs = std::max(1, IntOption(args, QStringLiteral("--runs"), 7));
    // Removes --runs and its value so the positional check below sees only file paths. The min()
    // covers a --runs given last with no value.
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0) {
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    }
    QTemporaryDir dir;
    std::vector<BenchRow> rows;
    int unexpected = 0;
    try {
        // Only two or more remaining arguments are taken as files. Otherwise both files are
        // generated, the five-year one from 2020-07-01 and the 25-year one from 2000-07-01.
        const QString five = args.size() >= 2 ? args[0]
                                              : Generated(dir.filePath(QStringLiteral("dense5.mdb")),
                                                          DateTime::FromParts(2020, 7, 1));
        const QString twentyFive = args.size() >= 2 ? args[1]
                                                    : Generated(dir.filePath(QStringLiteral("dense25.mdb")),
                                                                DateTime::FromParts(2000, 7, 1));
        MeasureWindow(twentyFive, runs, rows, unexpected);
        MeasureAgainstSqlite(five, runs, rows);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 2;
    }
    return PrintTableAndJudge(rows, unexpected);
}
