/*
 * Draws the period overview as stacked daily bars over an hour axis, with a wrapped legend below,
 * and every size is measured from the painter's font. PaintOverviewChart first measures the legend
 * and the day labels to find the plot's rectangle and gives up when nothing fits. It then draws
 * the grid, bars, labels, baseline and legend in that order, inside a saved painter state.
 * ProjectColour colours both the bars and the legend swatches. OverviewChart keeps the last table
 * and period passed to Show and repaints them with the palette's text colour and the widget's
 * locale.
 */
#include "overview/OverviewChart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/DateFormat.h"

QColor ProjectColour(qint64 projectNo) {
    // Steps of the golden angle round the wheel; lightness alternates so that two near hues still differ.
    const double hue = std::fmod(static_cast<double>(projectNo) * 0.618033988749895, 1.0);
    const double lightness = projectNo % 2 == 0 ? 0.45 : 0.60;
    return QColor::fromHslF(static_cast<float>(hue), 0.65f, static_cast<float>(lightness));
}

namespace {

// Hours between the axis' lines: a step that gives four to eight lines for the tallest bar.
int HourStep(double tallestHours) {
    // For a tallest bar of 30 hours, 30/1 and 30/2 exceed 8 but 30/4 = 7.5 does not, so the step
    // is 4. Anything above 8000 hours falls through to 1000.
    for (const int step : {1, 2, 4, 8, 12, 24, 48, 100, 200, 500, 1000}) {
        if (tallestHours / step <= 8) {
            return step;
        }
    }
    return 1000;
}

}  // namespace

void PaintOverviewChart(QPainter& painter, const QRectF& area, const PeriodOverview::Table& table,
                        const CalendarPeriod& period, const QLocale& locale) {
    // Each way out, including the early return, calls restore, so the caller's painter settings
    // come back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetricsF metrics(painter.font(), painter.device());
    // One line of the current font is the unit for gaps, swatches, label rows and the legend.
    const double line = metrics.height();
    const double gap = line / 2;
    const QColor ink = painter.pen().color();

    // The legend below: a swatch and "Title (Client)" per project, as many to a line as fit.
    struct Entry {
        QColor Colour;
        QString Text;
        double Width;
    };
    std::vector<Entry> legend;
    for (const OverviewProject& p : table.Projects) {
        const QString text = p.Title + QStringLiteral(" (") + p.Client + u')';
        legend.push_back(
            {ProjectColour(p.ProjectNo), text, line + gap / 2 + metrics.horizontalAdvance(text)});
    }
    // Entries are counted into lines before drawing, so the plot's height can leave room for the
    // legend.
    int legendLines = legend.empty() ? 0 : 1;
    {
        double x = 0;
        for (const Entry& e : legend) {
            // An entry wider than the whole area still takes a line of its own: a line only breaks
            // after something is already on it.
            if (x > 0 && x + e.Width > area.width()) {
                ++legendLines;
                x = 0;
            }
            x += e.Width + line;
        }
    }
    const double legendHeight = legendLines * (line + gap / 2);
    // Measuring "000h" reserves room for hour labels of up to three digits.
    const QString widestHours = QStringLiteral("000h");
    const double axisWidth = metrics.horizontalAdvance(widestHours) + gap;
    // Each day named under its bar where there is room (its name over its date), else every seventh by date.
    const double slotGuess = (area.width() - axisWidth - gap) / std::max(1, period.Days);
    const bool everyLabel = metrics.horizontalAdvance(QStringLiteral("00/00")) + gap / 2 <= slotGuess;
    const double labelHeight = (everyLabel ? 2 : 1) * line;
    // From the top down, the area holds a gap, the plot, the label rows, a gap, the legend and a
    // final gap.
    const QRectF plot(area.left() + axisWidth, area.top() + gap, area.width() - axisWidth - gap,
                      area.height() - gap - labelHeight - gap - legendHeight - gap);
    // When the plot has no width, or is no taller than one line, nothing at all is drawn.
    if (plot.width() <= 0 || plot.height() <= line) {
        painter.restore();
        return;
    }

    qint64 tallest = 0;
    for (const qint64 day : table.DayTotals) {
        tallest = std::max(tallest, day);
    }
    // For a tallest day of 27000 s (7.5 h), the step is 1, there are ceil(7.5) = 8 lines and the
    // top is 28800 s. When every day is 0, the step is 1 and there is one line, so top stays above
    // zero and yOf never divides by zero.
    const int step = HourStep(static_cast<double>(tallest) / 3600.0);
    const int lines = std::max(1, static_cast<int>(std::ceil(static_cast<double>(tallest) / 3600.0 / step)));
    const double top = static_cast<double>(lines) * step * 3600.0;
    // Zero seconds map to the plot's bottom and `top` seconds map to its top edge.
    const auto yOf = [&](double seconds) { return plot.bottom() - seconds / top * plot.height(); };

    // The axis: a line every step, labelled in hours.
    QPen grid(QColor(0xD0, 0xD0, 0xD0));
    // A width of 0 makes a cosmetic pen, one device pixel wide on screen and on paper alike.
    grid.setWidthF(0);
    for (int i = 0; i <= lines; ++i) {
        const double y = yOf(static_cast<double>(i) * step * 3600.0);
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(ink);
        painter.drawText(QRectF(area.left(), y - line / 2, axisWidth - gap / 2, line),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1h").arg(i * step));
    }

    // The bars, each project's part stacked from the bottom in the table's order.
    const double slot = plot.width() / std::max(1, period.Days);
    // Each bar fills 70% of its day's slot, is never narrower than one unit, and is centred by the
    // offset below.
    const double barWidth = std::max(1.0, slot * 0.7);
    for (int day = 0; day < period.Days; ++day) {
        const double x = plot.left() + slot * day + (slot - barWidth) / 2;
        double base = 0;
        for (const OverviewProject& p : table.Projects) {
            // Seconds is indexed by day, so each project's vector must hold at least period.Days
            // entries.
            const qint64 seconds = p.Seconds[static_cast<std::size_t>(day)];
            // Days with zero or negative time add no rectangle and do not raise the stack's base.
            if (seconds <= 0) {
                continue;
            }
            const QRectF bar(QPointF(x, yOf(base + static_cast<double>(seconds))),
                             QPointF(x + barWidth, yOf(base)));
            painter.fillRect(bar, ProjectColour(p.ProjectNo));
            base += static_cast<double>(seconds);
        }
        const DateTime date = period.DayAt(day);
        // Without room for every day, only days 0, 7, 14 and so on are labelled, with their date
        // alone.
        if (everyLabel || day % 7 == 0) {
            painter.setPen(ink);
            // The text box spans three slots centred on this day's slot, so a label wider than its
            // bar stays centred under it.
            const QRectF below(plot.left() + slot * day - slot, plot.bottom() + gap / 2, slot * 3, line);
            painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop,
                             everyLabel ? locale.dayName(DayOfWeek(date), QLocale::ShortFormat)
                                        : ShortDayMonthText(date, locale));
            if (everyLabel) {
                painter.drawText(below.translated(0, line), Qt::AlignHCenter | Qt::AlignTop,
                                 ShortDayMonthText(date, locale));
            }
        }
    }
    painter.setPen(ink);
    // The baseline is drawn after the bars so that it lies over their bottom edges.
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // The legend.
    double x = area.left() + axisWidth;
    // The legend starts half a gap plus the label rows plus a gap below the plot, where the height
    // reserved above ends.
    double y = plot.bottom() + gap / 2 + labelHeight + gap;
    for (const Entry& e : legend) {
        if (x > area.left() + axisWidth && x + e.Width > area.right()) {
            x = area.left() + axisWidth;
            y += line + gap / 2;
        }
        // The swatch is 70% of a line, centred vertically, and the text starts a full line to the
        // right of the swatch's left edge.
        const double swatch = line * 0.7;
        painter.fillRect(QRectF(x, y + (line - swatch) / 2, swatch, swatch), e.Colour);
        painter.setPen(ink);
        painter.drawText(QRectF(x + line, y, e.Width, line), Qt::AlignLeft | Qt::AlignVCenter, e.Text);
        x += e.Width + line;
    }
    painter.restore();
}

OverviewChart::OverviewChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OverviewChart"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void OverviewChart::Show(const PeriodOverview::Table& table, const CalendarPeriod& period) {
    table_ = table;
    period_ = period;
    update();
}

QSize OverviewChart::sizeHint() const {
    const int line = fontMetrics().height();
    return {line * 30, line * 14};
}

QSize OverviewChart::minimumSizeHint() const {
    const int line = fontMetrics().height();
    return {line * 12, line * 8};
}

void OverviewChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    PaintOverviewChart(painter, QRectF(rect()), table_, period_, locale());
}
