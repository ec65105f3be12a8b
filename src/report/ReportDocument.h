#pragma once

#include <QLocale>
#include <memory>
#include <optional>

#include "report/ReportLayout.h"
#include "report/ReportRefusal.h"

class PrinterSurface;
class QPrinter;
class ReportPrinter;
class Surface;
struct AppState;
struct ReportChoices;

// The report as a document, apart from any window: what it covers and how its pages are set up
// (the choices kept for the run), the database it reads, the printer it is measured on, and the
// layout of its latest composition. The report window makes one; the preview and the print job
// work on it.
class ReportDocument {
  public:
    ReportDocument(AppState& state, ReportChoices& choices, ReportPrinter& printer,
                   QLocale locale = QLocale::system());
    ~ReportDocument();
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    // The projects and period it covers and how its pages are laid out; changed in place by the
    // windows that set them.
    ReportChoices& Choices() const { return choices_; }
    ReportPrinter& Printer() const { return printer_; }
    const QLocale& Locale() const { return locale_; }
    // True when at least one project is chosen.
    bool HasSelection() const;

    // The printer the report is measured on; made anew after another printer is selected.
    QPrinter& MeasuringPrinter();
    Surface& MeasuringSurface();
    // Makes the run's printer the named one; the next measuring is done on it.
    void SelectPrinter(const QString& name);

    // The report font's steps on the measuring printer, kept as the layout's.
    const ReportLayout& MeasureLines();
    // Lays the whole report out on the picture, measured on the measuring printer, and keeps the
    // layout. Nothing when it was made; otherwise why not, for the window to tell.
    std::optional<ReportRefusal> Compose(Surface& picture);
    // Prints the whole report on the printer's surface, measured there. The kept layout stays
    // that of the latest composition.
    std::optional<ReportRefusal> Print(Surface& printer);
    const ReportLayout& Layout() const { return layout_; }

  private:
    AppState& state_;
    ReportChoices& choices_;
    ReportPrinter& printer_;
    QLocale locale_;
    std::unique_ptr<QPrinter> measuringPrinter_;
    std::unique_ptr<PrinterSurface> measuringSurface_;
    ReportLayout layout_;
};
