#include "report/ReportDocument.h"

#include <QPrinter>

#include "app/AppState.h"
#include "report/PrinterSurface.h"
#include "report/ReportComposer.h"
#include "report/ReportPrinter.h"

ReportDocument::ReportDocument(AppState& state, ReportPrinter& printer, QLocale locale)
    : state_(state), printer_(printer), locale_(std::move(locale)) {}

ReportDocument::~ReportDocument() = default;

bool ReportDocument::HasSelection() const {
    return state_.SelectedProjectCount >= 0;
}

QPrinter& ReportDocument::MeasuringPrinter() {
    if (!measuringPrinter_) {
        measuringPrinter_ = printer_.NewPrinter();
        measuringSurface_ = std::make_unique<PrinterSurface>(*measuringPrinter_);
    }
    return *measuringPrinter_;
}

Surface& ReportDocument::MeasuringSurface() {
    MeasuringPrinter();
    return *measuringSurface_;
}

void ReportDocument::SelectPrinter(const QString& name) {
    printer_.Select(name);
    measuringSurface_.reset();
    measuringPrinter_.reset();
}

const ReportLayout& ReportDocument::MeasureLines() {
    layout_ = ReportLayout{};
    ReportComposer::MeasureLines(state_, MeasuringSurface(), layout_);
    return layout_;
}

std::optional<ReportRefusal> ReportDocument::Compose(Surface& picture) {
    ReportComposer composer(state_, MeasuringSurface(), locale_);
    composer.Print_Report(picture, false);
    layout_ = composer.Layout();
    return composer.Refusal();
}

std::optional<ReportRefusal> ReportDocument::Print(Surface& printer) {
    ReportComposer composer(state_, printer, locale_);
    composer.Print_Report(printer, true);
    return composer.Refusal();
}
