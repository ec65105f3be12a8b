/*
 * Keeps a drawing that persists on a white framed panel. Print adds each text to a list, together
 * with the font and colour in force and its position in twips, and paintEvent redraws the whole
 * list in pixels on every repaint. Cls empties the list and puts the position back at the top
 * left. The font and colour setters change only what later Prints record. Measuring and painting
 * convert between pixels and twips with the same factor, taken from the widget's logical DPI, so a
 * text's width and line height match where it is drawn.
 */
#include "PictureBox.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "kit/TwipsLayout.h"

namespace {

// Rounds to the nearest whole twip: with 0.5 pixels per twip, 10.3 pixels gives 20.6, stored as
// 21.
int ToTwips(double pixels, double pixelsPerTwip) {
    return static_cast<int>(std::lround(pixels / pixelsPerTwip));
}

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent), font_(QStringLiteral("Arial")) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // The texts are drawn black and red whatever the desktop's colours, so the sheet is always white.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

// One factor serves both directions, so a width measured in twips paints back at the same pixel
// width.
double PictureBox::PixelsPerTwipX() const {
    return logicalDpiX() / static_cast<double>(TwipsPerInch);
}

double PictureBox::PixelsPerTwipY() const {
    return logicalDpiY() / static_cast<double>(TwipsPerInch);
}

void PictureBox::Cls() {
    printed_.clear();
    CurrentX = 0;
    CurrentY = 0;
    // The accessible description mirrors the printed lines, so clearing the picture clears the
    // text a screen reader gets as well.
    setAccessibleDescription(QString());
    update();
}

void PictureBox::SetFontName(const QString& name) {
    font_.setFamily(name);
}

void PictureBox::SetFontSize(double points) {
    font_.setPointSizeF(points);
}

void PictureBox::SetFontBold(bool bold) {
    font_.setBold(bold);
}

void PictureBox::SetFontItalic(bool italic) {
    font_.setItalic(italic);
}

void PictureBox::SetForeColor(const QColor& colour) {
    colour_ = colour;
}

int PictureBox::TextWidth(const QString& text) const {
    return ToTwips(QFontMetricsF(font_, this).horizontalAdvance(text), PixelsPerTwipX());
}

// Gives the height of one line in the current font, whatever the text; Print uses it to step
// CurrentY down.
int PictureBox::TextHeight(const QString&) const {
    return ToTwips(QFontMetricsF(font_, this).height(), PixelsPerTwipY());
}

int PictureBox::ScaleWidth() const {
    return ToTwips(contentsRect().width(), PixelsPerTwipX());
}

int PictureBox::ScaleHeight() const {
    return ToTwips(contentsRect().height(), PixelsPerTwipY());
}

void PictureBox::Print(const QString& text) {
    printed_.push_back(PrintedText{text, CurrentX, CurrentY, font_, colour_});
    // What is drawn is also a screen reader's text, a line for each line printed.
    const QString read = accessibleDescription();
    setAccessibleDescription(read.isEmpty() ? text : read + QLatin1Char('\n') + text);
    CurrentX = 0;
    // Each Print moves down one line, so Prints that follow one another stack downward from the
    // current Y.
    CurrentY += TextHeight(text);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Text wider than the inside of the frame is cut off at the frame instead of painting over it.
    painter.setClipRect(contentsRect());
    const QPointF origin = contentsRect().topLeft();
    for (const PrintedText& item : printed_) {
        painter.setFont(item.Font);
        painter.setPen(item.Colour);
        const QFontMetricsF metrics(item.Font, this);
        // The stored Y is the top of the line, and adding the ascent gives the baseline that
        // drawText expects. Each item is drawn in its own font, so a later font change leaves text
        // already printed as it was.
        painter.drawText(
            origin + QPointF(item.X * PixelsPerTwipX(), item.Y * PixelsPerTwipY() + metrics.ascent()),
            item.Text);
    }
}
