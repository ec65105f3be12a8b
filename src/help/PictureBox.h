#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <vector>

// A picture box whose drawing persists: what is printed on it is kept as a list of text items, in
// twips, and painted from that list whenever the box needs repainting, without the window drawing
// again. The same list is what tests read back. Text is placed and measured in the current font,
// with the screen's metrics.
class PictureBox : public QFrame {
    Q_OBJECT

  public:
    // One text as it was printed: its top-left corner in twips, its font and colour.
    struct PrintedText {
        QString Text;
        int X = 0;
        int Y = 0;
        QFont Font;
        QColor Colour;
    };

    explicit PictureBox(QWidget* parent = nullptr);

    // Clears the picture to its background and puts CurrentX and CurrentY at 0.
    void Cls();

    void SetFontName(const QString& name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    void SetForeColor(const QColor& colour);
    const QFont& CurrentFont() const { return font_; }

    // Width, and height of one line, of the text in the current font, in twips.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Width and height of the picture's inside in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;

    // Where the next text begins: the top-left corner of its line, in twips.
    int CurrentX = 0;
    int CurrentY = 0;
    // Draws the text at (CurrentX, CurrentY), then moves to the start of the next line.
    void Print(const QString& text);

    const std::vector<PrintedText>& Printed() const { return printed_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double PixelsPerTwipX() const;
    double PixelsPerTwipY() const;

    QFont font_;
    QColor colour_ = Qt::black;
    std::vector<PrintedText> printed_;
};
