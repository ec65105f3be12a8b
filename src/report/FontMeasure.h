#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <array>
#include <memory>
#include <vector>

#include "report/Surface.h"

class QPaintDevice;

// Measures text in twips with a device's own font metrics (the printer's, so that what the preview
// shows breaks where the printed page does). Text in the Latin scripts is measured from each
// character's advance, kept per font: a report measures the same few fonts hundreds of thousands
// of times. Kerning is off in the fonts made here, so those sums are the widths drawn.
class FontMeasure {
  public:
    explicit FontMeasure(QPaintDevice& device);
    ~FontMeasure();

    double Width(const SurfaceFont& font, const QString& text);
    double LineHeight(const SurfaceFont& font);
    // Twips per device pixel.
    double TwipsPerPixel() const { return twipsPerPixel_; }

  private:
    static constexpr int CachedCharacters = 0x0300;  // Latin, up to the combining marks
    struct Entry {
        SurfaceFont Font;
        QFontMetricsF Metrics;
        std::array<float, CachedCharacters> Advances;
    };
    Entry& Find(const SurfaceFont& font);

    QPaintDevice& device_;
    double twipsPerPixel_;
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* last_ = nullptr;
};

// The Qt font for a surface font, in points, without kerning.
QFont MakeQtFont(const SurfaceFont& font);
