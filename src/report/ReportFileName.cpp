/*
 * Builds the suggested file name from the period's ISO dates, giving one date when both match.
 */
#include "report/ReportFileName.h"

#include <QCoreApplication>

#include "report/ReportChoices.h"

namespace {
QString Tr(const char* text) {
    return QCoreApplication::translate("ReportFileName", text);
}
}  // namespace

QString ReportFileName(const ReportChoices& choices, const QString& extension) {
    // The first ten characters are the "YYYY-MM-DD" date, without any time.
    const QString start = choices.ReportStartDate.ToIso().left(10);
    const QString end = choices.ReportEndDate.ToIso().left(10);
    const QString name =
        end == start ? Tr("Horolan Report %1").arg(start) : Tr("Horolan Report %1 to %2").arg(start, end);
    return name + u'.' + extension;
}
