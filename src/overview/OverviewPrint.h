#pragma once

#include <QLocale>
#include <QString>

class OverviewModel;
class QPrinter;

// The overview on paper: the heading, the table (over as many pages as it needs, names elided to
// their column) and the chart below it, or on a page of its own where little room is left. A month
// is printed across the sheet. False when the printer could not be painted on.
bool PrintOverviewPages(QPrinter& printer, const OverviewModel& model, const QString& heading,
                        const QLocale& locale);
