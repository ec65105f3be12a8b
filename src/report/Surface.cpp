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
    // Blanks leave no mark; the preview pads with them to reach a page's top.
    if (!text.trimmed().isEmpty()) {
        DrawText(CurrentX, CurrentY, text, font_);
    }
    CurrentX = 0;
    CurrentY += TextHeight(text);
}

void Surface::Cls() {
    CurrentX = 0;
    CurrentY = 0;
}
