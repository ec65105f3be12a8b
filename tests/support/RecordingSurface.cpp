/*
 * Records drawing on a surface with fixed metrics. Each Line and DrawText is kept in Rules or
 * Texts and also appended to Log as one line. Size changes, page ends and clears are logged too.
 * Measurements scale by RealisedSize, which a test can replace through SizeRule.
 */
#include "RecordingSurface.h"

RecordingSurface::RecordingSurface(qint32 width, qint32 height)
    : width_(width), height_(height), sheetHeight_(height) {}

void RecordingSurface::Line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, quint32 colour) {
    Rules.push_back(Rule{x1, y1, x2, y2, colour});
    Log << QStringLiteral("line %1 %2 %3 %4 %5").arg(x1).arg(y1).arg(x2).arg(y2).arg(colour);
}

void RecordingSurface::SetHeight(qint32 twips) {
    // Only a height set before anything is drawn fixes the sheet height that stacked sheets use.
    if (Texts.empty() && Rules.empty()) {
        sheetHeight_ = twips;
    }
    height_ = twips;
    Log << QStringLiteral("height %1").arg(twips);
}

void RecordingSurface::SetWidth(qint32 twips) {
    width_ = twips;
    Log << QStringLiteral("width %1").arg(twips);
}

void RecordingSurface::NewPage() {
    // When stacking, the sheet height is passed to StackNextSheet and no newpage is logged.
    if (StacksSheets) {
        StackNextSheet(sheetHeight_);
        return;
    }
    Log << QStringLiteral("newpage");
}

void RecordingSurface::EndDoc() {
    Log << QStringLiteral("enddoc");
}

// The base class is cleared first, and then the recorded texts and rules are dropped so Find sees
// only what was drawn after the clear.
void RecordingSurface::Cls() {
    Surface::Cls();
    Texts.clear();
    Rules.clear();
    Log << QStringLiteral("cls");
}

std::vector<RecordingSurface::Text> RecordingSurface::Find(const QString& value) const {
    std::vector<Text> found;
    for (const Text& text : Texts) {
        if (text.Value == value) {
            found.push_back(text);
        }
    }
    return found;
}

double RecordingSurface::MeasureWidth(const SurfaceFont& font, const QString& text) {
    // The width is ten twips per character per point, so five characters at 12 points measure
    // 5*10*12 = 600 twips.
    return static_cast<double>(text.size()) * 10.0 * RealisedSize(font.Size);
}

double RecordingSurface::MeasureLineHeight(const SurfaceFont& font) {
    // The height is twenty twips per point, so a 12-point line is 240 twips high whatever the
    // text.
    return 20.0 * RealisedSize(font.Size);
}

void RecordingSurface::DrawText(qint32 x, qint32 y, const QString& text, const SurfaceFont& font) {
    Texts.push_back(Text{x, y, text, font});
    Log << QStringLiteral("text %1 %2 %3%4'%5'")
               .arg(x)
               .arg(y)
               .arg(font.Bold ? QStringLiteral("bold ") : QString(),
                    font.Underline ? QStringLiteral("underline ") : QString(), text);
}
