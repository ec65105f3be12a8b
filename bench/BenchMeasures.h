#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "BenchStats.h"

// The settings every measure shares.
struct MeasureSettings {
    int Runs = 5;       // each figure is the median of this many runs
    int Writes = 2000;  // keystroke writes in one run
    int Seeks = 2000;   // seeks on each index in one run
    QString Folder;     // where working copies of the database are made
};

// Each measure works on the closed database file `database`, or on copies of it in the folder,
// adds its rows to the table, and records anything that came out wrong in `problems`.
class StoreMeasures {
  public:
    StoreMeasures(QString database, MeasureSettings settings, std::vector<BenchRow>& rows,
                  QStringList& problems)
        : database_(std::move(database)), settings_(std::move(settings)), rows_(rows), problems_(problems) {}

    void Opening();
    void KeystrokeWrites();
    void Seeks();
    void Walks();
    void CheckScans();
    void Compaction();

  private:
    QString WorkingCopy(const QString& name) const;
    bool RunShellVacuum(const QString& source, const QString& target);

    QString database_;
    MeasureSettings settings_;
    std::vector<BenchRow>& rows_;
    QStringList& problems_;
};
