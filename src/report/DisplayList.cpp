/*
 * Files texts and rules by page as they are added, and paints back only the pages an exposed
 * rectangle can reach. Positions are in twips, which Paint turns into pixels with pixelsPerTwip.
 * Each font is kept once in fonts_, and texts refer to it by index, so Paint sets a font only when
 * the index changes. tallestLine_ holds the largest line height added, so Paint can reach back for
 * texts that start above the exposed part but run into it.
 */
#include "report/DisplayList.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "report/FontMeasure.h"

// The page height is kept.
void DisplayList::Clear() {
    pages_.clear();
    fonts_.clear();
    tallestLine_ = 0;
}

void DisplayList::SetPageHeight(qint32 twips) {
    // At least 1, so the divisions in PageAt and Paint never divide by zero.
    pageHeight_ = std::max<qint32>(1, twips);
}

DisplayList::Page& DisplayList::PageAt(qint32 y) {
    // Negative positions go to page 0. Pages are added on demand: y = 40000 at the default 16838
    // is page 2, and pages_ grows to three.
    const qint32 page = std::max<qint32>(0, y / pageHeight_);
    if (static_cast<std::size_t>(page) >= pages_.size()) {
        pages_.resize(static_cast<std::size_t>(page) + 1);
    }
    return pages_[static_cast<std::size_t>(page)];
}

// Equal fonts share one index, found by a linear search in the order they were first added.
quint16 DisplayList::FontIndex(const SurfaceFont& font) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i] == font) {
            return static_cast<quint16>(i);
        }
    }
    fonts_.push_back(font);
    return static_cast<quint16>(fonts_.size() - 1);
}

void DisplayList::AddText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font, qint32 lineHeight,
                          qint32 width) {
    tallestLine_ = std::max(tallestLine_, lineHeight);
    PageAt(y).Texts.push_back(Text{x, y, FontIndex(font), width, text});
}

void DisplayList::AddRule(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) {
    const Rule rule{x1, y1, x2, y2, colour};
    // A rule whose ends lie on different pages is filed on both ends' pages. One whose ends share
    // a page is filed once.
    Page& first = PageAt(std::min(y1, y2));
    first.Rules.push_back(rule);
    Page& last = PageAt(std::max(y1, y2));
    if (&last != &first) {
        last.Rules.push_back(rule);
    }
}

qint64 DisplayList::ItemCount() const {
    qint64 count = 0;
    for (const Page& page : pages_) {
        count += static_cast<qint64>(page.Texts.size() + page.Rules.size());
    }
    return count;
}

qint64 DisplayList::Paint(QPainter& painter, const QRect& exposed, double pixelsPerTwip) const {
    if (pages_.empty() || pixelsPerTwip <= 0) {
        return 0;
    }
    // The top reaches back one tallest line, so a text whose top lies above the exposed part is
    // still painted. QRect's bottom is inclusive, hence the +1.
    const double top = exposed.top() / pixelsPerTwip - tallestLine_;
    const double bottom = (exposed.bottom() + 1) / pixelsPerTwip;
    const qint32 lastPage = static_cast<qint32>(pages_.size()) - 1;
    // Both ends are clamped to existing pages, so exposed areas past the report paint nothing new.
    const qint32 from = std::clamp<qint32>(static_cast<qint32>(top / pageHeight_), 0, lastPage);
    const qint32 to = std::clamp<qint32>(static_cast<qint32>(bottom / pageHeight_), 0, lastPage);

    // Sizes in points turn into pixels at the device's own resolution; the zoom is in pixelsPerTwip.
    const int deviceDpi = painter.device() != nullptr ? painter.device()->logicalDpiY() : 96;
    // Font sizes are in points, which Qt turns into pixels at the device's dpi. This factor leaves
    // only the zoom. At 96 dpi and 96/1440 pixels per twip it is 1; at twice that zoom it is 2.
    const double fontScale = pixelsPerTwip * 1440.0 / (deviceDpi > 0 ? deviceDpi : 96);
    qint64 painted = 0;
    int fontInUse = -1;
    painter.setPen(Qt::black);
    // Each text runs in the direction of its own first letter (a Hebrew description right to left),
    // whatever the device's painter starts with: a widget's left to right, a printer's its own.
    const Qt::LayoutDirection direction = painter.layoutDirection();
    // The painter's own direction is restored after the loop.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    for (qint32 p = from; p <= to; ++p) {
        const Page& page = pages_[static_cast<std::size_t>(p)];
        for (const Rule& rule : page.Rules) {
            // Colours are kept as 0xBBGGRR; a rule is 15 twips thick, never thinner than a dot.
            QPen pen(
                QColor::fromRgb(rule.Colour & 0xFF, (rule.Colour >> 8) & 0xFF, (rule.Colour >> 16) & 0xFF));
            // At 96/1440 pixels per twip, 15 twips is exactly one pixel.
            pen.setWidthF(std::max(1.0, 15 * pixelsPerTwip));
            painter.setPen(pen);
            painter.drawLine(QPointF(rule.X1 * pixelsPerTwip, rule.Y1 * pixelsPerTwip),
                             QPointF(rule.X2 * pixelsPerTwip, rule.Y2 * pixelsPerTwip));
            ++painted;
        }
        // The black pen is reset after the coloured rules.
        painter.setPen(Qt::black);
        for (const Text& text : page.Texts) {
            const double y = text.Y * pixelsPerTwip;
            // Each text is taken as one tallest line high when tested against the exposed part.
            if (y > exposed.bottom() + 1 || y + tallestLine_ * pixelsPerTwip < exposed.top()) {
                continue;
            }
            // Only a change of font index sets a new font.
            if (text.Font != fontInUse) {
                SurfaceFont font = fonts_[text.Font];
                font.Size *= fontScale;
                painter.setFont(MakeQtFont(font));
                fontInUse = text.Font;
            }
            const QFontMetricsF metrics(painter.font(), painter.device());
            // Text.Y is the top of the line, but drawText places the baseline, hence the ascent.
            const QPointF at(text.X * pixelsPerTwip, y + metrics.ascent());
            // Screen fonts round their advances at small sizes; the text is fitted to the width it
            // has on paper, so lines end where the printed ones do.
            const double onScreen = metrics.horizontalAdvance(text.Value);
            const double onPaper = text.Width * pixelsPerTwip;
            // Texts are stretched only when a width was measured and it differs by more than half
            // a percent. Paper 200 against screen 196 pixels gives a ratio of about 1.02, so that
            // text is scaled horizontally.
            if (text.Width > 0 && onScreen > 0 && std::abs(onPaper / onScreen - 1.0) > 0.005) {
                painter.save();
                painter.translate(at);
                painter.scale(onPaper / onScreen, 1.0);
                painter.drawText(QPointF(0, 0), text.Value);
                painter.restore();
            } else {
                painter.drawText(at, text.Value);
            }
            ++painted;
        }
    }
    painter.setLayoutDirection(direction);
    return painted;
}
