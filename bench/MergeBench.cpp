// horolan_merge_bench [--runs N]
//
// A merge of two computers' five-year files (about 100,000 sessions each, a team's dense log): the
// other file holds every session of this one but 2,000 it logged since, 1,000 of the shared ones
// with another description and 1,000 ended later; this one lacks 2,000 the other holds. For each
// run: reading the other file (its private copy checked whole), the plan against this one (the
// preview, differences included), and the write in one transaction with the other's ending chosen
// for every difference. Figures are medians of several runs in wall time; the last line gives the
// process's peak memory.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchStats.h"
#include "Fixtures.h"
#include "db/Database.h"
#include "db/Workspace.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportPlan.h"

namespace {

double PeakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return static_cast<double>(line.mid(6).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
        }
    }
    return 0;
}

// Changes the other computer's file as a second computer's work would.
void WorkOnTheOther(const QString& path) {
    auto db = Workspace::OpenDatabase(path);
    db->Execute(
        QStringLiteral("UPDATE Sessions SET Memo = Memo || ' (edited there)' WHERE SessionNo % 100 = 1"));
    db->Execute(
        QStringLiteral("UPDATE Sessions SET DateOff = datetime(DateOff, '+5 minutes') WHERE "
                       "SessionNo % 100 = 2 AND DateOff IS NOT NULL"));
    db->Execute(QStringLiteral("DELETE FROM Sessions WHERE SessionNo % 50 = 3"));
    db->Close();
}

void WorkOnThisOne(const QString& path) {
    auto db = Workspace::OpenDatabase(path);
    db->Execute(QStringLiteral("DELETE FROM Sessions WHERE SessionNo % 50 = 4"));
    db->Close();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--runs") {
            runs = QByteArray(argv[i + 1]).toInt();
        }
    }
    QTemporaryDir dir;
    FixtureSizes sizes;
    sizes.PerDay = 77;
    sizes.DenseFrom = *DateTime::FromIso(QStringLiteral("2020-07-01 00:00:00"));
    sizes.DenseTo = *DateTime::FromIso(QStringLiteral("2025-06-30 00:00:00"));
    const QString base = dir.filePath(QStringLiteral("base.mdb"));
    const FixtureSummary summary = GenerateDatabase(base, sizes);
    const QString other = dir.filePath(QStringLiteral("work (laptop).mdb"));
    QFile::copy(base, other);
    WorkOnTheOther(other);
    std::printf("two files of %lld sessions over five years\n", static_cast<long long>(summary.Sessions));

    std::vector<double> reads, plans, writes;
    ImportDone done;
    ImportPlan plan;
    for (int run = 0; run < runs; ++run) {
        const QString here = dir.filePath(QStringLiteral("work %1.mdb").arg(run));
        QFile::copy(base, here);
        WorkOnThisOne(here);
        auto db = Workspace::OpenDatabase(here);
        Stopwatch read;
        const ReadOutcome outcome = ReadImportPath(other, ImportOptions{});
        reads.push_back(read.Seconds());
        if (outcome.Refused) {
            std::printf("refused: %s\n", qPrintable(outcome.Refused->Reason));
            return 1;
        }
        Stopwatch planning;
        plan = PlanImport(*db, outcome.Records);
        plans.push_back(planning.Seconds());
        for (ImportPlan::Session& session : plan.Sessions) {
            if (session.Differs) {
                session.Differs->TakeImported = true;
            }
        }
        Stopwatch writing;
        done = ApplyImport(*db, plan);
        writes.push_back(writing.Seconds());
        db->Close();
        QFile::remove(here);
    }
    std::printf("new %d, present %d (differing %d), refused %d; written %d, changed %d\n",
                plan.SessionsWith(ImportPlan::Fate::New), plan.SessionsWith(ImportPlan::Fate::Present),
                plan.Differences(), plan.SessionsWith(ImportPlan::Fate::Refused), done.Sessions,
                done.Changed);
    const double read = Median(reads), planned = Median(plans), written = Median(writes);
    std::printf("read the other file   %s\n", qPrintable(FormatDuration(read)));
    std::printf("plan (the preview)    %s\n", qPrintable(FormatDuration(planned)));
    std::printf("write                 %s\n", qPrintable(FormatDuration(written)));
    std::printf("whole merge           %s (target 3 s)\n",
                qPrintable(FormatDuration(read + planned + written)));
    std::printf("sessions per second   %.0f\n",
                static_cast<double>(summary.Sessions) / (read + planned + written));
    std::printf("peak memory           %.0f MB\n", PeakMegabytes());
    return 0;
}
