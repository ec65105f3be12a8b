/*
 * A widget that paints a DisplayList at a zoom and tells screen readers which page is in view.
 * Show stores the list without owning it, so the list must outlive its use here; it also forgets
 * the page last read and reads page 0. ReadPageAt changes the accessible name and description only
 * when the page changes. paintEvent paints only the exposed rectangle and counts its paints.
 */
#include "report/PreviewPicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "report/DisplayList.h"

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewPicture::Show(const DisplayList* list, double zoom) {
    list_ = list;
    zoom_ = zoom;
    pageRead_ = -1;
    ReadPageAt(0);
    update();
}

void PreviewPicture::ReadPageAt(int y) {
    const qint32 pages = list_ != nullptr ? list_->PageCount() : 0;
    if (pages == 0) {
        setAccessibleName(tr("Empty report page"));
        setAccessibleDescription(QString());
        return;
    }
    // At zoom 0.5 and 96 dpi, PixelsPerTwip is 1/30, so y = 300 gives 9000 twips. On a 15840-twip
    // page that is page 0. A negative y counts as 0, and pages past the end clamp to the last.
    const double twips = std::max(0, y) / std::max(PixelsPerTwip(), 1e-9);
    const qint32 page =
        std::clamp(static_cast<qint32>(twips / std::max(1, list_->PageHeight())), qint32{0}, pages - 1);
    if (page == pageRead_) {
        return;
    }
    pageRead_ = page;
    setAccessibleName(tr("Report page %1 of %2").arg(page + 1).arg(pages));
    setAccessibleDescription(PageText(page));
}

QString PreviewPicture::PageText(qint32 page) const {
    if (list_ == nullptr || page < 0 || page >= list_->PageCount()) {
        return QString();
    }
    std::vector<const DisplayList::Text*> texts;
    for (const DisplayList::Text& text : list_->PageTexts(page)) {
        texts.push_back(&text);
    }
    // Texts are sorted top to bottom, then left to right. The sort is stable, so texts at the same
    // spot keep their drawn order.
    std::stable_sort(texts.begin(), texts.end(), [](const DisplayList::Text* a, const DisplayList::Text* b) {
        return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
    });
    QStringList lines;
    qint32 lineY = 0;
    for (const DisplayList::Text* text : texts) {
        // Texts sharing one Y join into a single line, separated by spaces.
        if (lines.isEmpty() || text->Y != lineY) {
            lines << text->Value;
            lineY = text->Y;
        } else {
            lines.back() += QLatin1Char(' ') + text->Value;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

double PreviewPicture::PixelsPerTwip() const {
    return zoom_ * logicalDpiX() / 1440.0;
}

void PreviewPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing);
    lastPainted_ = list_ != nullptr ? list_->Paint(painter, event->rect(), PixelsPerTwip()) : 0;
    ++paints_;
}
