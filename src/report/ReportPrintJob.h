#pragma once

#include <QLocale>

class Dialogs;
class ReportPrinter;
struct AppState;

// Prints the report on the run's printer, or, where that is a PDF file, into the file the user
// names (Cancel writes nothing). The PDF is written beside its name first and renamed over it only
// once complete, so a failed job leaves no partial file and an earlier file as it was, and the name
// never stands empty. True when the report was printed.
bool PrintReportJob(AppState& state, Dialogs& dialogs, ReportPrinter& printer,
                    const QLocale& locale = QLocale::system());
