#pragma once

#include <QLocale>
#include <QString>

class Surface;

// A page of the report begins with its heading, six line heights deep.
constexpr int HeadingLines = 6;

// What a page of the report is measured against, in twips on the printer's sheet in the report
// font: the sheet, the average character and the line of the font, and the dates and times of a
// session within one day, which the time column must leave room for.
struct ReportRoom {
    qint32 PageWidth = 0;
    qint32 PageHeight = 0;
    qint32 CharWidth = 0;
    qint32 LineHeight = 0;
    qint32 DatesWidth = 0;

    // The report font's average character width and line height on the printer, in its current font.
    static qint32 CharWidthOn(Surface& printer);
    static qint32 LineHeightOn(Surface& printer);
    // Sets the printer's font to the report font and measures.
    static ReportRoom Measure(Surface& printer, const QString& fontName, double fontSize,
                              const QLocale& locale = QLocale::system());
};
