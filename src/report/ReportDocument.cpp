/*
 * Gives the report windows one place to measure, compose and print the report. A measuring
 * QPrinter and its PrinterSurface are made together on first use and dropped together when another
 * printer is selected, so the next measuring runs on the new one. Compose measures on that surface
 * and keeps the resulting layout; Print measures on the target surface and leaves the kept layout
 * alone.
 */
#include "report/ReportDocument.h"

#include <QPrinter>

#include "report/PrinterSurface.h"
#include "report/ReportChoices.h"
#include "report/ReportComposer.h"
#include "report/ReportPrinter.h"

ReportDocument::ReportDocument(AppState& state, ReportChoices& choices, ReportPrinter& printer,
                               QLocale locale)
    : state_(state), choices_(choices), printer_(printer), locale_(std::move(locale)) {}

ReportDocument::~ReportDocument() = default;

bool ReportDocument::HasSelection() const {
    return !choices_.SelectedProjects.empty();
}

QPrinter& ReportDocument::MeasuringPrinter() {
    // Both are made here and nowhere else, so either both exist or neither does.
    if (!measuringPrinter_) {
        measuringPrinter_ = printer_.NewPrinter();
        measuringSurface_ = std::make_unique<PrinterSurface>(*measuringPrinter_);
    }
    return *measuringPrinter_;
}

Surface& ReportDocument::MeasuringSurface() {
    // Called only so that the surface exists.
    MeasuringPrinter();
    return *measuringSurface_;
}

void ReportDocument::SelectPrinter(const QString& name) {
    printer_.Select(name);
    // The surface was built on the measuring printer, so it is dropped first.
    measuringSurface_.reset();
    measuringPrinter_.reset();
}

const ReportLayout& ReportDocument::MeasureLines() {
    // Starts from zeros, so no value from an earlier measuring remains.
    layout_ = ReportLayout{};
    ReportComposer::MeasureLines(choices_, MeasuringSurface(), layout_);
    return layout_;
}

std::optional<ReportRefusal> ReportDocument::Compose(Surface& picture) {
    ReportComposer composer(state_, choices_, MeasuringSurface(), locale_);
    composer.Print_Report(picture);
    // Taken after composing, so it holds what this run laid out.
    layout_ = composer.Layout();
    return composer.Refusal();
}

std::optional<ReportRefusal> ReportDocument::Print(Surface& printer) {
    ReportComposer composer(state_, choices_, printer, locale_);
    composer.Print_Report(printer);
    return composer.Refusal();
}
