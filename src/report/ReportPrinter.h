#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;

// The printer the report goes to for the rest of the run: the system's default, or the one the
// user selected (the system's default itself is never changed and nothing is kept between runs).
// Where the system has no printer, the report goes to a PDF file the user names.
class ReportPrinter {
    Q_DECLARE_TR_FUNCTIONS(ReportPrinter)

  public:
    // `installed` lists the system's printers; the program asks Qt, tests say what they need.
    explicit ReportPrinter(std::function<QStringList()> installed = SystemPrinterNames);

    static QStringList SystemPrinterNames();
    // The entry that stands for a PDF file in the printer choice.
    static QString PdfChoice();

    // The printers offered for selection: the installed ones, then PDF.
    QStringList Choices() const;
    // The choice in force: the selected one, else the system's default, else PDF.
    QString Current() const;
    void Select(const QString& choice) { selected_ = choice; }
    bool PrintsToPdf() const { return Current() == PdfChoice(); }

    // A printer made fresh for one job (or for measuring), on the whole sheet at high resolution.
    std::unique_ptr<QPrinter> NewPrinter() const;

  private:
    std::function<QStringList()> installed_;
    QString selected_;
};
