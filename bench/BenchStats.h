#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

// Times one piece of work with the steady clock.
class Stopwatch {
  public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

double Median(std::vector<double> values);
// The nearest-rank percentile, `percent` from 0 to 100.
double Percentile(std::vector<double> values, double percent);

// A duration in the unit that suits it: "12.3 µs", "0.41 ms", "1.20 s".
QString FormatDuration(double seconds);

// One line of the results table. Figures are in seconds, except a ratio.
struct BenchRow {
    QString What;
    double Median = 0;
    std::optional<double> P99;
    std::optional<double> MedianLimit;  // the target; none for a figure given for information
    std::optional<double> P99Limit;
    bool IsRatio = false;
    QString Note;

    bool Missed() const {
        return (MedianLimit && Median > *MedianLimit) || (P99Limit && P99 && *P99 > *P99Limit);
    }
};

// Prints the rows as a table with a column saying which targets are met.
void PrintTable(const std::vector<BenchRow>& rows);

// The number after `name` among the program's arguments ("--runs 7"), or the fallback.
int IntOption(const QStringList& args, const QString& name, int fallback);
// Prints the table; the program's exit status: 1 when a target was missed or an unexpected message
// came up during the runs (its figures would not mean what they say), else 0.
int PrintTableAndJudge(const std::vector<BenchRow>& rows, int unexpectedMessages);
