#pragma once

#include <QColor>
#include <QLocale>
#include <QRectF>
#include <QWidget>

#include "core/CalendarPeriod.h"
#include "db/PeriodOverview.h"

class QPainter;

// A project's colour in the chart: the same from run to run and on every machine (it follows the
// project's number, not its place in the table), neighbours' colours far apart on the colour wheel.
QColor ProjectColour(qint64 projectNo);

// Draws the overview as bars per day, each bar a stack of the projects' time that day in the
// projects' colours, on an axis of hours, with a legend of the projects below. Sizes follow the
// painter's font, so the same drawing serves the screen at any scale and the printed page.
void PaintOverviewChart(QPainter& painter, const QRectF& area, const PeriodOverview::Table& table,
                        const CalendarPeriod& period, const QLocale& locale);

// The chart in a window.
class OverviewChart : public QWidget {
    Q_OBJECT

  public:
    explicit OverviewChart(QWidget* parent = nullptr);
    void Show(const PeriodOverview::Table& table, const CalendarPeriod& period);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PeriodOverview::Table table_;
    CalendarPeriod period_;
};
