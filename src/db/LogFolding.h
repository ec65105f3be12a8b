#pragma once

#include <QString>
#include <optional>

// Writes what the log beside a closed database holds (the rows a program that was killed left
// there) into the file itself, and so removes the log: the file alone then holds everything and can
// be copied or moved by itself. Nothing when there was no log to fold in (a file that is no log, or
// holds no change, stays beside it as it is) or it was folded in; otherwise why it could not be (a
// log that is not the file's own among the reasons), and the file and its log stay as they were.
std::optional<QString> FoldLogIntoFile(const QString& path);
