#pragma once

#include <QString>

// Where a file that stood in the way of a new one went.
struct SetAsideResult {
    bool Done = false;     // its name is free now
    bool InTrash = false;  // it is in the desktop's trash
    QString KeptAs;        // otherwise the name it is kept under, beside where it was
    QString Error;         // why it could not be moved, when not Done
};

// Moves a file out of the way so that a slip can be undone: to the desktop's trash, or where there
// is none, to a backup name in the same folder ("work (replaced).mdb", then "work (replaced 2).mdb"
// and so on). A log or journal SQLite kept beside it goes with it.
SetAsideResult SetAsideFile(const QString& path);
