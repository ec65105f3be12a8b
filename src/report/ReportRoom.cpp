/*
 * Measures the report font and the sheet on a surface. Measure sets the font first, since every
 * measurement reads the surface's current font.
 */
#include "report/ReportRoom.h"

#include <algorithm>

#include "core/NumberFormat.h"
#include "report/EntryDates.h"
#include "report/Surface.h"

namespace {
// The sample the report font is measured with; 65 characters, divided by 66.
const QString Sample = QStringLiteral("ABCDEFGHIJLKMNOPQRSTUVWXYZabcedfghijklmnopqrstuvwxyz0123456789/; ");

// Clamps to the signed 16-bit range: 40000 gives 32767.
qint32 Short(qint64 value) {
    return static_cast<qint32>(std::clamp<qint64>(value, -32768, 32767));
}
}  // namespace

qint32 ReportRoom::CharWidthOn(Surface& printer) {
    // Average width: the sample's width divided by 66, rounded half to even. For example, 3300
    // gives 50.
    return Short(RoundHalfEven(printer.TextWidth(Sample) / 66.0));
}

qint32 ReportRoom::LineHeightOn(Surface& printer) {
    // Leaves a tenth of the text height between lines: 200 gives 220.
    return Short(RoundHalfEven(printer.TextHeight(Sample) * 1.1));
}

ReportRoom ReportRoom::Measure(Surface& printer, const QString& fontName, double fontSize,
                               const QLocale& locale) {
    printer.SetFontName(fontName);
    printer.SetFontSize(fontSize);
    // Cleared so that bold or underline left over from earlier drawing cannot skew the
    // measurements.
    printer.SetFontBold(false);
    printer.SetFontUnderline(false);
    ReportRoom room;
    room.PageWidth = printer.Width();
    room.PageHeight = printer.Height();
    room.CharWidth = CharWidthOn(printer);
    room.LineHeight = LineHeightOn(printer);
    room.DatesWidth = printer.TextWidth(EntryDates(locale).SameDaySample());
    return room;
}
