#include "report/FontMeasure.h"

#include <QPaintDevice>

QFont MakeQtFont(const SurfaceFont& font) {
    QFont qt(font.Name);
    qt.setPointSizeF(font.Size > 0 ? font.Size : 1.0);
    qt.setBold(font.Bold);
    qt.setUnderline(font.Underline);
    // Outlines at their designed widths, so that text measured on one device fits on another.
    qt.setHintingPreference(QFont::PreferNoHinting);
    return qt;
}

FontMeasure::FontMeasure(QPaintDevice& device)
    : device_(device), twipsPerPixel_(1440.0 / (device.logicalDpiX() > 0 ? device.logicalDpiX() : 96)) {}

const QFontMetricsF& FontMeasure::Metrics(const SurfaceFont& font) {
    if (!cachedFor_ || !(*cachedFor_ == font)) {
        font_ = MakeQtFont(font);
        metrics_.emplace(font_, &device_);
        cachedFor_ = font;
    }
    return *metrics_;
}

const QFont& FontMeasure::QtFont(const SurfaceFont& font) {
    Metrics(font);
    return font_;
}

double FontMeasure::Width(const SurfaceFont& font, const QString& text) {
    return Metrics(font).horizontalAdvance(text) * twipsPerPixel_;
}

double FontMeasure::LineHeight(const SurfaceFont& font) {
    return Metrics(font).height() * twipsPerPixel_;
}

double FontMeasure::Ascent(const SurfaceFont& font) {
    return Metrics(font).ascent() * twipsPerPixel_;
}
