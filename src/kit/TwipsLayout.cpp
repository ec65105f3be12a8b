/*
 * Maps a window's design in twips to pixels. NeedAcross, NeedDown and NeedRoomFor only ever raise
 * the two stretch factors, so they must run before X, Y, Rect or Place are asked. SetOrigin shifts
 * where design point and pixel meet.
 */
#include "TwipsLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

int Round(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

// A resolution of zero or less falls back to 96.
TwipsLayout::TwipsLayout(double dpi) : dpi_(dpi > 0 ? dpi : 96.0) {}

TwipsLayout::TwipsLayout(const QWidget& window) : TwipsLayout(window.logicalDpiX()) {}

// Example at 96 dpi: 1440 twips give 96 pixels, and 120 wanted raises sx_ to 1.25. A place of no
// width is ignored, which avoids a division by zero.
void TwipsLayout::NeedAcross(double wantedPixels, double givenTwips) {
    if (givenTwips > 0) {
        sx_ = std::max(sx_, wantedPixels / Pixels(givenTwips));
    }
}

void TwipsLayout::NeedDown(double wantedPixels, double givenTwips) {
    if (givenTwips > 0) {
        sy_ = std::max(sy_, wantedPixels / Pixels(givenTwips));
    }
}

void TwipsLayout::NeedRoomFor(const std::vector<TwipsPlace>& places) {
    for (const TwipsPlace& place : places) {
        const QSize wanted = place.Widget->minimumSizeHint();
        // A control with no valid minimum size hint leaves the factors as they are.
        if (wanted.isValid()) {
            NeedAcross(wanted.width(), place.Rect.Width);
            NeedDown(wanted.height(), place.Rect.Height);
        }
    }
}

void TwipsLayout::SetOrigin(QPoint twips, QPoint pixels) {
    twipsOrigin_ = twips;
    pixelOrigin_ = pixels;
}

int TwipsLayout::X(double twips) const {
    // Example: origin twips 0, pixels 40, 96 dpi, sy_ 1.25: Y(720) gives 40 + round(48 × 1.25),
    // which is 100.
    return pixelOrigin_.x() + Round(Pixels(twips - twipsOrigin_.x()) * sx_);
}

int TwipsLayout::Y(double twips) const {
    return pixelOrigin_.y() + Round(Pixels(twips - twipsOrigin_.y()) * sy_);
}

int TwipsLayout::Width(double twips) const {
    return Round(Pixels(twips) * sx_);
}

int TwipsLayout::Height(double twips) const {
    return Round(Pixels(twips) * sy_);
}

QRect TwipsLayout::Rect(const TwipsRect& rect) const {
    // Both edges are rounded, not the width, so neighbours that touch in twips touch on screen.
    const int left = X(rect.Left);
    const int top = Y(rect.Top);
    return QRect(left, top, X(rect.Left + rect.Width) - left, Y(rect.Top + rect.Height) - top);
}

QRect TwipsLayout::Place(const std::vector<TwipsPlace>& places) const {
    QRect bounds;
    for (const TwipsPlace& place : places) {
        place.Widget->setGeometry(Rect(place.Rect));
        // The geometry is read back, since setGeometry keeps a control within its minimum and
        // maximum sizes.
        bounds = bounds.united(place.Widget->geometry());
    }
    return bounds;
}
