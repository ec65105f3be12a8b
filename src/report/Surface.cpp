/*
 * Holds one font and a text position for every kind of drawing surface, and hands measuring and
 * drawing to the subclass's hooks. Each font setter changes one field and then calls FontChanged.
 * Text is placed at CurrentY plus the current sheet's top; StackNextSheet moves that top on and
 * Cls sets it back to 0.
 */
#include "report/Surface.h"

#include "core/NumberFormat.h"

void Surface::SetFontName(const QString& name) {
    font_.Name = name;
    FontChanged();
}

void Surface::SetFontSize(double points) {
    font_.Size = points;
    FontChanged();
}

void Surface::SetFontBold(bool bold) {
    font_.Bold = bold;
    FontChanged();
}

void Surface::SetFontUnderline(bool underline) {
    font_.Underline = underline;
    FontChanged();
}

qint32 Surface::TextWidth(const QString& text) {
    return text.isEmpty() ? 0 : static_cast<qint32>(RoundHalfEven(MeasureWidth(font_, text)));
}

qint32 Surface::TextHeight(const QString&) {
    return static_cast<qint32>(RoundHalfEven(MeasureLineHeight(font_)));
}

void Surface::Print(const QString& text) {
    // Blanks leave no mark.
    if (!text.trimmed().isEmpty()) {
        DrawText(CurrentX, sheetTop_ + CurrentY, text, font_);
    }
    CurrentX = 0;
    CurrentY += TextHeight(text);
}

void Surface::Cls() {
    CurrentX = 0;
    CurrentY = 0;
    sheetTop_ = 0;
}

void Surface::StackNextSheet(qint32 sheetHeight) {
    SetHeight(Height() + sheetHeight);
    // Down to the new sheet's top in whole lines of blanks, as printing blanks would go.
    qint64 y = CurrentY;
    const qint32 step = TextHeight(QStringLiteral(" "));
    if (y < sheetHeight) {
        // Rounds up to whole lines. For example, with sheetTop_ 0, a sheet of 16000, CurrentY
        // 15900 and lines of 240, y becomes 15900 + 1 × 240 = 16140. The rule is drawn at 16140,
        // the new sheet starts at 16000, and CurrentY becomes 140 on it. A CurrentY already at or
        // past the sheet's height stays as it is.
        y = step > 0 ? y + (sheetHeight - y + step - 1) / step * step : sheetHeight;
    }
    const qint32 rule = static_cast<qint32>(sheetTop_ + y);
    sheetTop_ += sheetHeight;
    CurrentX = 0;
    CurrentY = rule - sheetTop_;
    Line(10, rule, Width() - 10, rule, 0);
}
