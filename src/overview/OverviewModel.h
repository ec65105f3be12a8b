#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <optional>

#include "core/CalendarPeriod.h"
#include "db/PeriodOverview.h"

// The overview as a table for an item view: a row per project with time in the period, grouped by
// client; the columns Client, Project, one per day and Total; a last row of totals. Times are
// H:MM (hours, a colon, minutes; a remainder of more than 30 seconds counts as a minute). The
// running session is counted up to the time set last (SetNow).
class OverviewModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // What a time cell holds for the window (double-click, the chart).
    static constexpr int ProjectRole = Qt::UserRole + 1;  // the row's project number; 0 on the total row
    static constexpr int DayRole = Qt::UserRole + 2;      // the column's day index; -1 elsewhere
    static constexpr int SecondsRole = Qt::UserRole + 3;  // the cell's exact time in seconds

    static constexpr int FirstDayColumn = 2;

    explicit OverviewModel(QLocale locale = QLocale(), QObject* parent = nullptr);

    // A new period read, counted at `now`.
    void SetOverview(std::optional<PeriodOverview> overview, CalendarPeriod period, DateTime now);
    // The running session counted up to `now`; only the cells that change are told.
    void SetNow(DateTime now);

    const CalendarPeriod& Period() const { return period_; }
    const PeriodOverview::Table& Table() const { return table_; }
    const std::vector<LooseSession>& Loose() const;
    int TotalColumn() const { return FirstDayColumn + period_.Days; }
    int TotalRow() const { return static_cast<int>(table_.Projects.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cells given (the whole table when none) as tab-separated lines under a header row of
    // the columns they span; cells of the span that are not given stay empty. Lines end in "\n".
    QString TabSeparated(const QModelIndexList& cells) const;
    // The whole table as comma-separated lines in the export's form (fields joined by ", ", a text
    // field with a comma, a double quote or a line break quoted), without line ends.
    QStringList CommaSeparated() const;

    // "H:MM" of a time in seconds.
    static QString HoursAndMinutes(qint64 seconds);
    // A column's header as copied: "Client", "Project", the day's short date, "Total".
    QString ColumnName(int column) const;

  private:
    QString CellText(int row, int column) const;
    qint64 CellSeconds(int row, int column) const;
    // The cell the running session is counting into now.
    bool IsRunningCell(int row, int column) const;

    QLocale locale_;
    std::optional<PeriodOverview> overview_;
    CalendarPeriod period_;
    PeriodOverview::Table table_;
    DateTime now_;
};
