#pragma once

#include <QString>
#include <stdexcept>

// The font a surface draws later text in.
struct SurfaceFont {
    QString Name = QStringLiteral("Arial");
    double Size = 10.0;  // points
    bool Bold = false;
    bool Underline = false;

    bool operator==(const SurfaceFont&) const = default;
};

// A drawing surface failed (the printer could not start, a page could not be added, the document
// could not be finished). The message is for the user.
class SurfaceError : public std::runtime_error {
  public:
    explicit SurfaceError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

  private:
    QString message_;
};

// What the report draws on: the printer, the preview's picture, or a recording surface in tests.
// Every length is in twips (1440 to the inch), X to the right and Y down from the surface's top
// left corner of the sheet being drawn. The report never asks which surface it has.
class Surface {
  public:
    virtual ~Surface() = default;

    void SetFontName(const QString& name);
    // A fractional size may be asked for; FontSize gives the size actually in force.
    void SetFontSize(double points);
    double FontSize() const { return RealisedSize(font_.Size); }
    void SetFontBold(bool bold);
    void SetFontUnderline(bool underline);
    const SurfaceFont& Font() const { return font_; }

    // Width of the text, and height of one line, in the current font, rounded to whole twips.
    qint32 TextWidth(const QString& text);
    qint32 TextHeight(const QString& text);

    // Where the next text begins: the top left corner of its line.
    qint32 CurrentX = 0;
    qint32 CurrentY = 0;

    // Draws the text at (CurrentX, CurrentY), then moves to the start of the next line. An empty
    // text only moves down.
    void Print(const QString& text);
    // A line one unit wide; colour 0 is black. Unlike text, measured from the top of the whole surface
    // (the rule between stacked sheets), not from the sheet being drawn.
    virtual void Line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) = 0;

    // The printer's whole sheet; the picture's size (which the picture lets the report set).
    virtual qint32 Height() const = 0;
    virtual qint32 Width() const = 0;
    virtual void SetHeight(qint32 twips) { (void)twips; }
    virtual void SetWidth(qint32 twips) { (void)twips; }

    // The printer ends its page or its document; the picture stacks its next sheet below the last.
    virtual void NewPage() {}
    virtual void EndDoc() {}
    virtual void Cls();

  protected:
    // For a surface that keeps its sheets one below the other (the preview's picture): the next
    // sheet begins one sheet further down, and the surface grows by a sheet. A rule across parts
    // the two where blank lines from the last text would first pass the new sheet's top.
    void StackNextSheet(qint32 sheetHeight);
    // The size the surface really uses for one asked for.
    virtual double RealisedSize(double asked) const { return asked; }
    virtual double MeasureWidth(const SurfaceFont& font, const QString& text) = 0;
    virtual double MeasureLineHeight(const SurfaceFont& font) = 0;
    // Text that is not only blanks, at the given place in the given font.
    virtual void DrawText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font) = 0;
    virtual void FontChanged() {}

  private:
    SurfaceFont font_;
    qint32 sheetTop_ = 0;  // of the sheet being drawn, on a surface that stacks its sheets
};
