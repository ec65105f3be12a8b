#pragma once

#include <QByteArray>
#include <optional>

#include "exchange/ImportRecord.h"

// The loggers that keep JSON: Timewarrior's `timew export` (an array of intervals with times in UTC
// as 20240108T080000Z) and Watson's frames file (an array of [start, stop, project, id, tags, ...]
// with Unix times) and its state file (the running frame).
namespace JsonImport {

// The text opens as JSON would: with "[" or "{".
bool LooksLikeJson(const QByteArray& text);

// The records of a JSON file, and its format: the one given, else the one its shape tells. Raises
// ReadFailure for a damaged file, or one of another kind.
std::vector<ImportRecord> Read(const QByteArray& text, std::optional<ImportFormat> format,
                               const ImportOptions& options, ImportFormat& formatRead);

}  // namespace JsonImport
