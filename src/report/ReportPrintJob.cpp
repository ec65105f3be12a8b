/*
 * Runs one print job for a document. It refuses an empty selection, prepares a print target
 * through the dialogs, prints while a wait cursor shows, and aborts the surface if the composer
 * refuses. It then lets FinishPrintTarget complete or discard the target.
 */
#include "report/ReportPrintJob.h"

#include <QCoreApplication>
#include <QPrinter>

#include "core/Dialogs.h"
#include "kit/WaitCursor.h"
#include "report/PrintTarget.h"
#include "report/PrinterSurface.h"
#include "report/ReportComposer.h"
#include "report/ReportDocument.h"
#include "report/ReportFileName.h"
#include "report/ReportPrinter.h"

namespace {
QString Tr(const char* text) {
    return QCoreApplication::translate("ReportPrintJob", text);
}
}  // namespace

bool PrintReportJob(ReportDocument& document, Dialogs& dialogs) {
    const QString title = QStringLiteral("Horolan Report");
    if (!document.HasSelection()) {
        dialogs.MsgBox(QStringLiteral("No projects selected"), title, MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    // Shared by preparing and finishing, so both word failures as the composer does.
    const PrintFailedText failed = [](const QString& reason) { return ReportComposer::FailedText(reason); };
    std::optional<PrintTarget> target =
        PreparePrintTarget(document.Printer(), dialogs, title, Tr("Print Horolan Report to PDF"),
                           ReportFileName(document.Choices(), QStringLiteral("pdf")), failed);
    if (!target) {
        return false;
    }
    bool printed = false;
    {
        const WaitCursor wait;
        PrinterSurface surface(*target->Device);
        const std::optional<ReportRefusal> refusal = document.Print(surface);
        printed = !refusal;
        if (refusal) {
            ShowRefusal(dialogs, *refusal);
            // Discards what was already sent to the device.
            surface.Abort();
        }
    }
    return FinishPrintTarget(*target, printed, dialogs, title, failed);
}
