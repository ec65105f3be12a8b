#pragma once

#include <QString>

struct ReportChoices;

// The name a save dialog offers for a report of the chosen period: "Horolan Report 2026-03-01 to
// 2026-03-31.pdf", or one date for a period of one day. The dates are written year first, which sorts
// and holds no character a file name may not.
QString ReportFileName(const ReportChoices& choices, const QString& extension);
