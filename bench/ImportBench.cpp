// horolan_import_bench [--rows N] [--runs N]
//
// The import of other loggers' files on a large scale: a Toggl Track detailed CSV and a Timewarrior
// export of 100,000 entries each (20 clients, 200 projects, eight sessions a working day from 2010 on,
// some descriptions with commas, quotes and line breaks). For each: reading the file, the plan
// against a new database (the preview), the write in one transaction, and the plan again once the
// entries are in (everything present). Beside them a plain SQLite insert of the same sessions in one
// transaction, the floor any import stands on. Figures are medians of several runs in wall time; the
// last line gives the process's peak memory.

#include <malloc.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchStats.h"
#include "core/DateTime.h"
#include "db/DatabaseFiles.h"
#include "db/Workspace.h"
#include "exchange/ImportPlan.h"
#include "exchange/ImportReader.h"

namespace {

// "VmHWM:" (the peak since the last reset) or "VmRSS:" (now) of this process, in MB.
double Memory(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return static_cast<double>(line.mid(6).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
        }
    }
    return 0;
}

// Starts the peak afresh (Linux 4.0 and later), so that each file's import is measured alone.
void ResetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

struct Entry {
    int client;
    int project;
    DateTime on;
    DateTime off;
    QByteArray description;
};

// Eight sessions a working day, of 30 to 90 minutes with gaps, some past midnight on Fridays.
std::vector<Entry> Entries(int count) {
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    DateTime day = DateTime::FromParts(2010, 1, 4);
    quint32 seed = 77;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    while (static_cast<int>(entries.size()) < count) {
        DateTime at = day + 8 * 3600;
        for (int i = 0; i < 8 && static_cast<int>(entries.size()) < count; ++i) {
            const int project = static_cast<int>(next(200));
            const DateTime off = at + (30 + next(61)) * 60;
            QByteArray description = "Work on item " + QByteArray::number(next(5000));
            if (next(10) == 0) {
                description += ", with \"quotes\"";
            }
            if (next(50) == 0) {
                description += "\nand a second line";
            }
            entries.push_back({project % 20, project, at, off, description});
            at = off + next(20) * 60 + 60;
        }
        day = day + DateTime::SecondsPerDay * ((day.SerialDay() % 7 == 6) ? 3 : 1);  // Friday to Monday
    }
    return entries;
}

QByteArray Quoted(const QByteArray& field) {
    if (!field.contains(',') && !field.contains('"') && !field.contains('\n')) {
        return field;
    }
    QByteArray quoted = field;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

QByteArray TogglCsv(const std::vector<Entry>& entries) {
    QByteArray csv =
        "\xEF\xBB\xBFUser,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End "
        "time,Duration,Tags,Amount ()\r\n";
    for (const Entry& e : entries) {
        const QString on = e.on.ToIso();
        const QString off = e.off.ToIso();
        csv += "Ann Lee,ann@example.com,Client " + QByteArray::number(e.client) + ",Project " +
               QByteArray::number(e.project) + ",," + Quoted(e.description) + ",No," + on.left(10).toUtf8() +
               ',' + on.mid(11).toUtf8() + ',' + off.left(10).toUtf8() + ',' + off.mid(11).toUtf8() +
               ",01:00:00,,\r\n";
    }
    return csv;
}

QByteArray Stamp(DateTime t) {
    return t.ToIso().remove(u'-').remove(u':').replace(u' ', u'T').toUtf8() + 'Z';
}

QByteArray TimewarriorJson(const std::vector<Entry>& entries) {
    QByteArray json = "[\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        QByteArray annotation = e.description;
        annotation.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
        json += "{\"id\":" + QByteArray::number(static_cast<qint64>(entries.size() - i)) + ",\"start\":\"" +
                Stamp(e.on) + "\",\"end\":\"" + Stamp(e.off) + "\",\"tags\":[\"Project " +
                QByteArray::number(e.project) + "\",\"Client " + QByteArray::number(e.client) +
                "\"],\"annotation\":\"" + annotation + "\"}" + (i + 1 < entries.size() ? ",\n" : "\n");
    }
    return json + "]\n";
}

struct Timings {
    std::vector<double> read, plan, write, replan;
};

void ImportOnce(const QString& path, const QByteArray& bytes, const ImportOptions& options, Timings& t) {
    CreateNewDatabase(path);
    auto db = Workspace::OpenDatabase(path);
    Stopwatch read;
    const ReadOutcome outcome = ReadImportFile(bytes, options);
    t.read.push_back(read.Seconds());
    if (outcome.Refused) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(outcome.Refused->Reason));
        std::exit(2);
    }
    Stopwatch plan;
    const ImportPlan planned = PlanImport(*db, outcome.Records);
    t.plan.push_back(plan.Seconds());
    Stopwatch write;
    const ImportDone done = ApplyImport(*db, planned);
    t.write.push_back(write.Seconds());
    Stopwatch replan;
    const ImportPlan again = PlanImport(*db, outcome.Records);
    t.replan.push_back(replan.Seconds());
    if (done.Sessions != static_cast<int>(outcome.Records.size()) ||
        again.SessionsWith(ImportPlan::Fate::Present) != done.Sessions) {
        std::fprintf(stderr, "unexpected plan: %d written of %zu\n", done.Sessions, outcome.Records.size());
        std::exit(2);
    }
    db->Close();
    QFile::remove(path);
}

// The same sessions by one prepared statement in one transaction, nothing else.
double PlainInsert(const QString& path, const std::vector<Entry>& entries) {
    CreateNewDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    Stopwatch watch;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) VALUES (?1, ?2, ?3, ?4)",
                       -1, &st, nullptr);
    for (const Entry& e : entries) {
        const QByteArray on = e.on.ToIso().toUtf8();
        const QByteArray off = e.off.ToIso().toUtf8();
        sqlite3_bind_int64(st, 1, e.project + 1);
        sqlite3_bind_text(st, 2, on.constData(), static_cast<int>(on.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, off.constData(), static_cast<int>(off.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, e.description.constData(), static_cast<int>(e.description.size()),
                          SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = watch.Seconds();
    sqlite3_close(db);
    QFile::remove(path);
    return seconds;
}

QString PerSecond(int rows, double seconds) {
    return QStringLiteral("%1 rows/s").arg(static_cast<qint64>(rows / seconds));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = std::max(1, IntOption(args, QStringLiteral("--rows"), 100000));
    const int runs = std::max(1, IntOption(args, QStringLiteral("--runs"), 3));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.mdb"));
    const std::vector<Entry> entries = Entries(rows);
    ImportOptions options;
    options.FileZone = QTimeZone("Europe/Berlin");
    options.LogZone = QTimeZone("Europe/Berlin");
    options.Tags = ImportOptions::TagRoles{0, 1};

    std::vector<BenchRow> table;
    // Each file is made just before its import and dropped after it, so that one file's memory is
    // not counted in the other's.
    const struct {
        const char* name;
        QByteArray (*make)(const std::vector<Entry>&);
    } files[] = {{"Toggl CSV", TogglCsv}, {"Timewarrior JSON", TimewarriorJson}};
    std::vector<QString> memory;
    double highest = 0;
    for (const auto& kind : files) {
        const struct {
            const char* name;
            QByteArray bytes;
        } file{kind.name, kind.make(entries)};
        malloc_trim(0);  // what the last import freed goes back to the system before the peak is reset
        ResetPeak();
        const double before = Memory("VmRSS:");
        Timings t;
        for (int r = 0; r < runs; ++r) {
            ImportOnce(path, file.bytes, options, t);
        }
        const QString name = QString::fromUtf8(file.name);
        std::vector<double> preview;
        for (int r = 0; r < runs; ++r) {
            preview.push_back(t.read[static_cast<std::size_t>(r)] + t.plan[static_cast<std::size_t>(r)]);
        }
        table.push_back(
            {name + QStringLiteral(": read (%1 MB)").arg(file.bytes.size() / (1024.0 * 1024.0), 0, 'f', 1),
             Median(t.read), std::nullopt, std::nullopt, std::nullopt, false,
             PerSecond(rows, Median(t.read))});
        table.push_back({name + QStringLiteral(": plan on a new file"), Median(t.plan), std::nullopt,
                         std::nullopt, std::nullopt, false, PerSecond(rows, Median(t.plan))});
        table.push_back({name + QStringLiteral(": preview (read and plan)"), Median(preview), std::nullopt,
                         3.0, std::nullopt, false, PerSecond(rows, Median(preview))});
        table.push_back({name + QStringLiteral(": write in one transaction"), Median(t.write), std::nullopt,
                         3.0, std::nullopt, false, PerSecond(rows, Median(t.write))});
        table.push_back({name + QStringLiteral(": plan again, all present"), Median(t.replan), std::nullopt,
                         3.0, std::nullopt, false, PerSecond(rows, Median(t.replan))});
        const double peak = Memory("VmHWM:");
        // What the import holds beside its file: the figure a program holding nothing else would add.
        highest =
            std::max(highest, peak - before + static_cast<double>(file.bytes.size()) / (1024.0 * 1024.0));
        memory.push_back(
            QStringLiteral(
                "%1: peak %2 MB, of which %3 MB the import's (the rest the generated file and entries)")
                .arg(name)
                .arg(peak, 0, 'f', 0)
                .arg(peak - before, 0, 'f', 0));
    }
    std::vector<double> plain;
    for (int r = 0; r < runs; ++r) {
        plain.push_back(PlainInsert(path, entries));
    }
    table.push_back({QStringLiteral("plain SQLite insert of the same sessions"), Median(plain), std::nullopt,
                     std::nullopt, std::nullopt, false, PerSecond(rows, Median(plain))});
    const int status = PrintTableAndJudge(table, 0);
    for (const QString& line : memory) {
        std::printf("%s\n", qPrintable(line));
    }
    std::printf("target: each import, its file included, under 200 MB: %s\n",
                highest < 200 ? "met" : "MISSED");
    return status != 0 || highest >= 200 ? 1 : 0;
}
