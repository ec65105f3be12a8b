#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "report/Surface.h"

// A surface with fixed font metrics that keeps what is drawn, so that layouts can be checked to the
// twip: every character is 10 twips wide per point of size and a line is 20 twips high per point
// (a 10-point character 100 twips, a 10-point line 200 twips), whatever the typeface or weight.
class RecordingSurface final : public Surface {
  public:
    struct Text {
        qint32 X;
        qint32 Y;
        QString Value;
        SurfaceFont Font;
    };
    struct Rule {
        qint32 X1, Y1, X2, Y2;
        quint32 Colour;
    };

    // A sheet of the given size; A4 unless told.
    explicit RecordingSurface(qint32 width = 11906, qint32 height = 16838);

    // How the surface realises an asked font size (exactly, unless a test says otherwise).
    std::function<double(double)> SizeRule;
    // Keeps its sheets one below the other, as the preview's picture does, instead of recording a
    // new page; the height first set on a clean surface is that of a sheet.
    bool StacksSheets = false;

    std::vector<Text> Texts;
    std::vector<Rule> Rules;
    // Every operation in order, one line each: "text x y 'value'", "line ...", "newpage", "enddoc",
    // "cls", "height h", "width w".
    QStringList Log;

    void Line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) override;
    qint32 Height() const override { return height_; }
    qint32 Width() const override { return width_; }
    void SetHeight(qint32 twips) override;
    void SetWidth(qint32 twips) override;
    void NewPage() override;
    void EndDoc() override;
    void Cls() override;

    // The texts drawn with this value, in order.
    std::vector<Text> Find(const QString& value) const;

  protected:
    double RealisedSize(double asked) const override { return SizeRule ? SizeRule(asked) : asked; }
    double MeasureWidth(const SurfaceFont& font, const QString& text) override;
    double MeasureLineHeight(const SurfaceFont& font) override;
    void DrawText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font) override;

  private:
    qint32 width_;
    qint32 height_;
    qint32 sheetHeight_ = 0;
};
