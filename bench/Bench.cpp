// horolan_bench [--runs N] [--writes N] [--seeks N] [--sessions N] [--dir FOLDER] [--keep]
//
// Generates a realistic database (100,000 sessions, 200 projects, 50 clients) in a temporary
// folder and times what the program does with it: the running session's write at each keystroke,
// seeks, whole-table walks, the check's scans, compaction against the sqlite3 shell, and opening.
// Every figure is the median of several runs. Prints one table; exits 1 when something came out
// wrong (a target missed is reported, not an error).

#include <sqlite3.h>
#include <sys/vfs.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "BenchMeasures.h"
#include "Fixtures.h"
#include "db/StoreError.h"

namespace {

struct Options {
    MeasureSettings Settings;
    FixtureSizes Sizes;
    QString Parent = QDir::tempPath();
    bool Keep = false;
};

void Usage() {
    std::fprintf(
        stderr,
        "usage: horolan_bench [--runs N] [--writes N] [--seeks N] [--sessions N] [--dir FOLDER] [--keep]\n"
        "  --runs N      runs behind each median (default 5)\n"
        "  --writes N    keystroke writes per run (default 2000)\n"
        "  --seeks N     seeks per index per run (default 2000)\n"
        "  --sessions N  sessions in the generated database (default 100000)\n"
        "  --dir FOLDER  where the temporary folder is made (default the system's temp folder)\n"
        "  --keep        keep the temporary folder and its files\n");
}

// Walks the arguments left to right. "--keep" stands alone, and every other option takes the next
// argument as its value. A trailing option with no value, an unknown option, or a value that is
// not a whole decimal of at least 1 makes it return false, which main turns into the usage text
// and status 2. For example, "--runs 0" and "--runs 5x" both fail, and "--runs 7" sets Runs to 7.
// A repeated option keeps its last value.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--keep") == 0) {
            options.Keep = true;
            continue;
        }
        // This check comes before the value is read, so argv is never indexed at or past argc.
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        if (std::strcmp(arg, "--dir") == 0) {
            options.Parent = QString::fromLocal8Bit(value);
            continue;
        }
        // The end pointer rejects an empty value (end still equals value) and trailing text (*end
        // is not the terminator).
        char* end = nullptr;
        const long long number = std::strtoll(value, &end, 10);
        if (end == value || *end != '\0' || number < 1) {
            return false;
        }
        if (std::strcmp(arg, "--runs") == 0) {
            options.Settings.Runs = static_cast<int>(number);
        } else if (std::strcmp(arg, "--writes") == 0) {
            options.Settings.Writes = static_cast<int>(number);
        } else if (std::strcmp(arg, "--seeks") == 0) {
            options.Settings.Seeks = static_cast<int>(number);
        } else if (std::strcmp(arg, "--sessions") == 0) {
            options.Sizes.Sessions = number;
        } else {
            return false;
        }
    }
    return true;
}

void Print(const QString& text) {
    std::printf("%s\n", text.toUtf8().constData());
}

// The folder's file system, since a folder in memory makes every synced write look free.
QString FileSystemOf(const QString& folder) {
    struct statfs info {};
    // A failed statfs only gives "unknown", since the result is printed and never acted on.
    if (statfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return QStringLiteral("unknown");
    }
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x01021994UL:
            return QStringLiteral("tmpfs (in memory: synced writes cost nothing)");
        case 0xEF53UL:
            return QStringLiteral("ext2/3/4");
        case 0x9123683EUL:
            return QStringLiteral("btrfs");
        case 0x58465342UL:
            return QStringLiteral("xfs");
        case 0x794C7630UL:
            return QStringLiteral("overlayfs");
        default:
            // A type the switch does not name is printed as its f_type in hexadecimal.
            return QStringLiteral("type 0x%1").arg(static_cast<qulonglong>(info.f_type), 0, 16);
    }
}

QString ShellVersion() {
    // The unique_ptr with pclose as its deleter closes the pipe on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("sqlite3 --version 2>/dev/null", "r"), pclose);
    char line[256] = {};
    if (!pipe || std::fgets(line, sizeof line, pipe.get()) == nullptr) {
        return QStringLiteral("not found");
    }
    // Keeps the first space-separated word of the shell's first output line. No shell or no output
    // gives "not found".
    return QString::fromUtf8(line).section(u' ', 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    // QTemporaryDir replaces the XXXXXX with a unique suffix, so runs never share a folder.
    QTemporaryDir temp(QDir(options.Parent).filePath(QStringLiteral("horolan-bench-XXXXXX")));
    if (!temp.isValid()) {
        std::fprintf(stderr, "horolan_bench: no temporary folder in %s\n",
                     options.Parent.toUtf8().constData());
        return 1;
    }
    // Unless --keep was given, the folder and every copy the measures make in it are deleted when
    // temp leaves scope at the end of main.
    temp.setAutoRemove(!options.Keep);
    options.Settings.Folder = temp.path();
    const QString database = temp.filePath(QStringLiteral("generated.mdb"));

    Print(QStringLiteral("folder %1 (%2)%3")
              .arg(temp.path(), FileSystemOf(temp.path()),
                   options.Keep ? QStringLiteral(", kept") : QString()));
    Print(QStringLiteral("SQLite library %1, shell %2; %3 runs per figure")
              .arg(QString::fromUtf8(sqlite3_libversion()), ShellVersion())
              .arg(options.Settings.Runs));

    std::vector<BenchRow> rows;
    QStringList problems;
    // A StoreError from generation or from any measure skips the measures after it. Rows already
    // added are still printed, and the error becomes a problem, so the exit status is 1.
    try {
        const Stopwatch watch;
        const FixtureSummary summary = GenerateDatabase(database, options.Sizes);
        // With no limits, this row is shown as "info" in the table.
        rows.push_back({QStringLiteral("generate the database (once)"),
                        watch.Seconds(),
                        {},
                        {},
                        {},
                        false,
                        QStringLiteral("%1 sessions, %2 projects, %3 clients")
                            .arg(summary.Sessions)
                            .arg(summary.Projects)
                            .arg(summary.Clients)});
        Print(QStringLiteral("generated %1 sessions from %2 to %3\n")
                  .arg(summary.Sessions)
                  .arg(summary.FirstDateOn.ToIso(), summary.LastDateOn.ToIso()));

        // The table lists rows in this order. KeystrokeWrites and Compaction change only copies
        // made in the folder. The others open the generated file itself, so the check still meets
        // the database as it was generated.
        StoreMeasures measures(database, options.Settings, rows, problems);
        measures.KeystrokeWrites();
        measures.Seeks();
        measures.Walks();
        measures.CheckScans();
        measures.Compaction();
        measures.Opening();
    } catch (const StoreError& error) {
        problems << QStringLiteral("The store raised error %1: %2").arg(error.Number()).arg(error.Message());
    }

    PrintTable(rows);
    for (const QString& problem : problems) {
        Print(QStringLiteral("WRONG: ") + problem);
    }
    // Only problems set status 1. A missed target shows as MISSED in the table but does not change
    // the status.
    return problems.isEmpty() ? 0 : 1;
}
