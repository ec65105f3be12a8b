#include "report/PrinterSurface.h"

#include <QCoreApplication>
#include <QPrinter>
#include <cmath>

#include "core/NumberFormat.h"

namespace {
QString Tr(const char* text) {
    return QCoreApplication::translate("PrinterSurface", text);
}
}  // namespace

PrinterSurface::PrinterSurface(QPrinter& printer) : printer_(printer), measure_(printer) {
    // A point is 20 twips.
    const QRectF sheet = printer.paperRect(QPrinter::Point);
    width_ = static_cast<qint32>(RoundHalfEven(sheet.width() * 20.0));
    height_ = static_cast<qint32>(RoundHalfEven(sheet.height() * 20.0));
}

PrinterSurface::~PrinterSurface() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

void PrinterSurface::Begin() {
    if (painter_.isActive()) {
        return;
    }
    if (ended_) {
        throw SurfaceError(Tr("the document was already finished"));
    }
    if (!painter_.begin(&printer_)) {
        const QString file = printer_.outputFileName();
        throw SurfaceError(file.isEmpty() ? Tr("the printer could not be started")
                                          : Tr("%1 could not be written").arg(file));
    }
}

void PrinterSurface::Line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) {
    Begin();
    QPen pen(QColor::fromRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    pen.setWidthF(std::max(1.0, Dots(15)));
    painter_.setPen(pen);
    painter_.drawLine(QPointF(Dots(x1), Dots(y1)), QPointF(Dots(x2), Dots(y2)));
}

void PrinterSurface::NewPage() {
    Begin();
    if (!printer_.newPage()) {
        throw SurfaceError(Tr("the printer could not start a new page"));
    }
}

void PrinterSurface::EndDoc() {
    Begin();
    ended_ = true;
    if (!painter_.end()) {
        throw SurfaceError(Tr("the printer could not finish the document"));
    }
}

void PrinterSurface::Abort() {
    if (painter_.isActive()) {
        printer_.abort();
        painter_.end();
    }
    ended_ = true;
}

double PrinterSurface::MeasureWidth(const SurfaceFont& font, const QString& text) {
    return measure_.Width(font, text);
}

double PrinterSurface::MeasureLineHeight(const SurfaceFont& font) {
    return measure_.LineHeight(font);
}

void PrinterSurface::DrawText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font) {
    Begin();
    painter_.setPen(Qt::black);
    painter_.setFont(measure_.QtFont(font));
    painter_.drawText(QPointF(Dots(x), Dots(y) + measure_.Ascent(font) / measure_.TwipsPerPixel()), text);
}
