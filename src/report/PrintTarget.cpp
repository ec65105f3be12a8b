/*
 * Prepares and finishes a print job's output. PreparePrintTarget makes the printer; for PDF output
 * it asks for the file name, adds the default extension and checks that a ".part" file beside that
 * name can be opened for writing, then points the printer there. FinishPrintTarget deletes that
 * partial file, or syncs it, renames it over the chosen name and syncs the folder. A target with
 * an empty Partial is a plain printer, and FinishPrintTarget returns the printed flag unchanged.
 */
#include "report/PrintTarget.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "core/Dialogs.h"
#include "db/FileSync.h"
#include "report/ReportPrinter.h"

namespace {
QString Tr(const char* text) {
    return QCoreApplication::translate("ReportPrintJob", text);
}
}  // namespace

std::optional<PrintTarget> PreparePrintTarget(ReportPrinter& printer, Dialogs& dialogs, const QString& title,
                                              const QString& pdfDialogTitle, const QString& pdfName,
                                              const PrintFailedText& failed) {
    PrintTarget target;
    target.Device = printer.NewPrinter();
    // Printer output needs no file, so Target and Partial stay empty.
    if (!printer.PrintsToPdf()) {
        return target;
    }
    FileDialogSetup setup;
    setup.Title = pdfDialogTitle;
    setup.Filter = QStringLiteral("PDF(*.pdf)|*.pdf");
    setup.DefaultExt = QStringLiteral("pdf");
    setup.InitialPath = pdfName;
    setup.ConfirmOverwrite = true;
    const std::optional<QString> chosen = dialogs.SaveFileName(setup);
    if (!chosen) {
        return std::nullopt;
    }
    target.Target = WithDefaultExtension(*chosen, setup.DefaultExt);
    target.Partial = target.Target + QStringLiteral(".part");
    // Opening the partial file now reports an unwritable folder before anything is printed. The
    // empty file stays until the printer writes over it or FinishPrintTarget removes it.
    QFile probe(target.Partial);
    if (!probe.open(QIODevice::WriteOnly)) {
        dialogs.MsgBox(failed(Tr("%1 could not be written: %2").arg(target.Target, probe.errorString())),
                       title, MsgIcon::Exclamation, MsgButtons::OK);
        return std::nullopt;
    }
    probe.close();
    target.Device->setOutputFileName(target.Partial);
    return target;
}

bool FinishPrintTarget(PrintTarget& target, bool printed, Dialogs& dialogs, const QString& title,
                       const PrintFailedText& failed) {
    if (target.Partial.isEmpty()) {
        return printed;
    }
    if (!printed) {
        QFile::remove(target.Partial);
        return false;
    }
    // On disk first, then renamed over the earlier file in one step: the name always holds a whole
    // PDF, the old or the new.
    SyncFile(target.Partial);
    // A returned reason means the rename failed; the partial file is then removed so nothing is
    // left beside the name.
    if (const std::optional<QString> failure = ReplaceByRename(target.Partial, target.Target)) {
        QFile::remove(target.Partial);
        dialogs.MsgBox(failed(Tr("%1 could not be written: %2").arg(target.Target, *failure)), title,
                       MsgIcon::Exclamation, MsgButtons::OK);
        return false;
    }
    SyncFolder(QFileInfo(target.Target).absolutePath());
    return true;
}
