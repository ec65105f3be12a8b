#include "report/PreviewPicture.h"

#include <QPaintEvent>
#include <QPainter>

#include "report/DisplayList.h"

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PreviewPicture::Show(const DisplayList* list, double zoom) {
    list_ = list;
    zoom_ = zoom;
    update();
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
