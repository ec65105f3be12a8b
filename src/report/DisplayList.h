#pragma once

#include <QString>
#include <vector>

#include "report/Surface.h"

class QPainter;
class QRect;

// What the report drew on the preview's picture or on a printed sheet: texts and lines kept per page,
// so that painting a part of the picture touches only the pages that part shows. Nothing is ever rendered
// into a bitmap of the whole report.
class DisplayList {
  public:
    struct Text {
        qint32 X;
        qint32 Y;
        quint16 Font;  // index into the fonts used
        qint32 Width;  // as measured for the layout: the screen shows the text exactly this wide
        QString Value;
    };
    struct Rule {
        qint32 X1, Y1, X2, Y2;
        quint32 Colour;
    };

    void Clear();
    // Pages are this many twips apart; items are filed by the page their top falls on.
    void SetPageHeight(qint32 twips);
    qint32 PageHeight() const { return pageHeight_; }

    void AddText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font, qint32 lineHeight,
                 qint32 width = 0);
    void AddRule(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour);

    qint32 PageCount() const { return static_cast<qint32>(pages_.size()); }
    qint64 ItemCount() const;
    const std::vector<Text>& PageTexts(qint32 page) const { return pages_[page].Texts; }
    const std::vector<Rule>& PageRules(qint32 page) const { return pages_[page].Rules; }
    const SurfaceFont& FontOf(const Text& text) const { return fonts_[text.Font]; }

    // Paints the items that fall in `exposed` (pixels of the picture), at `pixelsPerTwip`, black on
    // the painter's background: the one routine for the preview's widget and the printer's sheet.
    // Gives the number of items painted.
    qint64 Paint(QPainter& painter, const QRect& exposed, double pixelsPerTwip) const;

  private:
    struct Page {
        std::vector<Text> Texts;
        std::vector<Rule> Rules;
    };
    Page& PageAt(qint32 y);
    quint16 FontIndex(const SurfaceFont& font);

    qint32 pageHeight_ = 16838;
    qint32 tallestLine_ = 0;  // a text reaches this far below its top
    std::vector<Page> pages_;
    std::vector<SurfaceFont> fonts_;
};
