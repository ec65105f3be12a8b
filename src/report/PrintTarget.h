#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Dialogs;
class QPrinter;
class ReportPrinter;

// Where one print job goes: the run's printer, or, where that is a PDF file, the file the user
// names. A PDF is written beside its name first and renamed over it only once complete, so a
// failed job leaves no partial file and an earlier file as it was, and the name never stands empty.
struct PrintTarget {
    std::unique_ptr<QPrinter> Device;
    QString Target;   // the PDF file named; empty on a printer
    QString Partial;  // where the PDF is written first
};

// What a failed job's message says, made from the reason.
using PrintFailedText = std::function<QString(const QString& reason)>;

// The job's device on the run's printer; for a PDF the user names the file first (the dialog titled
// `pdfDialogTitle`, offering `pdfName`). Nothing when the user cancelled or the file cannot be
// written there (told in a message titled `title`).
std::optional<PrintTarget> PreparePrintTarget(ReportPrinter& printer, Dialogs& dialogs, const QString& title,
                                              const QString& pdfDialogTitle, const QString& pdfName,
                                              const PrintFailedText& failed);
// After the job: a PDF that was printed takes its name, one that was not goes. True when the job is
// done; a PDF that could not take its name is told.
bool FinishPrintTarget(PrintTarget& target, bool printed, Dialogs& dialogs, const QString& title,
                       const PrintFailedText& failed);
