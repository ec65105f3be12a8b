// horolan_report_bench [DATABASE [FROM TO]] [--window]
//
// The report and the export on a large database: a year of sessions read and formatted as export
// lines beside a raw SQLite query of the same rows, an old year beside a recent one, the export of
// every session, and the page composition on the recording surface, into the preview's display list
// and printed to PDF. Without a database it generates a dense one (100,000 sessions over five
// years); FROM and TO (YYYY-MM-DD) choose the period of the composition measures (default: the last
// year of sessions). With --window it measures the preview window instead, on that period: the time
// to its first painted page, a zoom change, single repaints while scrolling from the first page to
// the last, and the process's memory.

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchStandIns.h"
#include "BenchStats.h"
#include "Fixtures.h"
#include "MemorySettingsStore.h"
#include "RecordingSurface.h"
#include "app/AppState.h"
#include "app/MainWindowRoutines.h"
#include "app/WindowContext.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"
#include "report/PictureSurface.h"
#include "report/PreviewPicture.h"
#include "report/PrinterSurface.h"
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

template <typename Work>
double MedianOf(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Stopwatch watch;
        work();
        times.push_back(watch.Seconds());
    }
    return Median(times);
}

DateTime YearBefore(DateTime day) {
    return DateTime::FromParts(day.Year() - 1, day.Month(), day.Day()) + DateTime::SecondsPerDay;
}

// The same rows as the export reads, straight from SQLite: stepped, each column touched.
qint64 RawQuery(sqlite3* db, const std::vector<qint32>& projects, DateTime from, DateTime to) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT DateOn, DateOff, Memo FROM Sessions WHERE SessProj = ?1 AND DateOn >= ?2 "
                       "AND DateOn < ?3 ORDER BY DateOn",
                       -1, &stmt, nullptr);
    const QByteArray start = from.DatePart().ToIso().toUtf8();
    const QByteArray end = (to.DatePart() + DateTime::SecondsPerDay).ToIso().toUtf8();
    qint64 bytes = 0;
    for (const qint32 project : projects) {
        sqlite3_bind_int64(stmt, 1, project);
        sqlite3_bind_text(stmt, 2, start.constData(), static_cast<int>(start.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, end.constData(), static_cast<int>(end.size()), SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                sqlite3_column_text(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
            }
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return bytes;
}

qint64 ExportLines(AppState& state) {
    qint64 characters = 0;
    ReportExport::WriteLines(state, QLocale::system(),
                             [&](const QString& line) { characters += line.size(); });
    return characters;
}

}  // namespace

void WaitForPaint(const PreviewPicture& picture, int paintsBefore) {
    while (picture.Paints() == paintsBefore) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The preview window on the state's period, as the user opens it from the report window.
void MeasurePreview(AppState& state, Dialogs& dialogs) {
    MemorySettingsStore settings;
    SystemClock clock;
    QuietMainWindow main;
    ReportPrinter printer([] { return QStringList(); });
    WindowContext context{state, settings, dialogs, clock, main, printer};
    std::vector<BenchRow> rows;

    const qint64 before = Memory("VmRSS:");
    const Stopwatch opening;
    frmReport report(context);
    report.listProject->selectAll();
    frmPreview preview(context, report);
    preview.show();
    WaitForPaint(*preview.Preview, 0);
    const double opened = opening.Seconds();
    const qint32 pages = preview.Picture().List().PageCount();
    const double perThousand = 1000.0 / std::max(1, pages);
    rows.push_back({QStringLiteral("open the preview of %1 pages to the first painted page").arg(pages),
                    opened,
                    {},
                    2.0 / perThousand,
                    {},
                    false,
                    QStringLiteral("%1 per 1,000 pages; resident memory grew %2 MB")
                        .arg(FormatDuration(opened * perThousand))
                        .arg(Mb(Memory("VmRSS:") - before), 0, 'f', 1)});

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

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool window = args.removeAll(QStringLiteral("--window")) > 0;
    argc = static_cast<int>(args.size());
    std::vector<QByteArray> kept;
    for (const QString& arg : args) {
        kept.push_back(arg.toLocal8Bit());
    }
    for (int i = 0; i < argc; ++i) {
        argv[i] = kept[static_cast<std::size_t>(i)].data();
    }
    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("dense.mdb"));
    try {
        if (argc <= 1) {
            FixtureSizes sizes;
            sizes.PerDay = 77;
            sizes.DenseFrom = DateTime::FromParts(2020, 7, 1);
            sizes.DenseTo = DateTime::FromParts(2025, 6, 30);
            const Stopwatch watch;
            const FixtureSummary made = GenerateDatabase(path, sizes);
            std::printf("generated %lld sessions from %s to %s in %.1f s\n",
                        static_cast<long long>(made.Sessions), qPrintable(made.FirstDateOn.ToIso()),
                        qPrintable(made.LastDateOn.ToIso()), watch.Seconds());
        }
        AppState state;
        state.OpenDatabaseAndTables(path);
        CountingDialogs dialogs;

        state.ProjectsRS->SetIndex(QStringLiteral("ProjectTitle"));
        for (state.ProjectsRS->MoveFirst(); !state.ProjectsRS->IsEOF(); state.ProjectsRS->MoveNext()) {
            state.SelectedProjects.push_back(
                static_cast<qint32>(state.ProjectsRS->Field(QStringLiteral("ProjectNo")).ToLong()));
        }
        state.SelectedProjectCount = static_cast<qint16>(state.SelectedProjects.size() - 1);
        state.SessionsRS->SetIndex(QStringLiteral("byDate"));
        state.SessionsRS->MoveFirst();
        const DateTime first = state.SessionsRS->Field(QStringLiteral("DateOn")).ToDate().DatePart();
        state.SessionsRS->MoveLast();
        const DateTime last = state.SessionsRS->Field(QStringLiteral("DateOn")).ToDate().DatePart();
        const qint64 total = state.SessionsRS->RecordCount();
        sqlite3* raw = state.CurrentDb->SharedConnection()->Handle();
        if (window) {
            state.ReportStartDate =
                argc > 3 ? *DateTime::FromIso(QString::fromLatin1(argv[2]) + QStringLiteral(" 00:00:00"))
                         : YearBefore(last);
            state.ReportEndDate =
                argc > 3 ? *DateTime::FromIso(QString::fromLatin1(argv[3]) + QStringLiteral(" 00:00:00"))
                         : last;
            MeasurePreview(state, dialogs);
            state.CloseDatabase();
            return 0;
        }

        std::vector<BenchRow> rows;
        // A year of sessions: the export's lines beside the raw query, recent and old.
        const auto yearRows = [&](const char* which, DateTime from, DateTime to) {
            state.ReportStartDate = from;
            state.ReportEndDate = to;
            ExportLines(state);  // warm the cache
            const double ours = MedianOf(7, [&] { ExportLines(state); });
            const double sqlite = MedianOf(7, [&] { RawQuery(raw, state.SelectedProjects, from, to); });
            rows.push_back({QStringLiteral("%1 year: export lines").arg(QLatin1String(which)),
                            ours,
                            {},
                            {},
                            {},
                            false,
                            QStringLiteral("%1 to %2").arg(from.ToIso().left(10), to.ToIso().left(10))});
            rows.push_back({QStringLiteral("%1 year: raw SQLite, same rows").arg(QLatin1String(which)),
                            sqlite,
                            {},
                            {},
                            {},
                            false,
                            QString()});
            rows.push_back({QStringLiteral("%1 year: export / raw").arg(QLatin1String(which)),
                            ours / sqlite,
                            {},
                            2.0,
                            {},
                            true,
                            QString()});
            return ours;
        };
        const double recent = yearRows("recent", YearBefore(last), last);
        const double old = yearRows(
            "old", first,
            DateTime::FromParts(first.Year() + 1, first.Month(), first.Day()) + -DateTime::SecondsPerDay);
        rows.push_back({QStringLiteral("old year / recent year"), old / recent, {}, {}, {}, true, QString()});

        // Every session exported to a file.
        state.ReportStartDate = first;
        state.ReportEndDate = last;
        const qint64 rssBefore = Memory("VmRSS:");
        const QString exportPath = dir.filePath(QStringLiteral("all.txt"));
        QString reason;
        const double exportAll =
            MedianOf(3, [&] { ReportExport::Save(state, exportPath, QLocale::system(), reason); });
        const qint64 rssGrowth = Memory("VmRSS:") - rssBefore;
        rows.push_back({QStringLiteral("export all %1 sessions").arg(total),
                        exportAll,
                        {},
                        1.0,
                        {},
                        false,
                        QStringLiteral("%1 MB file; resident memory grew %2 MB (limit 20)")
                            .arg(Mb(QFile(exportPath).size()), 0, 'f', 1)
                            .arg(Mb(rssGrowth), 0, 'f', 1)});

        // The composition of the period asked for (the last year by default).
        state.ReportStartDate =
            argc > 3 ? *DateTime::FromIso(QString::fromLatin1(argv[2]) + QStringLiteral(" 00:00:00"))
                     : YearBefore(last);
        state.ReportEndDate =
            argc > 3 ? *DateTime::FromIso(QString::fromLatin1(argv[3]) + QStringLiteral(" 00:00:00")) : last;
        QPrinter measuring(QPrinter::HighResolution);
        measuring.setOutputFormat(QPrinter::PdfFormat);
        measuring.setFullPage(true);
        qint32 pages = 0;
        {
            RecordingSurface printer;
            const Stopwatch watch;
            ReportComposer composer(state, dialogs, printer);
            composer.Print_Report(printer, true);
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
            state.ZoomFactor = 1.0f;
            const Stopwatch watch;
            ReportComposer composer(state, dialogs, printer);
            composer.Print_Report(picture, false);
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
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setFullPage(true);
            pdf.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
            const Stopwatch watch;
            qint32 printed = 0;
            {
                PrinterSurface printer(pdf);
                ReportComposer composer(state, dialogs, printer);
                composer.Print_Report(printer, true);
                printed = composer.PageNumber;
            }
            const double seconds = watch.Seconds();
            rows.push_back({QStringLiteral("print %1 pages to PDF").arg(printed),
                            seconds,
                            {},
                            printed >= 1000 ? std::optional<double>(10.0 * printed / 1000.0) : std::nullopt,
                            {},
                            false,
                            QStringLiteral("%1 per 1,000 pages; %2 MB")
                                .arg(FormatDuration(seconds * 1000.0 / printed))
                                .arg(Mb(QFile(pdf.outputFileName()).size()), 0, 'f', 1)});
        }
        std::printf("%s: %lld sessions from %s to %s; peak resident memory %.0f MB\n", qPrintable(path),
                    static_cast<long long>(total), qPrintable(first.ToIso().left(10)),
                    qPrintable(last.ToIso().left(10)), Mb(Memory("VmHWM:")));
        PrintTable(rows);
        state.CloseDatabase();
    } catch (const StoreError& error) {
        std::fprintf(stderr, "horolan_report_bench: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
