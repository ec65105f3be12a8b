#pragma once

#include <QByteArray>
#include <optional>

#include "exchange/ImportRecord.h"

// The loggers that keep JSON: Timewarrior's `timew export` (an array of intervals with times in UTC
// as 20240108T080000Z) and Watson's frames file (an array of [start, stop, project, id, tags, ...]
// with Unix times) and its state file (the running frame).
namespace JsonImport {

// The format of a JSON text; nothing when it does not open as JSON. Raises ReadFailure for a text
// that opens as JSON but is damaged or of another kind.
std::optional<ImportFormat> Recognise(const QByteArray& text);

// The records of a file of that format. Raises ReadFailure.
std::vector<ImportRecord> Read(const QByteArray& text, ImportFormat format, const ImportOptions& options);

}  // namespace JsonImport
