/*
 * Draws the label's text itself, elided to fit TextRect, which is the contents rect inset on both
 * sides. It answers tooltip events by showing the whole text only when IsElided says it does not
 * fit; a label with its own tooltip takes QLabel's usual path.
 */
#include "PanelLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

PanelLabel::PanelLabel(Qt::TextElideMode elideMode, QWidget* parent) : QLabel(parent), elideMode_(elideMode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QRect PanelLabel::TextRect() const {
    // At least 3 px on each side: with margin 0, a 100 px contents rect leaves 94 px for text.
    const int pad = std::max(margin(), 3);
    return contentsRect().adjusted(pad, 0, -pad, 0);
}

bool PanelLabel::IsElided() const {
    return fontMetrics().horizontalAdvance(text()) > TextRect().width();
}

void PanelLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = TextRect();
    const QString shown = fontMetrics().elidedText(text(), elideMode_, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

bool PanelLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (IsElided()) {
            QToolTip::showText(help->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
            // With nothing to show, any open tooltip is hidden; returning true still keeps QLabel
            // from showing one.
            event->ignore();
        }
        return true;
    }
    return QLabel::event(event);
}
