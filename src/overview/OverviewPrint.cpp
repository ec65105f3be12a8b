#include "overview/OverviewPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <functional>

#include "core/DateFormat.h"
#include "overview/OverviewChart.h"
#include "overview/OverviewModel.h"

bool PrintOverviewPages(QPrinter& printer, const OverviewModel& model, const QString& heading,
                        const QLocale& locale) {
    const CalendarPeriod& period = model.Period();
    printer.setPageOrientation(period.Days > 7 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    QFont font(QStringLiteral("Arial"), 9);
    painter.setPen(Qt::black);
    // The printer takes the whole sheet: two centimetres of margin all round.
    const double margin = printer.resolution() * 2 / 2.54;
    const QRectF sheet = printer.pageLayout().fullRectPixels(printer.resolution());
    painter.translate(margin, margin);
    const QRectF area(0, 0, sheet.width() - 2 * margin, sheet.height() - 2 * margin);
    const double line = QFontMetricsF(font, &printer).height() * 1.3;
    double y = 0;

    QFont headingFont = font;
    headingFont.setBold(true);
    headingFont.setPointSizeF(12);
    painter.setFont(headingFont);
    painter.drawText(QRectF(0, y, area.width(), line * 1.5), Qt::AlignLeft | Qt::AlignVCenter, heading);
    y += line * 2;

    // The columns share the width, the names' wider than the times'.
    const int columns = model.columnCount();
    const double nameWidth = area.width() * (period.Days > 7 ? 0.14 : 0.22);
    // The total column is wider: a month's total may run to three digits of hours.
    const double totalShare = 1.6;
    const double timeWidth = (area.width() - 2 * nameWidth) / (std::max(0, columns - 3) + totalShare);
    // A month's many columns take a smaller type, so that a time of two digits of hours fits.
    const double widest = QFontMetricsF(font, &printer).horizontalAdvance(QStringLiteral("00:00")) + 4;
    if (widest > timeWidth) {
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * timeWidth / widest));
    }
    const auto row = [&](const std::function<QString(int)>& cell, bool bold) {
        QFont f = font;
        f.setBold(bold);
        painter.setFont(f);
        const QFontMetricsF metrics(f, &printer);
        for (int column = 0; column < columns; ++column) {
            const double left = column < 2 ? column * nameWidth : 2 * nameWidth + (column - 2) * timeWidth;
            const double width = column < 2                      ? nameWidth
                                 : column == model.TotalColumn() ? totalShare * timeWidth
                                                                 : timeWidth;
            const QRectF box(left + 2, y, width - 4, line);
            painter.drawText(box, (column < 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                             metrics.elidedText(cell(column), Qt::ElideRight, box.width()));
        }
        y += line;
    };
    const auto header = [&] {
        row(
            [&](int column) {
                if (column >= OverviewModel::FirstDayColumn && column < model.TotalColumn()) {
                    // A month's days by their numbers; the heading names the month.
                    const DateTime day = period.DayAt(column - OverviewModel::FirstDayColumn);
                    return period.Days > 7 ? QString::number(day.Day()) : ShortDayMonthText(day, locale);
                }
                return model.ColumnName(column);
            },
            true);
        painter.drawLine(QPointF(0, y), QPointF(area.width(), y));
    };
    header();
    for (int r = 0; r < model.rowCount(); ++r) {
        if (y + line > area.height()) {
            printer.newPage();
            y = 0;
            header();
        }
        if (r == model.TotalRow()) {
            painter.drawLine(QPointF(0, y), QPointF(area.width(), y));
        }
        row([&](int column) { return model.data(model.index(r, column)).toString(); }, r == model.TotalRow());
    }
    y += line;

    // The chart below the table, or on a page of its own when less than a third of this one is left.
    if (area.height() - y < area.height() / 3) {
        printer.newPage();
        y = 0;
    }
    painter.setFont(font);
    PaintOverviewChart(painter, QRectF(0, y, area.width(), std::min(area.height() - y, area.width() * 0.6)),
                       model.Table(), period, locale);
    return painter.end();
}
