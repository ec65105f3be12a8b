#pragma once

#include <QByteArray>
#include <optional>

#include "exchange/ImportRecord.h"

// Reads another logger's file, recognised by its content and not its name, into records; a file that
// is of no known kind, or broken anywhere, is refused whole with the line at fault and the reason.
// `format`, when given, is taken instead of the one recognised.
ReadOutcome ReadImportFile(const QByteArray& bytes, const ImportOptions& options,
                           std::optional<ImportFormat> format = std::nullopt);
