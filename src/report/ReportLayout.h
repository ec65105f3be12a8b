#pragma once

#include <QtGlobal>

// What a composition measured and laid out: the steps of the report font, the sheet and the margins
// in use. Kept by whoever ran the composition; the preview scrolls by its steps.
struct ReportLayout {
    qint16 CharWidth = 0;
    qint16 LineHeight = 0;
    qint32 PageHeight = 0;
    qint32 PageWidth = 0;
    qint16 ScaledLeftMargin = 0;
    qint16 ScaledRightMargin = 0;
    qint16 ScaledTopMargin = 0;
    qint16 ScaledBottomMargin = 0;
    qint16 ScaledTimeColumn = 0;
};
