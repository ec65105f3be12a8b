#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <functional>

class QIODevice;
struct AppState;
struct ReportChoices;

// The report as comma-separated lines for a text file. Fields are joined by ", "; a field holding a
// comma, a double quote, a carriage return or a line feed is written as a quoted field directly after
// its comma (inner quotes doubled), so any CSV reader keeps it in its column.
namespace ReportExport {

// A title, client name or description as it stands in a line after its separator: ", text", or
// ",\"te, xt\"" when it must be quoted.
QString AfterSeparator(const QString& field);
// The same for the first field of a line.
QString FirstField(const QString& field);

// Emits every line of the export for the chosen projects and period of the state's database, as
// UTF-8 without line ends; each line is valid only during the call. Raises StoreError.
void WriteUtf8Lines(AppState& state, const ReportChoices& choices, const QLocale& locale,
                    const std::function<void(QByteArrayView)>& out);
// The same lines as text.
void WriteLines(AppState& state, const ReportChoices& choices, const QLocale& locale,
                const std::function<void(const QString&)>& out);

// Writes the export to the device, UTF-8 with CRLF line ends, as Save writes the file; false when the
// device took less than it was given. Raises StoreError.
bool WriteTo(AppState& state, const ReportChoices& choices, const QLocale& locale, QIODevice& device);
// Writes the export to the file at path, UTF-8 with CRLF line ends, replacing it only once every
// line has been written. False, with the reason, when the file could not be written; a store
// failure raises StoreError and leaves any earlier file as it was.
bool Save(AppState& state, const ReportChoices& choices, const QString& path, const QLocale& locale,
          QString& reason);

}  // namespace ReportExport
