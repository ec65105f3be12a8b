#pragma once

#include <QString>
#include <optional>

#include "db/SetAside.h"

// Copies a closed database file byte for byte to target. The copy is written beside the target and
// renamed into place once it is complete and synced, so a failed copy never leaves a half-written
// file under the target's name, and a file that had the name stays as it was. That file is set
// aside as a new database sets one aside (SetAsideFile), once the copy is whole; where it went is
// told in `replaced`. A target that is a symbolic link is followed to the file it leads to: the copy
// takes that file's place and the link stays, leading to the copy. Returns the description of what
// went wrong, or nothing on success.
std::optional<QString> CopyDatabaseFile(const QString& source, const QString& target,
                                        SetAsideResult* replaced = nullptr);
