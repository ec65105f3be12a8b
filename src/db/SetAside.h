#pragma once

#include <QString>

// Where a file that stood in the way of a new one went.
struct SetAsideResult {
    QString From;          // the name it had
    bool Done = false;     // its name is free now
    bool InTrash = false;  // it is in the desktop's trash
    QString KeptAs;        // otherwise the name it is kept under, beside where it was
    QString Error;         // why it could not be moved, when not Done
};

// Moves a file out of the way so that a slip can be undone: to the desktop's trash, or where there
// is none, to a backup name in the same folder ("work (replaced).mdb", then "work (replaced 2).mdb"
// and so on). The rows a log beside it holds are written into it first, so that it moves as one
// whole file; a log or journal that cannot be folded in goes with it, under the same name. When any
// of them cannot go, every one stays where it was and the result says why. Nothing keeps the caller
// waiting: a trash that cannot take the file is passed over for the backup name.
SetAsideResult SetAsideFile(const QString& path);
