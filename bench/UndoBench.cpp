// Times Undo and Redo on a team's 25 years (2000-07-01 to 2025-06-30, about 500,000 sessions):
// deleting the client whose projects hold about 10,000 sessions (its projects pass to "No Client")
// and deleting that client's largest project with all its sessions, each undone and redone. Then
// measures the journal's growth: the bytes its tables take for each of the common steps, over
// many steps on a small file, and what a keystroke in the description adds (nothing).
//
//   horolan_undo_bench [--runs N] [--dir FOLDER] [DATABASE]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "BenchStats.h"
#include "Fixtures.h"
#include "db/Catalogue.h"
#include "db/DatabaseFiles.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/UndoJournal.h"
#include "db/UndoStep.h"
#include "db/Workspace.h"

namespace {

// Runs a query and returns the first column of its first row, or 0 when there is no row or the
// value is NULL. A key is bound only when the SQL contains "?1", so the same helper serves queries
// with and without a parameter. For example, a sum over dbstat that matches no pages gives NULL,
// which comes back as 0.
qint64 Number(Database& db, const QString& sql, qint64 key = 0) {
    Statement st = db.SharedConnection()->Prepare(sql);
    if (sql.contains(QLatin1String("?1"))) {
        st.Bind(1, key);
    }
    return st.Step() && !st.IsNull(0) ? st.Long(0) : 0;
}

// Reads every matching project number before returning. A caller's loop that deletes these
// projects therefore works from a finished list and never deletes while this statement is still
// stepping.
std::vector<qint64> ProjectsOf(Database& db, qint64 client) {
    std::vector<qint64> projects;
    Statement st = db.SharedConnection()->Prepare(
        QStringLiteral("SELECT ProjectNo FROM Projects WHERE ProjClient = ?1"));
    st.Bind(1, client);
    while (st.Step()) {
        projects.push_back(st.Long(0));
    }
    return projects;
}

// The bytes of the pages the journal's two tables take.
qint64 JournalBytes(Database& db) {
    // dbstat gives one row for each page, and pgsize is the size of that whole page, so the figure
    // grows a page at a time. Averaging over many steps smooths this out. For example, if 400
    // steps add 100 pages of 4,096 bytes, that is 1,024 bytes a step.
    return Number(db, QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name IN ('UndoSteps', 'UndoRows', "
                                     "'sqlite_autoindex_UndoRows_1')"));
}

// Each run: the change, then Undo and Redo alternately; the medians of the undos and the redos.
void TimeStep(const QString& what, Database& db, int runs, const std::function<void()>& change,
              std::vector<BenchRow>& rows) {
    // Undo and Redo take the shared connection, which is the same one the change writes through.
    Connection& conn = *db.SharedConnection();
    Stopwatch done;
    // The change is timed only once, because after it only Undo and Redo repeat.
    change();
    const double changed = done.Seconds();
    std::vector<double> undos;
    std::vector<double> redos;
    // Each pass undoes and then redoes, so the change is applied again when the loop ends. With
    // runs = 7 this gives seven samples of each.
    for (int i = 0; i < runs; ++i) {
        Stopwatch undo;
        UndoJournal::Undo(conn);
        undos.push_back(undo.Seconds());
        Stopwatch redo;
        UndoJournal::Redo(conn);
        redos.push_back(redo.Seconds());
    }
    UndoJournal::Undo(conn);  // the file as it was, for the next figure
    // The row for the change itself carries only its single time, with no percentile.
    rows.push_back({what + QStringLiteral(" itself"), changed, std::nullopt, std::nullopt, std::nullopt,
                    false, QStringLiteral("once, for comparison")});
    rows.push_back({QStringLiteral("Undo ") + what, Median(undos), Percentile(undos, 99), 0.2, std::nullopt,
                    false, QString()});
    rows.push_back({QStringLiteral("Redo ") + what, Median(redos), Percentile(redos, 99), 0.2, std::nullopt,
                    false, QString()});
}

// Measures on a small file of its own (10 clients, 40 projects, 2,000 sessions), so the large file
// stays as it was. The order of the measurements matters. Log In leaves a running session for
// Describe and MoveTo to work on. Log In and Log Out fill `started` with 800 ids, and the Correct
// and Delete steps both use its first 400.
void Growth(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("growth.mdb"));
    FixtureSizes sizes;
    sizes.Clients = 10;
    sizes.Projects = 40;
    sizes.Sessions = 2000;
    GenerateDatabase(path, sizes);
    auto db = Workspace::OpenDatabase(path);
    auto sessions = OpenSessionsTable(*db);
    SessionLog log(*sessions);
    // The min and max of 40 project numbers are two different projects, so each move alternates
    // between them.
    const qint64 project = Number(*db, QStringLiteral("SELECT min(ProjectNo) FROM Projects"));
    const qint64 other = Number(*db, QStringLiteral("SELECT max(ProjectNo) FROM Projects"));
    // Each Log In moves `on` forward an hour, so no two sessions start at the same time.
    DateTime on = DateTime::FromParts(2030, 1, 1, 8, 0, 0);
    constexpr int kSteps = 400;
    std::printf(
        "\nThe journal's growth (bytes of its tables a step, over %d steps; a step keeps its rows "
        "before and after):\n",
        kSteps);
    // Each figure is the change in journal bytes and in UndoRows rows over kSteps, divided by
    // kSteps. For example, 800 new rows over 400 steps prints 2.0 row images.
    const auto measure = [&](const char* what, const std::function<void(int)>& step) {
        const qint64 before = JournalBytes(*db);
        const qint64 rowsBefore = Number(*db, QStringLiteral("SELECT count(*) FROM UndoRows"));
        for (int i = 0; i < kSteps; ++i) {
            step(i);
        }
        const double bytes = static_cast<double>(JournalBytes(*db) - before) / kSteps;
        const double rows =
            static_cast<double>(Number(*db, QStringLiteral("SELECT count(*) FROM UndoRows")) - rowsBefore) /
            kSteps;
        std::printf("  %-52s %7.0f bytes  (%.1f row images)\n", what, bytes, rows);
    };
    std::vector<qint64> started;
    measure("Log In", [&](int) {
        on = on + 3600;
        started.push_back(log.Start(on, project));
    });
    // Measured the same way as the others, so a keystroke that wrote to the journal would show up
    // as bytes and rows.
    measure("keystroke in the description (no step)",
            [&](int i) { log.Describe(QStringLiteral("typing %1").arg(i), Recordset::Sync::BeforeReturn); });
    // Alternating the target means every step really moves the running session: even i goes to
    // `other`, odd i goes back to `project`.
    measure("Move Running Session", [&](int i) { log.MoveTo(i % 2 == 0 ? other : project); });
    // Each pass ends one session and starts another, so a session is still running afterwards.
    measure("Log Out (40 characters described) and Log In again", [&](int) {
        log.Finish(on + 1800, QStringLiteral("Reviewed the layout with the client team"), std::nullopt);
        on = on + 3600;
        started.push_back(log.Start(on, project));
    });
    // i runs from 0 to 399 and so picks the sessions from the Log In measurement. Each correction
    // starts 7,200 s after the previous one and lasts 3,000 s, so the corrected sessions never
    // overlap. For example, i = 1 gives 7,200 to 10,200 s after the base day.
    measure("Correct Session (times and description)", [&](int i) {
        log.Correct(started[static_cast<std::size_t>(i)], project, DateTime::FromParts(2031, 1, 1) + i * 7200,
                    DateTime::FromParts(2031, 1, 1) + i * 7200 + 3000,
                    QStringLiteral("Corrected afterwards"));
    });
    measure("Rename Project", [&](int i) {
        Catalogue::RenameProject(*db, project, QStringLiteral("Project renamed %1").arg(i));
    });
    measure("Add Client",
            [&](int i) { Catalogue::AddClient(*db, QStringLiteral("Client added %1").arg(i)); });
    // Deletes the same 400 sessions that the previous measurement corrected.
    measure("Delete Session", [&](int i) { log.Delete(started[static_cast<std::size_t>(i)]); });
    // Deleting a project is a single step, so it is measured here outside `measure` and divided by
    // its session count instead. That count is taken before the delete.
    const qint64 perSessionBefore = JournalBytes(*db);
    const qint64 target =
        Number(*db, QStringLiteral("SELECT SessProj FROM Sessions GROUP BY SessProj ORDER BY "
                                   "count(*) DESC LIMIT 1"));
    const qint64 count =
        Number(*db, QStringLiteral("SELECT count(*) FROM Sessions WHERE SessProj = ?1"), target);
    Catalogue::DeleteProject(*db, target, Catalogue::SessionsOfDeleted::Delete);
    std::printf("  %-52s %7.0f bytes a session (%lld sessions)\n", "Delete Project and its sessions",
                static_cast<double>(JournalBytes(*db) - perSessionBefore) / static_cast<double>(count),
                static_cast<long long>(count));
}

}  // namespace

// Any argument that is neither --runs, --dir nor one of their values is taken as the database; the
// last one given wins. dirAt must be above 0 because index 0 is the program itself.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = IntOption(args, QStringLiteral("--runs"), 7);
    const int dirAt = static_cast<int>(args.indexOf(QStringLiteral("--dir")));
    QTemporaryDir temporary(dirAt > 0 && dirAt + 1 < args.size()
                                ? args[dirAt + 1] + QStringLiteral("/undo-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/undo-XXXXXX"));
    QString path;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") || args[i] == QLatin1String("--dir")) {
            ++i;  // its value
        } else {
            path = args[i];
        }
    }
    // A StoreError from generation, opening or any step ends the run with exit code 2.
    try {
        if (path.isEmpty()) {
            path = temporary.filePath(QStringLiteral("dense25.mdb"));
            std::printf("Generating a team's 25 years in %s ...\n", qPrintable(path));
            FixtureSizes sizes;
            sizes.PerDay = 77;
            sizes.DenseFrom = DateTime::FromParts(2000, 7, 1);
            sizes.DenseTo = DateTime::FromParts(2025, 6, 30);
            GenerateDatabase(path, sizes);
        }
        std::vector<BenchRow> rows;
        {
            // The database is opened inside this block so it is closed before the table is printed
            // and Growth runs.
            auto db = Workspace::OpenDatabase(path);
            const qint64 sessions = Number(*db, QStringLiteral("SELECT count(*) FROM Sessions"));
            // The client whose projects hold nearest 10,000 sessions.
            const QString perClient = QStringLiteral(
                "SELECT p.ProjClient, count(*) AS n FROM Sessions s JOIN Projects p ON p.ProjectNo = "
                "s.SessProj "
                "GROUP BY p.ProjClient ORDER BY abs(count(*) - 10000) LIMIT 1");
            // Picks the client whose count is nearest 10,000. For example, counts of 9,400 and
            // 10,300 differ by 600 and 300, so the second client is chosen.
            Statement st = db->SharedConnection()->Prepare(perClient);
            st.Step();
            const qint64 client = st.Long(0);
            const qint64 held = st.Long(1);
            // Among that client's projects, the one with the most sessions.
            const qint64 largest =
                Number(*db,
                       QStringLiteral(
                           "SELECT s.SessProj FROM Sessions s JOIN Projects p ON p.ProjectNo = s.SessProj "
                           "WHERE p.ProjClient = ?1 GROUP BY s.SessProj ORDER BY count(*) DESC LIMIT 1"),
                       client);
            const qint64 inLargest =
                Number(*db, QStringLiteral("SELECT count(*) FROM Sessions WHERE SessProj = ?1"), largest);
            std::printf("%lld sessions; the client's projects hold %lld, its largest project %lld.\n",
                        static_cast<long long>(sessions), static_cast<long long>(held),
                        static_cast<long long>(inLargest));
            // Each TimeStep leaves its change undone, so all three figures start from the same
            // file.
            TimeStep(
                QStringLiteral("Delete Client (%1 sessions in its projects)").arg(held), *db, runs,
                [&] { Catalogue::DeleteClient(*db, client); }, rows);
            TimeStep(
                QStringLiteral("Delete Project and its %1 sessions").arg(inLargest), *db, runs,
                [&] { Catalogue::DeleteProject(*db, largest, Catalogue::SessionsOfDeleted::Delete); }, rows);
            // Every project of the client with its sessions in one step, as an import would be.
            // The client, its projects and all their sessions in one step: every one of its sessions is
            // kept in the journal and put back.
            TimeStep(
                QStringLiteral("Delete Client, its projects and their %1 sessions").arg(held), *db, runs,
                [&] {
                    // The projects are deleted first, so when DeleteClient runs the client has no
                    // projects left to pass to "No Client", unlike in the first figure.
                    UndoStep step(*db->SharedConnection(), UndoKind::DeleteClient);
                    for (const qint64 project : ProjectsOf(*db, client)) {
                        Catalogue::DeleteProject(*db, project, Catalogue::SessionsOfDeleted::Delete);
                    }
                    Catalogue::DeleteClient(*db, client);
                    step.Commit(QStringLiteral("Delete Client with everything"));
                },
                rows);
        }
        PrintTable(rows);
        // growth.mdb goes into the temporary folder, so it is removed along with that folder.
        Growth(temporary.path());
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 2;
    }
    return 0;
}
