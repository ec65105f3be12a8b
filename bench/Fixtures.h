#pragma once

#include <QString>
#include <QtGlobal>

#include "core/DateTime.h"

// How large a generated database is, and the seed that makes it the same every time.
struct FixtureSizes {
    int Clients = 50;
    int Projects = 200;
    qint64 Sessions = 100000;
    quint64 Seed = 1;
    // A dense database instead: every working day from DenseFrom to DenseTo gets PerDay sessions
    // (a team logging side by side); Sessions is then ignored.
    int PerDay = 0;
    DateTime DenseFrom;
    DateTime DenseTo;
};

// What was written, the "No Client" placeholder included.
struct FixtureSummary {
    qint64 Clients = 0;
    qint64 Projects = 0;
    qint64 Sessions = 0;
    DateTime FirstDateOn;
    DateTime LastDateOn;
};

// Builds a realistic Horolan database at `path`, replacing any file there: the file is made as the
// program makes a new database, opened as the program opens it (which adds "No Client"), then
// filled with companies, their projects and years of working days of sessions, one to four a day,
// ending on Friday 27 June 2025. Rows go in through the store in large transactions. Raises
// StoreError when the store refuses the file or a row.
FixtureSummary GenerateDatabase(const QString& path, const FixtureSizes& sizes);
