/*
 * Sends a report to a QPrinter one sheet at a time, collecting each sheet's rules and texts in a
 * display list. The first Line or DrawText starts the painter. NewPage paints the sheet and asks
 * for a new page, and EndDoc paints the last sheet and ends the painter. After EndDoc or Abort,
 * any further drawing throws SurfaceError.
 */
#include "report/PrinterSurface.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QRect>
#include <climits>

#include "core/NumberFormat.h"

namespace {
QString Tr(const char* text) {
    return QCoreApplication::translate("PrinterSurface", text);
}
}  // namespace

PrinterSurface::PrinterSurface(QPrinter& printer) : printer_(printer), measure_(printer) {
    // A point is 20 twips.
    const QRectF sheet = printer.paperRect(QPrinter::Point);
    // A 612 by 792 point sheet gives 12240 by 15840 twips.
    width_ = static_cast<qint32>(RoundHalfEven(sheet.width() * 20.0));
    height_ = static_cast<qint32>(RoundHalfEven(sheet.height() * 20.0));
    sheet_.SetPageHeight(height_);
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
    // Begin returns early while the painter is active, so this check only stops a new document
    // after EndDoc or Abort.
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
    sheet_.AddRule(x1, y1, x2, y2, colour);
}

void PrinterSurface::PaintSheet() {
    // The rectangle covers every item, so the whole sheet is painted, and 1/TwipsPerPixel scales
    // twips to printer pixels. Clearing the list afterwards keeps these items off the next page.
    sheet_.Paint(painter_, QRect(0, 0, INT_MAX / 2, INT_MAX / 2), 1.0 / measure_.TwipsPerPixel());
    sheet_.Clear();
}

void PrinterSurface::NewPage() {
    Begin();
    PaintSheet();
    if (!printer_.newPage()) {
        throw SurfaceError(Tr("the printer could not start a new page"));
    }
}

void PrinterSurface::EndDoc() {
    Begin();
    PaintSheet();
    // ended_ is set before end(), so a document whose end failed still cannot be restarted.
    ended_ = true;
    if (!painter_.end()) {
        throw SurfaceError(Tr("the printer could not finish the document"));
    }
}

void PrinterSurface::Abort() {
    sheet_.Clear();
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
    sheet_.AddText(x, y, text, font, static_cast<qint32>(RoundHalfEven(measure_.LineHeight(font))),
                   static_cast<qint32>(RoundHalfEven(measure_.Width(font, text))));
}
