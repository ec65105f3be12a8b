#pragma once

#include <QString>

// Raised inside the readers when a file cannot be read whole; the reader's entry turns it into the
// file's refusal. Line 0 speaks of the file as a whole.
struct ReadFailure {
    int Line = 0;
    QString Reason;
};
