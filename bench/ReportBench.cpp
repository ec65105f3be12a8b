// horolan_report_bench [DATABASE [FROM TO]] [--larger DATABASE] [--runs N] [--window]
//
// The report and the export on a large database. A year of sessions is exported (its lines made)
// beside the tightest read of the same rows (one range query) and beside one sqlite3 process reading
// them with their projects and clients, start-up included; then an old year, the export of every
// session, and the page composition on the recording surface, into the preview's display list and
// printed to PDF. With --larger the same year is also exported from a larger file (the scale
// measure, the two figures and their ratio), and every session of the larger file is exported.
//
// Without a database it generates two dense ones, a team's five years (2020-07-01 to 2025-06-30,
// about 100,000 sessions) and its 25 years (2000-07-01 to 2025-06-30, about 500,000), as
// `horolan_generate OUT --dense FROM TO 77` does. FROM and TO (YYYY-MM-DD) choose the period of the
// composition measures (default: the last year of sessions). With --window it measures the preview
// window instead, on that period: the time to its first painted page, a zoom change, single
// repaints while scrolling from the first page to the last, and the process's memory.
//
// Every figure is the median of several runs in wall time; the notes give the CPU time too, which
// says more when the machine is shared.

#include <sqlite3.h>
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "BenchStandIns.h"
#include "BenchStats.h"
#include "Fixtures.h"
#include "MemorySettingsStore.h"
#include "RecordingSurface.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "kit/MainWindowRoutines.h"
#include "kit/WindowContext.h"
#include "report/PictureSurface.h"
#include "report/PreviewPicture.h"
#include "report/PrinterSurface.h"
#include "report/ReportChoices.h"
#include "report/ReportComposer.h"
#include "report/ReportExport.h"
#include "report/ReportPrinter.h"
#include "report/frmPreview.h"
#include "report/frmReport.h"

namespace {

// Resident and peak memory of this process, in bytes.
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

double Mb(qint64 bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Seconds of CPU used by this process, and by its children that have ended.
double OwnCpu() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ChildrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The medians of a piece of work's wall time and CPU time (its own, or its child processes').
struct Timed {
    double Wall = 0;
    double Cpu = 0;
};

template <typename Work>
Timed MedianOf(int runs, Work work, bool inChildren = false) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        const double cpu = inChildren ? ChildrenCpu() : OwnCpu();
        const Stopwatch watch;
        work();
        walls.push_back(watch.Seconds());
        cpus.push_back((inChildren ? ChildrenCpu() : OwnCpu()) - cpu);
    }
    return {Median(walls), Median(cpus)};
}

QString Cpu(const Timed& timed) {
    return QStringLiteral("CPU %1").arg(FormatDuration(timed.Cpu));
}

DateTime YearBefore(DateTime day) {
    return DateTime::FromParts(day.Year() - 1, day.Month(), day.Day()) + DateTime::SecondsPerDay;
}

QByteArray Midnight(DateTime day) {
    return day.DatePart().ToIso().toUtf8();
}

// The tightest read of a period's rows: one walk of the byDate index, every column touched.
qint64 RangeQuery(sqlite3* db, DateTime from, DateTime to) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT SessProj, DateOn, DateOff, Memo FROM Sessions WHERE DateOn >= ?1 AND "
                       "DateOn < ?2 ORDER BY DateOn",
                       -1, &stmt, nullptr);
    const QByteArray start = Midnight(from);
    const QByteArray end = Midnight(to + DateTime::SecondsPerDay);
    sqlite3_bind_text(stmt, 1, start.constData(), static_cast<int>(start.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, end.constData(), static_cast<int>(end.size()), SQLITE_STATIC);
    qint64 bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < 4; ++c) {
            sqlite3_column_text(stmt, c);
            bytes += sqlite3_column_bytes(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
    return bytes;
}

// One sqlite3 process reading the period's rows with their projects and clients, start-up
// included, its output written to nowhere. The file must not be open in this process: it holds
// its databases for exclusive use.
bool SqliteProcess(const QString& program, const QString& path, DateTime from, DateTime to) {
    QProcess sqlite;
    sqlite.setStandardOutputFile(QProcess::nullDevice());
    sqlite.start(program, {QStringLiteral("-batch"), path});
    const QByteArray script =
        ".parameter set @start '" + Midnight(from) + "'\n.parameter set @end '" +
        Midnight(to + DateTime::SecondsPerDay) +
        "'\nSELECT p.ProjTitle, c.Client, s.Memo, s.DateOn, s.DateOff FROM Sessions s JOIN Projects p ON "
        "p.ProjectNo = s.SessProj LEFT JOIN Clients c ON c.ClientNo = p.ProjClient WHERE s.DateOn >= @start "
        "AND s.DateOn < @end;\n";
    sqlite.write(script);
    sqlite.closeWriteChannel();
    return sqlite.waitForFinished(-1) && sqlite.exitStatus() == QProcess::NormalExit &&
           sqlite.exitCode() == 0;
}

ReportChoices ChooseEveryProject(AppState& state) {
    ReportChoices choices;
    state.ProjectsRS->SetIndex(QStringLiteral("ProjectTitle"));
    for (state.ProjectsRS->MoveFirst(); !state.ProjectsRS->IsEOF(); state.ProjectsRS->MoveNext()) {
        choices.SelectedProjects.push_back(
            static_cast<qint32>(state.ProjectsRS->Field(QStringLiteral("ProjectNo")).ToLong()));
    }
    return choices;
}

// A file's first and last days of sessions and its number of sessions.
struct FileSpan {
    DateTime First, Last;
    qint64 Sessions = 0;
    QString Label() const {
        const qint64 days = Last - First;
        return QStringLiteral("%1-year file").arg(qRound(static_cast<double>(days) / (365.25 * 86400.0)));
    }
};

FileSpan SpanOf(AppState& state) {
    FileSpan span;
    state.SessionsRS->SetIndex(QStringLiteral("byDate"));
    state.SessionsRS->MoveFirst();
    span.First = state.SessionsRS->Field(QStringLiteral("DateOn")).ToDate().DatePart();
    state.SessionsRS->MoveLast();
    span.Last = state.SessionsRS->Field(QStringLiteral("DateOn")).ToDate().DatePart();
    span.Sessions = state.SessionsRS->RecordCount();
    return span;
}

// The export's lines as the file receives them, UTF-8, written nowhere.
qint64 ExportLines(AppState& state, const ReportChoices& choices) {
    qint64 bytes = 0;
    ReportExport::WriteUtf8Lines(state, choices, QLocale::system(),
                                 [&](QByteArrayView line) { bytes += line.size(); });
    return bytes;
}

// A refused composition measures nothing: the run stops there, with the reason.
void ComposeOrStop(ReportComposer& composer, Surface& surface) {
    if (!composer.Print_Report(surface)) {
        const QString reason = composer.Refusal() ? composer.Refusal()->Text : QStringLiteral("it failed");
        std::fprintf(stderr, "horolan_report_bench: the report was refused: %s\n", qPrintable(reason));
        std::exit(1);
    }
}

}  // namespace

void WaitForPaint(const PreviewPicture& picture, int paintsBefore) {
    while (picture.Paints() == paintsBefore) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The preview window on the chosen period, as the user opens it from the report window.
void MeasurePreview(AppState& state, ReportChoices& choices, Dialogs& dialogs) {
    MemorySettingsStore settings;
    SystemClock clock;
    QuietMainWindow main;
    ReportPrinter printer([] { return QStringList(); });
    WindowContext context{state, settings, dialogs, clock, main, printer};
    std::vector<BenchRow> rows;

    const qint64 before = Memory("VmRSS:");
    const double cpuBefore = OwnCpu();
    const Stopwatch opening;
    frmReport report(context, choices);
    report.listProject->selectAll();
    frmPreview preview(context, report.Document(), &report);
    preview.show();
    WaitForPaint(*preview.Preview, 0);
    const double opened = opening.Seconds();
    const double openedCpu = OwnCpu() - cpuBefore;
    const qint32 pages = preview.Picture().List().PageCount();
    const double perThousand = 1000.0 / std::max(1, pages);
    rows.push_back({QStringLiteral("open the preview of %1 pages to the first painted page").arg(pages),
                    opened,
                    {},
                    2.0 / perThousand,
                    {},
                    false,
                    QStringLiteral("%1 per 1,000 pages; resident memory grew %2 MB; CPU %3")
                        .arg(FormatDuration(opened * perThousand))
                        .arg(Mb(Memory("VmRSS:") - before), 0, 'f', 1)
                        .arg(FormatDuration(openedCpu))});

    int paints = preview.Preview->Paints();
    const Stopwatch zooming;
    preview.findChild<QAction*>(QStringLiteral("mnuZoom75"))->trigger();
    WaitForPaint(*preview.Preview, paints);
    rows.push_back(
        {QStringLiteral("change the zoom to 75%"), zooming.Seconds(), {}, 1.5, {}, false, QString()});

    // One repaint at each of 400 places from the first page to the last, twice over.
    QScrollBar* bar = preview.VScroll;
    std::vector<double> repaints;
    qint64 sweepStart = 0;
    for (int sweep = 0; sweep < 2; ++sweep) {
        if (sweep == 1) {
            sweepStart = Memory("VmRSS:");
        }
        for (int i = 0; i <= 400; ++i) {
            bar->setValue(bar->minimum() + static_cast<int>((bar->maximum() - bar->minimum()) * (i / 400.0)));
            const Stopwatch paint;
            preview.Preview->repaint();
            repaints.push_back(paint.Seconds());
        }
    }
    const qint64 sweepGrowth = Memory("VmRSS:") - sweepStart;
    rows.push_back(
        {QStringLiteral("one repaint while scrolling first page to last"),
         Median(repaints),
         Percentile(repaints, 99),
         {},
         0.016,
         false,
         QStringLiteral("largest %1; %2 items painted at the end; memory grew %3 MB over a second sweep")
             .arg(FormatDuration(*std::max_element(repaints.begin(), repaints.end())))
             .arg(preview.Preview->LastPainted())
             .arg(Mb(sweepGrowth), 0, 'f', 1)});
    std::printf("preview window, peak resident memory of the whole process %.0f MB (limit 200)\n",
                Mb(Memory("VmHWM:")));
    PrintTable(rows);
}

// The measures of one year's export on one file. The sqlite3 process runs first, while the file is
// closed here.
struct YearFigures {
    Timed Export, Range;
    std::optional<Timed> Process;
};

YearFigures MeasureYear(const QString& path, DateTime from, DateTime to, int runs) {
    YearFigures figures;
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite.isEmpty() && SqliteProcess(sqlite, path, from, to)) {
        figures.Process = MedianOf(
            runs, [&] { SqliteProcess(sqlite, path, from, to); }, true);
    }
    AppState state;
    state.OpenDatabaseAndTables(path);
    ReportChoices choices = ChooseEveryProject(state);
    choices.ReportStartDate = from;
    choices.ReportEndDate = to;
    sqlite3* raw = state.CurrentDb->SharedConnection()->Handle();
    ExportLines(state, choices);  // warm the cache
    figures.Export = MedianOf(runs, [&] { ExportLines(state, choices); });
    figures.Range = MedianOf(runs, [&] { RangeQuery(raw, from, to); });
    state.CloseDatabase();
    return figures;
}

void AddYearRows(std::vector<BenchRow>& rows, const QString& which, const YearFigures& year, DateTime from,
                 DateTime to) {
    rows.push_back(
        {which + QStringLiteral(": export lines"),
         year.Export.Wall,
         {},
         {},
         {},
         false,
         QStringLiteral("%1 to %2; %3").arg(from.ToIso().left(10), to.ToIso().left(10), Cpu(year.Export))});
    rows.push_back({which + QStringLiteral(": one range query, same rows"),
                    year.Range.Wall,
                    {},
                    {},
                    {},
                    false,
                    Cpu(year.Range)});
    rows.push_back({which + QStringLiteral(": export / range query"),
                    year.Export.Wall / year.Range.Wall,
                    {},
                    {},
                    {},
                    true,
                    QStringLiteral("CPU %1 ×").arg(year.Export.Cpu / year.Range.Cpu, 0, 'f', 2)});
    if (!year.Process) {
        rows.push_back({which + QStringLiteral(": sqlite3 process"),
                        0,
                        {},
                        {},
                        {},
                        false,
                        QStringLiteral("no sqlite3 program found")});
        return;
    }
    rows.push_back({which + QStringLiteral(": sqlite3 process, rows with project and client"),
                    year.Process->Wall,
                    {},
                    {},
                    {},
                    false,
                    QStringLiteral("start-up included; ") + Cpu(*year.Process)});
    rows.push_back({which + QStringLiteral(": export / sqlite3 process"),
                    year.Export.Wall / year.Process->Wall,
                    {},
                    1.0,
                    {},
                    true,
                    QStringLiteral("CPU %1 ×").arg(year.Export.Cpu / year.Process->Cpu, 0, 'f', 2)});
}

// Every session of the file exported to a file: time, and the growth of the peak resident memory.
void MeasureExportAll(std::vector<BenchRow>& rows, const QString& path, const QString& folder) {
    AppState state;
    state.OpenDatabaseAndTables(path);
    ReportChoices choices = ChooseEveryProject(state);
    const FileSpan span = SpanOf(state);
    choices.ReportStartDate = span.First;
    choices.ReportEndDate = span.Last;
    const QString exportPath = folder + QStringLiteral("/all.txt");
    QString reason;
    ReportExport::Save(state, choices, exportPath, QLocale::system(), reason);  // warm the cache
    const qint64 rssBefore = Memory("VmRSS:");
    {
        // Counts the peak again from here.
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) {
            reset.write("5");
        }
    }
    const Timed all =
        MedianOf(3, [&] { ReportExport::Save(state, choices, exportPath, QLocale::system(), reason); });
    const qint64 peakGrowth = Memory("VmHWM:") - rssBefore;
    rows.push_back(
        {QStringLiteral("export all %1 sessions of the %2").arg(span.Sessions).arg(span.Label()),
         all.Wall,
         {},
         1.0,
         {},
         false,
         QStringLiteral("%1 MB file; %2").arg(Mb(QFile(exportPath).size()), 0, 'f', 1).arg(Cpu(all))});
    rows.push_back({QStringLiteral("export all: peak memory growth / 20 MB"),
                    Mb(peakGrowth) / 20.0,
                    {},
                    1.0,
                    {},
                    true,
                    QStringLiteral("%1 MB").arg(Mb(peakGrowth), 0, 'f', 1)});
    state.CloseDatabase();
}

QString Generated(const QString& path, DateTime from, DateTime to) {
    FixtureSizes sizes;
    sizes.PerDay = 77;
    sizes.DenseFrom = from;
    sizes.DenseTo = to;
    const Stopwatch watch;
    const FixtureSummary made = GenerateDatabase(path, sizes);
    std::printf("generated %lld sessions from %s to %s in %.1f s\n", static_cast<long long>(made.Sessions),
                qPrintable(made.FirstDateOn.ToIso()), qPrintable(made.LastDateOn.ToIso()), watch.Seconds());
    return path;
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    const bool window = args.removeAll(QStringLiteral("--window")) > 0;
    const int runs = std::max(1, IntOption(args, QStringLiteral("--runs"), 7));
    // Takes an option and its value out of the arguments, leaving the database and period.
    const auto take = [&args](const QString& option) {
        const qsizetype at = args.indexOf(option);
        if (at < 0) {
            return QString();
        }
        const QString value = args.value(at + 1);
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
        return value;
    };
    take(QStringLiteral("--runs"));
    QString larger = take(QStringLiteral("--larger"));
    const auto day = [&](qsizetype at) { return *DateTime::FromIso(args[at] + QStringLiteral(" 00:00:00")); };
    const bool periodGiven = args.size() >= 3 && DateTime::FromIso(args[1] + QStringLiteral(" 00:00:00")) &&
                             DateTime::FromIso(args[2] + QStringLiteral(" 00:00:00"));
    QTemporaryDir dir;
    try {
        QString path = args.value(0);
        if (path.isEmpty()) {
            path = Generated(dir.filePath(QStringLiteral("dense5.mdb")), DateTime::FromParts(2020, 7, 1),
                             DateTime::FromParts(2025, 6, 30));
            if (larger.isEmpty() && !window) {
                larger = Generated(dir.filePath(QStringLiteral("dense25.mdb")),
                                   DateTime::FromParts(2000, 7, 1), DateTime::FromParts(2025, 6, 30));
            }
        }
        FileSpan span;
        {
            AppState state;
            state.OpenDatabaseAndTables(path);
            span = SpanOf(state);
        }
        const DateTime yearFrom = YearBefore(span.Last);
        if (window) {
            CountingDialogs dialogs;
            AppState state;
            state.OpenDatabaseAndTables(path);
            ReportChoices choices = ChooseEveryProject(state);
            choices.ReportStartDate = periodGiven ? day(1) : yearFrom;
            choices.ReportEndDate = periodGiven ? day(2) : span.Last;
            MeasurePreview(state, choices, dialogs);
            state.CloseDatabase();
            return dialogs.Unexpected > 0 ? 1 : 0;  // a box the preview showed: it measured a refusal
        }

        std::vector<BenchRow> rows;
        // The last year, on this file and on the larger one: the scale measure.
        const QString recent = QStringLiteral("recent year, ") + span.Label();
        const YearFigures year = MeasureYear(path, yearFrom, span.Last, runs);
        AddYearRows(rows, recent, year, yearFrom, span.Last);
        if (!larger.isEmpty()) {
            FileSpan largerSpan;
            {
                AppState state;
                state.OpenDatabaseAndTables(larger);
                largerSpan = SpanOf(state);
            }
            const YearFigures scaled = MeasureYear(larger, yearFrom, span.Last, runs);
            AddYearRows(rows, QStringLiteral("recent year, ") + largerSpan.Label(), scaled, yearFrom,
                        span.Last);
            rows.push_back({QStringLiteral("the same year: %1 / %2").arg(largerSpan.Label(), span.Label()),
                            scaled.Export.Wall / year.Export.Wall,
                            {},
                            1.3,
                            {},
                            true,
                            QStringLiteral("%1 and %2 sessions; CPU %3 ×")
                                .arg(largerSpan.Sessions)
                                .arg(span.Sessions)
                                .arg(scaled.Export.Cpu / year.Export.Cpu, 0, 'f', 2)});
        }
        // An old year costs what a recent one does.
        const DateTime oldTo =
            DateTime::FromParts(span.First.Year() + 1, span.First.Month(), span.First.Day()) +
            -DateTime::SecondsPerDay;
        const YearFigures old = MeasureYear(path, span.First, oldTo, runs);
        AddYearRows(rows, QStringLiteral("old year, ") + span.Label(), old, span.First, oldTo);
        rows.push_back({QStringLiteral("old year / recent year"),
                        old.Export.Wall / year.Export.Wall,
                        {},
                        {},
                        {},
                        true,
                        QString()});

        MeasureExportAll(rows, larger.isEmpty() ? path : larger, dir.path());

        AppState state;
        state.OpenDatabaseAndTables(path);
        ReportChoices choices = ChooseEveryProject(state);
        // The composition of the period asked for (the last year by default).
        choices.ReportStartDate = periodGiven ? day(1) : yearFrom;
        choices.ReportEndDate = periodGiven ? day(2) : span.Last;
        QPrinter measuring(QPrinter::HighResolution);
        measuring.setOutputFormat(QPrinter::PdfFormat);
        measuring.setFullPage(true);
        qint32 pages = 0;
        {
            RecordingSurface printer;
            const Stopwatch watch;
            ReportComposer composer(state, choices, printer);
            ComposeOrStop(composer, printer);
            const double seconds = watch.Seconds();
            pages = composer.PageNumber;
            rows.push_back(
                {QStringLiteral("compose %1 pages, recording surface").arg(pages),
                 seconds,
                 {},
                 pages >= 1000 ? std::optional<double>(pages / 1000.0) : std::nullopt,
                 {},
                 false,
                 QStringLiteral("%1 per 1,000 pages").arg(FormatDuration(seconds * 1000.0 / pages))});
        }
        {
            const qint64 before = Memory("VmRSS:");
            PrinterSurface printer(measuring);
            PictureSurface picture(measuring);
            // The preview lays the report out at the printer's size and shows it at the zoom.
            const Stopwatch watch;
            ReportComposer composer(state, choices, printer);
            ComposeOrStop(composer, picture);
            const double seconds = watch.Seconds();
            const qint64 grown = Memory("VmRSS:") - before;
            const qint32 shown = composer.PageNumber;
            rows.push_back({QStringLiteral("compose %1 pages into the display list").arg(shown),
                            seconds,
                            {},
                            shown >= 1000 ? std::optional<double>(1.5 * shown / 1000.0) : std::nullopt,
                            {},
                            false,
                            QStringLiteral("%1 per 1,000 pages; %2 items; resident memory grew %3 MB")
                                .arg(FormatDuration(seconds * 1000.0 / shown))
                                .arg(picture.List().ItemCount())
                                .arg(Mb(grown), 0, 'f', 1)});
        }
        {
            // A single print varies by several per cent from run to run: the median of three.
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setFullPage(true);
            pdf.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
            qint32 printed = 0;
            const Timed print = MedianOf(3, [&] {
                PrinterSurface printer(pdf);
                ReportComposer composer(state, choices, printer);
                ComposeOrStop(composer, printer);
                printed = composer.PageNumber;
            });
            rows.push_back({QStringLiteral("print %1 pages to PDF").arg(printed),
                            print.Wall,
                            {},
                            printed >= 1000 ? std::optional<double>(10.0 * printed / 1000.0) : std::nullopt,
                            {},
                            false,
                            QStringLiteral("%1 per 1,000 pages; %2 MB; %3 (%4 per 1,000 pages)")
                                .arg(FormatDuration(print.Wall * 1000.0 / printed))
                                .arg(Mb(QFile(pdf.outputFileName()).size()), 0, 'f', 1)
                                .arg(Cpu(print))
                                .arg(FormatDuration(print.Cpu * 1000.0 / printed))});
        }
        std::printf("%s: %lld sessions from %s to %s; peak resident memory %.0f MB\n", qPrintable(path),
                    static_cast<long long>(span.Sessions), qPrintable(span.First.ToIso().left(10)),
                    qPrintable(span.Last.ToIso().left(10)), Mb(Memory("VmHWM:")));
        PrintTable(rows);
        state.CloseDatabase();
    } catch (const StoreError& error) {
        std::fprintf(stderr, "horolan_report_bench: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
