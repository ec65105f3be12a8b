#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <optional>

#include "report/Surface.h"

class QPaintDevice;

// Measures text in twips with a device's own font metrics (the printer's, so that what the preview
// shows breaks where the printed page does). Keeps the metrics of the font last asked for.
class FontMeasure {
  public:
    explicit FontMeasure(QPaintDevice& device);

    double Width(const SurfaceFont& font, const QString& text);
    double LineHeight(const SurfaceFont& font);
    double Ascent(const SurfaceFont& font);
    // Twips per device pixel, and the font as the device takes it.
    double TwipsPerPixel() const { return twipsPerPixel_; }
    const QFont& QtFont(const SurfaceFont& font);

  private:
    const QFontMetricsF& Metrics(const SurfaceFont& font);

    QPaintDevice& device_;
    double twipsPerPixel_;
    std::optional<SurfaceFont> cachedFor_;
    QFont font_;
    std::optional<QFontMetricsF> metrics_;
};

// The Qt font for a surface font, in points.
QFont MakeQtFont(const SurfaceFont& font);
