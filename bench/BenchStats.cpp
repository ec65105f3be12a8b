/*
 * Turns timing samples into the figures of the results table and prints that table. Median and
 * Percentile take their vectors by value and sort the copy, so callers keep their samples in
 * recorded order. FormatDuration and the helper Figure choose how each number reads. PrintTable
 * pads the columns to a common width and gives each BenchRow a verdict from its Missed rule.
 * PrintTableAndJudge prints the table and derives the edit bench's exit status from the same rows,
 * and IntOption reads that bench's numeric arguments.
 */
#include "BenchStats.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An even count averages the two middle values: {1,2,3,4} gives 2.5, and {3,1,2} gives 2. An
    // empty vector gives 0.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Percentile(std::vector<double> values, double percent) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // The nearest rank is ceil(percent/100 × n), clamped to 1..n and used 1-based. The 99th of 200
    // values is rank 198, which is values[197]. A percent of 100 gives the largest value, and 0
    // clamps to the smallest.
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

QString FormatDuration(double seconds) {
    // 0.0004 gives "400.0 µs", 0.05 gives "50.000 ms" (three decimals below 0.1 s), 0.5 gives
    // "500.0 ms", and 2 gives "2.00 s".
    if (seconds < 1e-3) {
        return QStringLiteral("%1 µs").arg(seconds * 1e6, 0, 'f', 1);
    }
    if (seconds < 1) {
        return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', seconds < 0.1 ? 3 : 1);
    }
    return QStringLiteral("%1 s").arg(seconds, 0, 'f', 2);
}

namespace {

QString Figure(const BenchRow& row, double value) {
    return row.IsRatio ? QStringLiteral("%1 ×").arg(value, 0, 'f', 2) : FormatDuration(value);
}

QString Target(const BenchRow& row) {
    QStringList parts;
    if (row.MedianLimit) {
        parts << QStringLiteral("median ≤ ") + Figure(row, *row.MedianLimit);
    }
    if (row.P99Limit) {
        parts << QStringLiteral("p99 ≤ ") + Figure(row, *row.P99Limit);
    }
    return parts.join(QStringLiteral(", "));
}

// Pads to a width counted in characters, not bytes, so "µ" and "×" keep the columns straight.
QString Pad(const QString& text, int width) {
    return text.leftJustified(width, u' ');
}

}  // namespace

int PrintTableAndJudge(const std::vector<BenchRow>& rows, int unexpectedMessages) {
    PrintTable(rows);
    // Any unexpected message fails the run before targets are looked at, since its figures timed
    // an error path.
    if (unexpectedMessages > 0) {
        return 1;
    }
    for (const BenchRow& row : rows) {
        if (row.Missed()) {
            return 1;
        }
    }
    return 0;
}

void PrintTable(const std::vector<BenchRow>& rows) {
    int whatWidth = 10;
    // The measure column is at least 10 characters wide and grows to the longest What. The dashed
    // rule is 4 characters longer than the header.
    for (const BenchRow& row : rows) {
        whatWidth = std::max(whatWidth, static_cast<int>(row.What.size()));
    }
    const QString header = Pad(QStringLiteral("measure"), whatWidth) + QStringLiteral("  ") +
                           Pad(QStringLiteral("median"), 12) + Pad(QStringLiteral("p99"), 12) +
                           Pad(QStringLiteral("target"), 36) + QStringLiteral("result");
    std::printf("%s\n%s\n", header.toUtf8().constData(),
                QString(header.size() + 4, u'-').toUtf8().constData());
    for (const BenchRow& row : rows) {
        // A row with neither limit is "info". Otherwise it is MISSED when Missed() holds, and
        // "met" when it does not.
        const QString verdict = !row.MedianLimit && !row.P99Limit ? QStringLiteral("info")
                                : row.Missed()                    ? QStringLiteral("MISSED")
                                                                  : QStringLiteral("met");
        QString line = Pad(row.What, whatWidth) + QStringLiteral("  ") + Pad(Figure(row, row.Median), 12) +
                       Pad(row.P99 ? Figure(row, *row.P99) : QString(), 12) + Pad(Target(row), 36) + verdict;
        if (!row.Note.isEmpty()) {
            line += QStringLiteral("  (") + row.Note + u')';
        }
        std::printf("%s\n", line.toUtf8().constData());
    }
}

int IntOption(const QStringList& args, const QString& name, int fallback) {
    const qsizetype at = args.indexOf(name);
    // An absent name, or one given as the last argument, yields the fallback. QString::toInt gives
    // 0 for non-numeric text, so "--runs x" means 0 runs.
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}
