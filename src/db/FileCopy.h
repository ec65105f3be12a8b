#pragma once

#include <QString>
#include <optional>

// Copies a closed database file byte for byte to target, replacing any file there. The copy is
// written beside the target and renamed into place once it is complete and synced, so a failed
// copy never leaves a half-written file under the target's name. Returns the description of what
// went wrong, or nothing on success.
std::optional<QString> CopyDatabaseFile(const QString& source, const QString& target);
