#pragma once

#include <QLocale>
#include <QWidget>

#include "core/CalendarPeriod.h"
#include "kit/WindowContext.h"

class OverviewChart;
class OverviewModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;

// The week and month overview: each project's time per day in a table grouped by client, with
// totals, and the same as stacked bars per day. Modal over the main window, which stays in view
// (it shows the running session, which the overview counts up to now). Page Up and Page Down move
// a period back and on, Home to this one; Ctrl+C copies the cells chosen, or the whole table, as
// tab-separated lines for a spreadsheet or timesheet.
class frmWeek : public QWidget {
    Q_OBJECT

  public:
    explicit frmWeek(const WindowContext& context, QWidget* parent = nullptr, QLocale locale = QLocale());
    ~frmWeek() override;

    // The period shown and what it holds.
    const CalendarPeriod& Period() const { return period_; }
    OverviewModel& Model() { return *model_; }

    // The commands, as the buttons and keys run them.
    void ShowPeriod(CalendarPeriod period);
    void MovePeriod(int steps);
    void ShowThisPeriod();
    void ShowKind(CalendarPeriod::Kind kind);
    void CopyCells();
    // A project's time on a day: the edit window's session list at that project and day.
    void ShowSessionsOf(const QModelIndex& cell);
    void ExportCsv();
    void PrintOverview();
    // The running session counted on to the clock's time.
    void Tick();

    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdThisPeriod;
    QRadioButton* optWeek;
    QRadioButton* optMonth;
    QLabel* PeriodName;
    QTableView* WeekTable;
    QLabel* NotLoggedOff;
    OverviewChart* Chart;
    QPushButton* cmdCopy;
    QPushButton* cmdExport;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QTimer* RunningTimer;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void Refresh();
    void ShowTable();
    void SpanClients();
    QString PeriodText() const;
    Qt::DayOfWeek FirstDayOfWeek() const;
    // Handles the period keys and Copy wherever the focus is; true when the key was one of them.
    bool PeriodKey(QKeyEvent* event);

    WindowContext context_;
    QLocale locale_;
    CalendarPeriod period_;
    OverviewModel* model_;
};
