#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "report/Surface.h"

// Prints a free text as a block of lines on a surface: each line at most FieldWidth wide, at most
// Lines lines, broken at blanks and at the text's own line breaks; text that does not fit ends the
// last line in "...". LastY then tells how far down the block reached; Depth tells it before.
class MultilineBox {
  public:
    void Text(const QString& text) { text_ = text; }
    void Destination(Surface* surface) { destination_ = surface; }
    void x(qint32 left) { x_ = left; }
    void Y(qint32 top) { y_ = top; }
    void Display();
    // How far down Display would print the text now set, in the destination's current font:
    // LineDepth for each line, 0 for a text of blanks. The lines found are kept for Display.
    qint32 Depth();
    void FieldWidth(qint32 width) { fieldWidth_ = width; }
    void LineDepth(qint32 depth) { lineDepth_ = depth; }
    void Lines(qint16 lines) { lines_ = lines < 1 ? qint16{1} : lines; }
    qint32 LastY() const { return y_; }

  private:
    // One line of the text from `start`: what is printed and where the next line begins.
    struct Piece {
        QString Line;
        qsizetype Next;
    };
    Piece NextLine(qsizetype start) const;
    // Whether text from this position on still makes a line.
    bool TextLeft(qsizetype position) const;
    // The longest start of `line` no wider than `width`, by binary search on prefix widths.
    qsizetype FittingLength(const QString& line, qsizetype upTo, qint32 width) const;
    // Removes the text's trailing blanks and breaks it into the lines Display prints, reusing the
    // lines of the last call when nothing they depend on has changed.
    const std::vector<QString>& LaidOut();

    struct Layout {
        QString Text;
        qint32 FieldWidth = 0;
        qint16 Lines = 0;
        SurfaceFont Font;
        std::vector<QString> Printed;
    };

    QString text_;
    Surface* destination_ = nullptr;
    qint32 x_ = 0;
    qint32 y_ = 0;
    qint32 fieldWidth_ = 0;
    qint32 lineDepth_ = 0;
    qint16 lines_ = 1;
    std::optional<Layout> layout_;
};
