#include "report/ReportPrintJob.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "core/Dialogs.h"
#include "db/FileSync.h"
#include "kit/WaitCursor.h"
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
    ReportPrinter& printer = document.Printer();
    std::unique_ptr<QPrinter> device = printer.NewPrinter();
    QString target;
    QString partial;
    if (printer.PrintsToPdf()) {
        FileDialogSetup setup;
        setup.Title = Tr("Print Horolan Report to PDF");
        setup.Filter = QStringLiteral("PDF(*.pdf)|*.pdf");
        setup.DefaultExt = QStringLiteral("pdf");
        setup.InitialPath = ReportFileName(document.Choices(), setup.DefaultExt);
        setup.ConfirmOverwrite = true;
        const std::optional<QString> chosen = dialogs.SaveFileName(setup);
        if (!chosen) {
            return false;
        }
        target = WithDefaultExtension(*chosen, setup.DefaultExt);
        partial = target + QStringLiteral(".part");
        QFile probe(partial);
        if (!probe.open(QIODevice::WriteOnly)) {
            dialogs.MsgBox(ReportComposer::FailedText(
                               Tr("%1 could not be written: %2").arg(target, probe.errorString())),
                           title, MsgIcon::Exclamation, MsgButtons::OK);
            return false;
        }
        probe.close();
        device->setOutputFileName(partial);
    }

    bool printed = false;
    {
        const WaitCursor wait;
        PrinterSurface surface(*device);
        const std::optional<ReportRefusal> refusal = document.Print(surface);
        printed = !refusal;
        if (refusal) {
            ShowRefusal(dialogs, *refusal);
            surface.Abort();
        }
    }
    if (partial.isEmpty()) {
        return printed;
    }
    if (!printed) {
        QFile::remove(partial);
        return false;
    }
    // On disk first, then renamed over the earlier file in one step: the name always holds a whole
    // PDF, the old or the new.
    SyncFile(partial);
    if (const std::optional<QString> failure = ReplaceByRename(partial, target)) {
        QFile::remove(partial);
        dialogs.MsgBox(ReportComposer::FailedText(Tr("%1 could not be written: %2").arg(target, *failure)),
                       title, MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    SyncFolder(QFileInfo(target).absolutePath());
    return true;
}
