/*
 * Records the report's rules and texts in a display list for the preview, measuring text with the
 * given device's metrics. NewPage passes the list's page height to StackNextSheet.
 */
#include "report/PictureSurface.h"

#include "core/NumberFormat.h"

PictureSurface::PictureSurface(QPaintDevice& metricsDevice) : measure_(metricsDevice) {}

void PictureSurface::Line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) {
    list_.AddRule(x1, y1, x2, y2, colour);
}

void PictureSurface::SetHeight(qint32 twips) {
    // Only an empty list takes the page height, so a later SetHeight changes Height() but not how
    // the items already drawn are filed by page.
    if (list_.ItemCount() == 0) {
        list_.SetPageHeight(twips);
    }
    height_ = twips;
}

void PictureSurface::NewPage() {
    StackNextSheet(list_.PageHeight());
}

void PictureSurface::Cls() {
    Surface::Cls();
    list_.Clear();
}

double PictureSurface::MeasureWidth(const SurfaceFont& font, const QString& text) {
    return measure_.Width(font, text);
}

double PictureSurface::MeasureLineHeight(const SurfaceFont& font) {
    return measure_.LineHeight(font);
}

void PictureSurface::DrawText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font) {
    // The line height and text width are rounded to whole twips before they are stored with the
    // text.
    list_.AddText(x, y, text, font, static_cast<qint32>(RoundHalfEven(measure_.LineHeight(font))),
                  static_cast<qint32>(RoundHalfEven(measure_.Width(font, text))));
}
