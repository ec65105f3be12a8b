#pragma once

#include <QPainter>

#include "report/DisplayList.h"
#include "report/FontMeasure.h"
#include "report/Surface.h"

class QPrinter;

// The printer as a surface: the whole sheet, (0, 0) at its corner. What is drawn on a sheet is kept
// in a display list and painted when the sheet is done, by the same routine that paints the
// preview. The document begins with the first thing drawn and ends with EndDoc. One surface per
// print job, over a printer made for that job.
class PrinterSurface final : public Surface {
  public:
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;

    void Line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) override;
    qint32 Height() const override { return height_; }
    qint32 Width() const override { return width_; }
    void NewPage() override;
    void EndDoc() override;

    // Gives up the job: nothing more is sent.
    void Abort();
    bool Started() const { return painter_.isActive(); }

  protected:
    double MeasureWidth(const SurfaceFont& font, const QString& text) override;
    double MeasureLineHeight(const SurfaceFont& font) override;
    void DrawText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font) override;

  private:
    void Begin();
    // Paints the sheet's items on the printer's page and empties the list.
    void PaintSheet();

    QPrinter& printer_;
    QPainter painter_;
    FontMeasure measure_;
    DisplayList sheet_;
    qint32 width_;
    qint32 height_;
    bool ended_ = false;
};
