/*
 * Times the store's operations on a generated database and turns each result into rows of the
 * results table. StoreMeasures keeps the closed database's path, the shared settings, and
 * references to the caller's row and problem lists. Each public measure opens the database, or a
 * synced copy of it in the settings folder, repeats its work Runs times, pushes medians over the
 * runs as BenchRows, and closes the database before returning. Checks made along the way are
 * appended to problems rather than thrown, so the remaining measures still run. These checks cover
 * a seek landing on the wrong row, a walk meeting the wrong row count, a check that repairs
 * something, and a failed compaction.
 */
#include "BenchMeasures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <random>

#include "FixtureText.h"
#include "db/Compaction.h"
#include "db/DatabaseCheck.h"
#include "db/DatabaseFiles.h"
#include "db/FileSync.h"
#include "db/Workspace.h"

// Declared here so RunShellVacuum can hand the program's own environment to the sqlite3 child.
extern char** environ;

namespace {

constexpr double kMicro = 1e-6;
constexpr double kMilli = 1e-3;

// The keys a seek looks for, read straight from the file: not part of any figure.
struct SeekKeys {
    std::vector<qint64> Sessions;
    std::vector<qint64> Projects;
    std::vector<QString> ProjectTitles;
    std::vector<QString> ClientNames;
};

// Reads every key through the shared connection before any stopwatch starts, so collecting keys is
// in no figure. Each block ends its Statement before the next one is prepared.
SeekKeys ReadKeys(Database& db) {
    SeekKeys keys;
    auto conn = db.SharedConnection();
    {
        Statement st = conn->Prepare(std::string("SELECT SessionNo FROM Sessions"));
        while (st.Step()) {
            keys.Sessions.push_back(st.Long(0));
        }
    }
    {
        Statement st = conn->Prepare(std::string("SELECT ProjectNo, ProjTitle FROM Projects"));
        while (st.Step()) {
            keys.Projects.push_back(st.Long(0));
            keys.ProjectTitles.push_back(st.Text(1));
        }
    }
    {
        Statement st = conn->Prepare(std::string("SELECT Client FROM Clients"));
        while (st.Step()) {
            keys.ClientNames.push_back(st.Text(0));
        }
    }
    return keys;
}

// Times `seeks` seeks on the recordset's current index, each on a key drawn from `keys`, and
// returns the median of one seek; a seek that finds nothing, or the wrong row, is a problem.
template <typename Key>
double TimeSeeks(TableRecordset& rs, const std::vector<Key>& keys, const QString& field, int seeks,
                 std::mt19937_64& random, QStringList& problems) {
    // The keys must not be empty, since the distribution's upper bound is size - 1.
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(seeks));
    for (int i = 0; i < seeks; ++i) {
        const Key& wanted = keys[pick(random)];
        // The Value is built before the stopwatch starts, so each timing covers the Seek alone.
        const Value key(wanted);
        const Stopwatch watch;
        rs.Seek(key);
        times.push_back(watch.Seconds());
        // The seek must land on a row whose field equals the sought key. The first failure is
        // reported once and ends the loop, so the median then covers only the seeks made so far.
        if (rs.NoMatch() || !(rs.Field(field) == key)) {
            problems
                << QStringLiteral("Seek on %1.%2 did not find %3").arg(rs.Name(), rs.Index(), key.ToText());
            break;
        }
    }
    return Median(times);
}

// Walks the whole table in its current index's order; the time taken, or -1 when a row is missed.
double TimeWalk(TableRecordset& rs, qint64 expected, QStringList& problems) {
    const Stopwatch watch;
    qint64 rows = 0;
    // Counting each row from MoveFirst to EOF and comparing with expected catches an index that
    // skips or repeats rows.
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        ++rows;
        rs.MoveNext();
    }
    const double seconds = watch.Seconds();
    if (rows != expected) {
        problems
            << QStringLiteral("The walk on %1 met %2 rows of %3").arg(rs.Index()).arg(rows).arg(expected);
    }
    // The time is returned even when the count differs; the mismatch is reported only through
    // problems.
    return seconds;
}

bool CopyAndSync(const QString& source, const QString& target) {
    // The target and its companion files are removed first because QFile::copy does not overwrite
    // an existing file. This also stops stale companions from joining the fresh copy. The result
    // is false if either the copy or the sync fails.
    QFile::remove(target);
    RemoveCompanionFiles(target);
    return QFile::copy(source, target) && SyncFile(target);
}

// A description long enough to type `length` characters of it.
QString TypedText(int length) {
    // The fixed seed makes the typed text the same in every run and every invocation. Memos are
    // appended with a space between them until the text reaches at least `length` characters.
    std::mt19937_64 random(7);
    FixtureText text(random);
    QString typed;
    while (typed.size() < length) {
        typed += text.SessionMemo() + u' ';
    }
    return typed;
}

}  // namespace

QString StoreMeasures::WorkingCopy(const QString& name) const {
    const QString path = QDir(settings_.Folder).filePath(name);
    if (!CopyAndSync(database_, path)) {
        // A failed copy is recorded, but the path is still returned, so the measure goes on with
        // whatever file is there.
        problems_ << QStringLiteral("The database could not be copied to %1").arg(path);
    }
    return path;
}

void StoreMeasures::Opening() {
    std::vector<double> opens, closes;
    for (int run = 0; run < settings_.Runs; ++run) {
        const Stopwatch openWatch;
        // Opening the database and its three tables is timed as one figure. The releases in
        // reverse order plus Close are timed as the other.
        auto db = OpenDatabaseExclusive(database_);
        auto projects = OpenProjectsTable(*db);
        auto clients = OpenClientsTable(*db);
        auto sessions = OpenSessionsTable(*db);
        opens.push_back(openWatch.Seconds());
        const Stopwatch closeWatch;
        sessions.reset();
        clients.reset();
        projects.reset();
        db->Close();
        closes.push_back(closeWatch.Seconds());
    }
    rows_.push_back(
        {QStringLiteral("open database + its three tables"), Median(opens), {}, {}, {}, false, {}});
    rows_.push_back({QStringLiteral("close database"), Median(closes), {}, {}, {}, false, {}});
}

// The running session's description is written at each keystroke: move to the session, Edit,
// set Memo to the text typed so far, Update (one commit, synced).
void StoreMeasures::KeystrokeWrites() {
    const QString path = WorkingCopy(QStringLiteral("keystrokes.mdb"));
    auto db = OpenDatabaseExclusive(path);
    auto sessions = OpenSessionsTable(*db);
    // The table's last row plays the running session. Its bookmark lets every write return to that
    // row, wherever Update leaves the cursor.
    sessions->MoveLast();
    const Recordset::Bookmark running = sessions->GetBookmark();
    const QString typed = TypedText(settings_.Writes);
    std::vector<double> medians, p99s, worst;
    for (int run = 0; run < settings_.Runs; ++run) {
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(settings_.Writes));
        // i counts from 1, so write i stores the first i characters of the text. Write 1 stores
        // one character and write 2000 stores 2000, as when typing.
        for (int i = 1; i <= settings_.Writes; ++i) {
            const Value memo(typed.left(i));
            const Stopwatch watch;
            // The move, Edit, SetField and Update are timed together, since each keystroke
            // performs all four.
            sessions->MoveToBookmark(running);
            sessions->Edit();
            sessions->SetField(QStringLiteral("Memo"), memo);
            sessions->Update();
            times.push_back(watch.Seconds());
        }
        // After a run, the field must hold the prefix of Writes characters. Every run writes the
        // same prefixes, so the same check applies each time.
        if (sessions->Field(QStringLiteral("Memo")).ToText() != typed.left(settings_.Writes)) {
            problems_ << QStringLiteral("The running session's description was not kept");
        }
        medians.push_back(Median(times));
        p99s.push_back(Percentile(times, 99));
        // A percentile of 100 is the nearest rank n, which is the run's slowest write. The row
        // shows the median over runs of each run's median, p99 and slowest, against limits of 0.5
        // ms for the median and 5 ms for p99.
        worst.push_back(Percentile(times, 100));
    }
    rows_.push_back({QStringLiteral("keystroke write (Memo, %1 per run)").arg(settings_.Writes),
                     Median(medians), Median(p99s), 0.5 * kMilli, 5 * kMilli, false,
                     QStringLiteral("slowest %1").arg(FormatDuration(Median(worst)))});
    sessions.reset();
    db->Close();
}

void StoreMeasures::Seeks() {
    auto db = OpenDatabaseExclusive(database_);
    auto projects = OpenProjectsTable(*db);
    auto clients = OpenClientsTable(*db);
    auto sessions = OpenSessionsTable(*db);
    const SeekKeys keys = ReadKeys(*db);
    // The fixed seed repeats the key sequence across invocations. The single generator runs on
    // through every run and index, so each run draws different keys.
    std::mt19937_64 random(11);
    std::vector<double> sessionIds, projectIds, clientNames, projectTitles;
    for (int run = 0; run < settings_.Runs; ++run) {
        // The index is set again before each timing because projects switches between ProjectID
        // and ProjectTitle within a run.
        sessions->SetIndex(QStringLiteral("SessionID"));
        sessionIds.push_back(TimeSeeks(*sessions, keys.Sessions, QStringLiteral("SessionNo"), settings_.Seeks,
                                       random, problems_));
        projects->SetIndex(QStringLiteral("ProjectID"));
        projectIds.push_back(TimeSeeks(*projects, keys.Projects, QStringLiteral("ProjectNo"), settings_.Seeks,
                                       random, problems_));
        clients->SetIndex(QStringLiteral("ClientName"));
        clientNames.push_back(TimeSeeks(*clients, keys.ClientNames, QStringLiteral("Client"), settings_.Seeks,
                                        random, problems_));
        projects->SetIndex(QStringLiteral("ProjectTitle"));
        projectTitles.push_back(TimeSeeks(*projects, keys.ProjectTitles, QStringLiteral("ProjTitle"),
                                          settings_.Seeks, random, problems_));
    }
    const auto row = [&](const char* what, const std::vector<double>& medians) {
        // Every seek row has a 20 µs median target and no p99.
        rows_.push_back({QString::fromUtf8(what), Median(medians), {}, 20 * kMicro, {}, false, {}});
    };
    row("Seek = Sessions.SessionID", sessionIds);
    row("Seek = Projects.ProjectID", projectIds);
    row("Seek = Clients.ClientName", clientNames);
    row("Seek = Projects.ProjectTitle", projectTitles);
    sessions.reset();
    db->Close();
}

void StoreMeasures::Walks() {
    auto db = OpenDatabaseExclusive(database_);
    auto sessions = OpenSessionsTable(*db);
    // RecordCount is read once, and every walk on either index must meet exactly this many rows.
    const qint64 count = sessions->RecordCount();
    std::vector<double> byId, byDate;
    for (int run = 0; run < settings_.Runs; ++run) {
        sessions->SetIndex(QStringLiteral("SessionID"));
        byId.push_back(TimeWalk(*sessions, count, problems_));
        sessions->SetIndex(QStringLiteral("byDate"));
        byDate.push_back(TimeWalk(*sessions, count, problems_));
    }
    const QString rows = QString::number(count);
    // Only the SessionID walk has a target (0.5 s); the byDate walk is information. The per-row
    // note divides by at least 1, so 0.3 s over 100,000 rows reads 3.0 µs.
    rows_.push_back(
        {QStringLiteral("walk %1 sessions on SessionID").arg(rows),
         Median(byId),
         {},
         0.5,
         {},
         false,
         QStringLiteral("%1 per row").arg(FormatDuration(Median(byId) / std::max<qint64>(1, count)))});
    rows_.push_back(
        {QStringLiteral("walk %1 sessions on byDate").arg(rows),
         Median(byDate),
         {},
         {},
         {},
         false,
         QStringLiteral("%1 per row").arg(FormatDuration(Median(byDate) / std::max<qint64>(1, count)))});
    sessions.reset();
    db->Close();
}

void StoreMeasures::CheckScans() {
    std::vector<double> placeholder, projectScan, sessionScan, total;
    for (int run = 0; run < settings_.Runs; ++run) {
        // The database and tables are opened again in every run, outside the stopwatches, so each
        // run checks newly opened tables.
        auto db = OpenDatabaseExclusive(database_);
        auto projects = OpenProjectsTable(*db);
        auto clients = OpenClientsTable(*db);
        auto sessions = OpenSessionsTable(*db);
        DatabaseCheck check(*db, *clients, *projects, sessions.get());
        const Stopwatch all;
        Stopwatch step;
        check.EnsurePlaceholderClient();
        placeholder.push_back(step.Seconds());
        // Assigning a fresh Stopwatch restarts `step`, so each of the three figures covers only
        // its own call, while `all` spans all three.
        step = Stopwatch();
        const qint64 projectsRepaired = check.RepairProjects();
        projectScan.push_back(step.Seconds());
        step = Stopwatch();
        const qint64 sessionsRepaired = check.RepairSessions();
        sessionScan.push_back(step.Seconds());
        total.push_back(all.Seconds());
        // The generated database should need nothing. Any repair, or a placeholder client number
        // of 0 after EnsurePlaceholderClient, is recorded as a problem.
        if (projectsRepaired != 0 || sessionsRepaired != 0 || check.PlaceholderClientNo() == 0) {
            problems_ << QStringLiteral("The check repaired %1 projects and %2 sessions in a sound database")
                             .arg(projectsRepaired)
                             .arg(sessionsRepaired);
        }
        sessions.reset();
        db->Close();
    }
    rows_.push_back(
        {QStringLiteral("check: EnsurePlaceholderClient"), Median(placeholder), {}, {}, {}, false, {}});
    rows_.push_back({QStringLiteral("check: RepairProjects (nothing to do)"),
                     Median(projectScan),
                     {},
                     {},
                     {},
                     false,
                     {}});
    rows_.push_back({QStringLiteral("check: RepairSessions (nothing to do)"),
                     Median(sessionScan),
                     {},
                     {},
                     {},
                     false,
                     {}});
    // Of the four check rows, only the total has a target, 0.5 s.
    rows_.push_back({QStringLiteral("check: all three"), Median(total), {}, 0.5, {}, false, {}});
}

// The sqlite3 shell writing the same compacted copy, started as a child process and waited for.
bool StoreMeasures::RunShellVacuum(const QString& source, const QString& target) {
    QString quoted = target;
    // Single quotes are doubled so the path stays one SQL string literal. For example, /tmp/a'b
    // becomes 'a''b' inside VACUUM INTO '...'.
    quoted.replace(u'\'', QStringLiteral("''"));
    const QByteArray file = QFile::encodeName(source);
    const QByteArray sql = (QStringLiteral("VACUUM INTO '") + quoted + u'\'').toUtf8();
    char program[] = "sqlite3";
    // posix_spawnp searches PATH for sqlite3 and needs mutable char pointers, hence the array and
    // the casts. The database file is the shell's first argument and the SQL is its second.
    char* argv[] = {program, const_cast<char*>(file.constData()), const_cast<char*>(sql.constData()),
                    nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    int status = 0;
    // The result is true only when the child was waited for, exited normally, and returned 0.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StoreMeasures::Compaction() {
    const QDir folder(settings_.Folder);
    // The two copies share a file name but live in separate subfolders, so one compaction's files
    // never meet the other's.
    folder.mkpath(QStringLiteral("ours"));
    folder.mkpath(QStringLiteral("shell"));
    const QString ours = folder.filePath(QStringLiteral("ours/horolan.mdb"));
    const QString shellSource = folder.filePath(QStringLiteral("shell/horolan.mdb"));
    const QString shellTarget = folder.filePath(QStringLiteral("shell/compacted.mdb"));
    std::vector<double> ourTimes, shellTimes;
    for (int run = 0; run < settings_.Runs; ++run) {
        // Every run starts from a fresh synced copy. A failed copy ends the measure before any of
        // its rows are added.
        if (!CopyAndSync(database_, ours)) {
            problems_ << QStringLiteral("The database could not be copied for compaction");
            return;
        }
        // The backup named by CompactionFileNames is removed so that no run starts with the backup
        // a previous run left.
        QFile::remove(CompactionFileNames(ours).Backup);
        Stopwatch watch;
        const CompactionResult result = CompactDatabaseFile(ours);
        ourTimes.push_back(watch.Seconds());
        if (!result.Compacted) {
            problems_ << QStringLiteral("CompactDatabaseFile failed: ") + result.Error;
        }

        CopyAndSync(database_, shellSource);
        // The shell's target is removed first, because SQLite's VACUUM INTO fails when its target
        // file exists and is not empty.
        QFile::remove(shellTarget);
        watch = Stopwatch();
        // The shell's time includes starting the child process and waiting for it to exit.
        const bool shellDone = RunShellVacuum(shellSource, shellTarget);
        shellTimes.push_back(watch.Seconds());
        if (!shellDone) {
            problems_ << QStringLiteral("The sqlite3 shell could not run VACUUM INTO");
        }
    }
    const double ourMedian = Median(ourTimes);
    const double shellMedian = Median(shellTimes);
    rows_.push_back({QStringLiteral("compaction: CompactDatabaseFile"),
                     ourMedian,
                     {},
                     {},
                     {},
                     false,
                     QStringLiteral("%1 MB").arg(QFileInfo(ours).size() / 1e6, 0, 'f', 1)});
    rows_.push_back(
        {QStringLiteral("compaction: sqlite3 shell VACUUM INTO"), shellMedian, {}, {}, {}, false, {}});
    // IsRatio makes the table print a "×" figure instead of a duration. For example, 3.0 s against
    // 2.0 s gives 1.50 ×, which meets the 1.5 target. A zero shell median gives 0 rather than a
    // division by zero.
    rows_.push_back({QStringLiteral("compaction: ours / shell"),
                     shellMedian > 0 ? ourMedian / shellMedian : 0,
                     {},
                     1.5,
                     {},
                     true,
                     {}});
}
