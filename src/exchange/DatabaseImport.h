#pragma once

#include <QString>
#include <optional>

#include "exchange/ImportRecord.h"

// Reads a file to import from where it lies, recognised by its content: a database file, which is
// read with the log beside it and never changed (another Horolan database, for a merge; Hamster's
// hamster.db), or any other file as ReadImportFile reads its bytes. A database of another kind, and
// a damaged one, is refused whole with the reason. `format`, when given, is taken instead of the one
// recognised.
ReadOutcome ReadImportPath(const QString& path, const ImportOptions& options,
                           std::optional<ImportFormat> format = std::nullopt);
