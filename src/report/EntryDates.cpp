/*
 * Builds a session's date text from ReportDates pieces and shortens it in steps until the surface
 * measures it within the width. Day-and-month texts are kept per serial day in daysAndMonths_, so
 * each day is formatted once.
 */
#include "report/EntryDates.h"

#include <algorithm>

#include "core/DateFormat.h"
#include "report/Surface.h"

namespace {
const QString To = QStringLiteral(" to ");
}  // namespace

EntryDates::EntryDates(QLocale locale) : locale_(locale), dates_(std::move(locale)) {}

QString EntryDates::DayAndMonth(DateTime value) {
    const qint64 day = value.SerialDay();
    auto found = daysAndMonths_.constFind(day);
    if (found != daysAndMonths_.constEnd()) {
        return *found;
    }
    const QString text = ShortDayMonthText(value, locale_);
    daysAndMonths_.insert(day, text);
    return text;
}

// Another day's log-off first tries its full date. When that is too wide it drops to day and
// month, then to cutting.
QString EntryDates::Text(Surface& surface, DateTime on, std::optional<DateTime> off, qint32 width) {
    QString text = dates_.ShortDate(on) + QStringLiteral("  ") + ReportDates::ShortTime(on) + To;
    if (off) {
        const QString time = ReportDates::ShortTime(*off);
        if (off->SerialDay() == on.SerialDay()) {
            text += time;
        } else {
            const QString full = text + dates_.ShortDate(*off) + u' ' + time;
            if (surface.TextWidth(full) <= width) {
                return full;
            }
            text += DayAndMonth(*off) + u' ' + time;
        }
    }
    if (surface.TextWidth(text) <= width) {
        return text;
    }
    // Characters are chopped until the text fits. Then its last four give way to the four dots; an
    // emptied text becomes "....".
    while (!text.isEmpty() && surface.TextWidth(text) > width) {
        text.chop(1);
    }
    return text.left(std::max<qsizetype>(0, text.size() - 4)) + QStringLiteral("....");
}

QString EntryDates::SameDaySample() {
    // Two-digit days and months and the latest minutes: as wide as a day's dates print.
    const DateTime on = DateTime::FromParts(2026, 12, 28, 23, 58);
    return dates_.ShortDate(on) + QStringLiteral("  ") + ReportDates::ShortTime(on) + To +
           ReportDates::ShortTime(on + 60);
}
