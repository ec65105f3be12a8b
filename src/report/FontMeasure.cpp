/*
 * Measures text in twips on one paint device with unhinted, unkerned Qt fonts. Find keeps one
 * entry per distinct font, holding its metrics on that device and a table of per-character
 * advances filled on first use. Width and LineHeight both go through Find and scale pixels by a
 * factor fixed at construction.
 */
#include "report/FontMeasure.h"

#include <QPaintDevice>

QFont MakeQtFont(const SurfaceFont& font) {
    QFont qt(font.Name);
    qt.setPointSizeF(font.Size > 0 ? font.Size : 1.0);
    qt.setBold(font.Bold);
    qt.setUnderline(font.Underline);
    qt.setKerning(false);
    // Outlines at their designed widths, so that text measured on one device fits on another.
    qt.setHintingPreference(QFont::PreferNoHinting);
    return qt;
}

// At 600 dpi each pixel is 1440 / 600 = 2.4 twips; a device reporting no DPI is taken as 96.
FontMeasure::FontMeasure(QPaintDevice& device)
    : device_(device), twipsPerPixel_(1440.0 / (device.logicalDpiX() > 0 ? device.logicalDpiX() : 96)) {}

FontMeasure::~FontMeasure() = default;

FontMeasure::Entry& FontMeasure::Find(const SurfaceFont& font) {
    if (last_ != nullptr && last_->Font == font) {
        return *last_;
    }
    for (const auto& entry : entries_) {
        if (entry->Font == font) {
            last_ = entry.get();
            return *last_;
        }
    }
    entries_.push_back(
        std::unique_ptr<Entry>(new Entry{font, QFontMetricsF(MakeQtFont(font), &device_), {}}));
    last_ = entries_.back().get();
    last_->Advances.fill(-1.0f);
    return *last_;
}

double FontMeasure::Width(const SurfaceFont& font, const QString& text) {
    Entry& entry = Find(font);
    double pixels = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // One character outside the table sends the whole string to Qt's own measure.
        if (code >= CachedCharacters) {
            return entry.Metrics.horizontalAdvance(text) * twipsPerPixel_;
        }
        float& advance = entry.Advances[code];
        if (advance < 0) {
            advance = static_cast<float>(entry.Metrics.horizontalAdvance(c));
        }
        pixels += advance;
    }
    return pixels * twipsPerPixel_;
}

double FontMeasure::LineHeight(const SurfaceFont& font) {
    return Find(font).Metrics.height() * twipsPerPixel_;
}
