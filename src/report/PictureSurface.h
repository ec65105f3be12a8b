#pragma once

#include "report/DisplayList.h"
#include "report/FontMeasure.h"
#include "report/Surface.h"

class QPaintDevice;

// The preview's picture as a surface: what is drawn goes into a display list, measured with the
// metrics of the device given (the printer), so the preview breaks lines and pages as print does.
class PictureSurface final : public Surface {
  public:
    explicit PictureSurface(QPaintDevice& metricsDevice);

    void Line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) override;
    qint32 Height() const override { return height_; }
    qint32 Width() const override { return width_; }
    // The report sets the height of one sheet first, on a cleared picture: that is the page height
    // by which the items are filed.
    void SetHeight(qint32 twips) override;
    void SetWidth(qint32 twips) override { width_ = twips; }
    // The next sheet stands below the last, parted by a rule.
    void NewPage() override;
    void Cls() override;

    const DisplayList& List() const { return list_; }

  protected:
    double MeasureWidth(const SurfaceFont& font, const QString& text) override;
    double MeasureLineHeight(const SurfaceFont& font) override;
    void DrawText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font) override;

  private:
    FontMeasure measure_;
    DisplayList list_;
    qint32 width_ = 0;
    qint32 height_ = 0;
};
