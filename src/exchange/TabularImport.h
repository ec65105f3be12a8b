#pragma once

#include <QStringView>
#include <optional>

#include "exchange/ImportRecord.h"

// The loggers that export a table with a heading line: Toggl Track's and Clockify's detailed CSV,
// Kimai's CSV (English or German headings, "," or ";") and Hamster's TSV. Columns are found by their
// headings, whatever their order.
namespace TabularImport {

// The format whose headings the first line of `text` holds; nothing when it is none of them.
std::optional<ImportFormat> Recognise(QStringView text);

// The records of a file of that format. Raises ReadFailure.
std::vector<ImportRecord> Read(QStringView text, ImportFormat format, const ImportOptions& options);

}  // namespace TabularImport
