/*
 * Decides which printer the report uses and builds QPrinter objects for it. The installed list is
 * asked anew on each call, so printers added or removed during the run are seen.
 */
#include "report/ReportPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>

ReportPrinter::ReportPrinter(std::function<QStringList()> installed) : installed_(std::move(installed)) {}

QStringList ReportPrinter::SystemPrinterNames() {
    return QPrinterInfo::availablePrinterNames();
}

QString ReportPrinter::PdfChoice() {
    return tr("PDF file");
}

QStringList ReportPrinter::Choices() const {
    QStringList choices = installed_();
    choices << PdfChoice();
    return choices;
}

QString ReportPrinter::Current() const {
    const QStringList installed = installed_();
    // A selection counts only while it is PDF or still installed; otherwise the default rules
    // apply again.
    if (!selected_.isEmpty() && (selected_ == PdfChoice() || installed.contains(selected_))) {
        return selected_;
    }
    if (installed.isEmpty()) {
        return PdfChoice();
    }
    // Example: installed {A, B} and default C not listed gives A.
    const QString fallback = QPrinterInfo::defaultPrinterName();
    return installed.contains(fallback) ? fallback : installed.constFirst();
}

std::unique_ptr<QPrinter> ReportPrinter::NewPrinter() const {
    // HighResolution and a full page, so measuring and printing use the whole sheet at the
    // device's resolution.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString current = Current();
    if (current == PdfChoice()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer->setPrinterName(current);
    }
    printer->setFullPage(true);
    printer->setDocName(QStringLiteral("Horolan Report"));
    return printer;
}
