#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

class QWidget;

// Lengths on screen are given in twips, 1440 to the inch, and turned into pixels at the window's
// logical resolution.
constexpr int TwipsPerInch = 1440;

// A place given as left, top, width and height in twips.
struct TwipsRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// One control and its place.
struct TwipsPlace {
    QWidget* Widget;
    TwipsRect Rect;
};

// Lays a window out from its places in twips. Where today's fonts need more room than those places
// give, every place is stretched by the same factor across and the same factor down, so the
// arrangement stays as it was and nothing is larger than it must be.
//
// A window states what its texts need (NeedAcross, NeedDown, or NeedRoomFor on its table), then
// places its table; the factors only ever grow, from 1.
class TwipsLayout {
  public:
    // dpi: the window's logical resolution across (QWidget::logicalDpiX).
    explicit TwipsLayout(double dpi);
    explicit TwipsLayout(const QWidget& window);

    double Pixels(double twips) const { return twips * dpi_ / TwipsPerInch; }

    // This many pixels are wanted where the place gives this many twips.
    void NeedAcross(double wantedPixels, double givenTwips);
    void NeedDown(double wantedPixels, double givenTwips);
    // Each control's minimum size hint against its place.
    void NeedRoomFor(const std::vector<TwipsPlace>& places);

    // Twips at this point of the window's design fall at this pixel (the top of a window's area
    // below its menus and toolbar, say).
    void SetOrigin(QPoint twips, QPoint pixels);

    double ScaleX() const { return sx_; }
    double ScaleY() const { return sy_; }
    int X(double twips) const;
    int Y(double twips) const;
    // A length in twips across or down, stretched.
    int Width(double twips) const;
    int Height(double twips) const;
    QRect Rect(const TwipsRect& rect) const;

    // Sets each control's geometry; gives the bounding rectangle of all of them.
    QRect Place(const std::vector<TwipsPlace>& places) const;

  private:
    double dpi_;
    double sx_ = 1.0;
    double sy_ = 1.0;
    QPoint twipsOrigin_;
    QPoint pixelOrigin_;
};
