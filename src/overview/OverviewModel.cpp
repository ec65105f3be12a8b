/*
 * Presents a PeriodOverview as a flat table model. SetOverview replaces everything with a model
 * reset. SetNow recounts the running session and tells the views either a reset, when the number
 * of project rows changes, or a data change over the time cells. Every role reads from table_, the
 * snapshot counted at now_, through CellSeconds and CellText: columns 0 and 1 give the client and
 * title, columns from FirstDayColumn give day indices, and the last column and row give totals.
 * TabSeparated and CommaSeparated reuse the same texts and column names for copying and export.
 */
#include "overview/OverviewModel.h"

#include <QFont>
#include <QSet>
#include <algorithm>
#include <limits>

#include "core/DateFormat.h"
#include "core/ElapsedTime.h"
#include "report/ReportExport.h"

OverviewModel::OverviewModel(QLocale locale, QObject* parent)
    : QAbstractTableModel(parent), locale_(std::move(locale)) {
    // With Days 0 the model has columns 0 to 2 and a single total row until the first SetOverview.
    period_.Days = 0;  // nothing read yet
}

void OverviewModel::SetOverview(std::optional<PeriodOverview> overview, CalendarPeriod period, DateTime now) {
    beginResetModel();
    overview_ = std::move(overview);
    period_ = period;
    now_ = now;
    // Without an overview the table has no projects and only zero totals.
    table_ = overview_ ? overview_->At(now) : PeriodOverview::Table{};
    if (!overview_) {
        // Filling the day totals to the period's length lets the total row's day cells read 0
        // instead of indexing an empty vector.
        table_.DayTotals.assign(static_cast<std::size_t>(period_.Days), 0);
    }
    endResetModel();
}

void OverviewModel::SetNow(DateTime now) {
    // With no running session the counts cannot grow, so a new time changes nothing.
    if (!overview_ || !overview_->Running()) {
        return;
    }
    now_ = now;
    PeriodOverview::Table next = overview_->At(now);
    // A different number of projects (for example, when the running session's project gets its
    // first time in the period) shifts rows, so views need a reset rather than a data change.
    if (next.Projects.size() != table_.Projects.size()) {
        beginResetModel();
        table_ = std::move(next);
        endResetModel();
        return;
    }
    // Only the grand total is compared; when it moved, the whole block from row 0's first day to
    // the bottom-right total is reported.
    const bool changed = next.Total != table_.Total;
    table_ = std::move(next);
    if (changed) {
        emit dataChanged(index(0, FirstDayColumn), index(TotalRow(), TotalColumn()));
    }
}

const std::vector<LooseSession>& OverviewModel::Loose() const {
    // A function-local static lets a reference be returned even when no overview has been read.
    static const std::vector<LooseSession> none;
    return overview_ ? overview_->Loose() : none;
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
    // One row per project plus the total row.
    return parent.isValid() ? 0 : TotalRow() + 1;
}

int OverviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : TotalColumn() + 1;
}

QString OverviewModel::HoursAndMinutes(qint64 seconds) {
    const ElapsedSpan span = SplitSeconds(seconds);
    // Minutes are padded to two digits, so 1 hour and 5 minutes read "1:05".
    return QStringLiteral("%1:%2").arg(span.Hours).arg(span.Minutes, 2, 10, QLatin1Char('0'));
}

qint64 OverviewModel::CellSeconds(int row, int column) const {
    const bool total = row == TotalRow();
    if (column == TotalColumn()) {
        // Project rows index table_.Projects by row, so a row here must be below TotalRow or be
        // TotalRow itself.
        return total ? table_.Total : table_.Projects[static_cast<std::size_t>(row)].Total;
    }
    // Column 2 is day 0; the caller must pass a day column or the total column, never 0 or 1.
    const auto day = static_cast<std::size_t>(column - FirstDayColumn);
    return total ? table_.DayTotals[day] : table_.Projects[static_cast<std::size_t>(row)].Seconds[day];
}

bool OverviewModel::IsRunningCell(int row, int column) const {
    // The name columns, the total row and the total column are never the running cell.
    if (!overview_ || !overview_->Running() || row >= TotalRow() || column < FirstDayColumn ||
        column >= TotalColumn()) {
        return false;
    }
    // The running cell is the one whose project matches the running session and whose day falls on
    // the date of now_.
    return table_.Projects[static_cast<std::size_t>(row)].ProjectNo == overview_->Running()->ProjectNo &&
           period_.DayAt(column - FirstDayColumn) == now_.DatePart();
}

QString OverviewModel::CellText(int row, int column) const {
    const bool total = row == TotalRow();
    if (column == 0) {
        // On the total row, the Client column reads "Total" and the Project column is blank.
        return total ? tr("Total") : table_.Projects[static_cast<std::size_t>(row)].Client;
    }
    if (column == 1) {
        return total ? QString() : table_.Projects[static_cast<std::size_t>(row)].Title;
    }
    const qint64 seconds = CellSeconds(row, column);
    // A day without time is left blank in a project's row, so the days worked stand out.
    if (seconds == 0 && !total && column != TotalColumn()) {
        return QString();
    }
    return HoursAndMinutes(seconds);
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
    // Indices beyond the total row or column get an empty variant rather than an out-of-range
    // read.
    if (!index.isValid() || index.row() > TotalRow() || index.column() > TotalColumn()) {
        return {};
    }
    const int row = index.row();
    const int column = index.column();
    const bool timeCell = column >= FirstDayColumn;
    switch (role) {
        case Qt::DisplayRole:
            return CellText(row, column);
        case Qt::AccessibleTextRole: {
            // Read out with its row and column, so that a screen reader moving cell by cell says where it is.
            if (!timeCell) {
                return CellText(row, column);
            }
            const QString where =
                row == TotalRow() ? tr("Total") : table_.Projects[static_cast<std::size_t>(row)].Title;
            const QString text = CellText(row, column);
            const QString said =
                tr("%1, %2: %3")
                    .arg(where, headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                         text.isEmpty() ? tr("no time") : text);
            // A running cell has ", logging" added, so a spoken empty cell and a cell still
            // counting are told apart.
            return IsRunningCell(row, column) ? tr("%1, logging").arg(said) : said;
        }
        case Qt::ToolTipRole:
            if (timeCell) {
                const qint64 seconds = CellSeconds(row, column);
                // For 3725 s this gives 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 % 60 = 5, so the
                // text is "1:02:05".
                const QString exact = QStringLiteral("%1:%2:%3")
                                          .arg(seconds / 3600)
                                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
                return IsRunningCell(row, column)
                           ? tr("%1 exactly, and counting: a session is logging").arg(exact)
                           : tr("%1 exactly").arg(exact);
            }
            return {};
        case Qt::TextAlignmentRole:
            return timeCell ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            // Italics are checked first, so a running cell in the total column is shown in
            // italics, not bold.
            if (IsRunningCell(row, column)) {
                QFont growing;  // in italics: it goes on growing
                growing.setItalic(true);
                return growing;
            }
            if (row == TotalRow() || column == TotalColumn()) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case ProjectRole:
            // The total row reports project 0.
            return row == TotalRow() ? qint64{0} : table_.Projects[static_cast<std::size_t>(row)].ProjectNo;
        case DayRole:
            // The name columns and the total column report −1, since they belong to no single day.
            return column >= FirstDayColumn && column < TotalColumn() ? column - FirstDayColumn : -1;
        case SecondsRole:
            // Seconds are given for the day and total columns; the name columns give nothing.
            return timeCell ? QVariant(CellSeconds(row, column)) : QVariant();
        default:
            return {};
    }
}

QString OverviewModel::ColumnName(int column) const {
    if (column == 0) {
        return tr("Client");
    }
    if (column == 1) {
        return tr("Project");
    }
    if (column == TotalColumn()) {
        return tr("Total");
    }
    return ShortDateText(period_.DayAt(column - FirstDayColumn), locale_);
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section > TotalColumn()) {
        return {};
    }
    // A day's display header has two lines, the short weekday name and then the day and month.
    const bool day = section >= FirstDayColumn && section < TotalColumn();
    if (role == Qt::DisplayRole) {
        if (!day) {
            return ColumnName(section);
        }
        const DateTime date = period_.DayAt(section - FirstDayColumn);
        return locale_.dayName(DayOfWeek(date), QLocale::ShortFormat) + u'\n' +
               ShortDayMonthText(date, locale_);
    }
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
        // Screen readers and tooltips get the long date, while the display header keeps the short
        // two-line form.
        return day ? LongDateText(period_.DayAt(section - FirstDayColumn), locale_) : ColumnName(section);
    }
    return {};
}

QString OverviewModel::TabSeparated(const QModelIndexList& cells) const {
    // With no cells given, the span is the whole table, and `given` stays empty, so every cell is
    // filled.
    int top = 0, bottom = TotalRow(), left = 0, right = TotalColumn();
    QSet<std::pair<int, int>> given;
    if (!cells.isEmpty()) {
        // Starting from the extremes, the loop below shrinks the span to the bounding rectangle of
        // the given cells.
        top = left = std::numeric_limits<int>::max();
        bottom = right = -1;
        for (const QModelIndex& cell : cells) {
            top = std::min(top, cell.row());
            bottom = std::max(bottom, cell.row());
            left = std::min(left, cell.column());
            right = std::max(right, cell.column());
            given.insert({cell.row(), cell.column()});
        }
    }
    // Tabs and line breaks inside a name would break the grid: they become blanks.
    const auto field = [](QString text) {
        for (QChar& c : text) {
            if (c == u'\t' || c == u'\n' || c == u'\r') {
                c = u' ';
            }
        }
        return text;
    };
    QString text;
    QStringList line;
    for (int column = left; column <= right; ++column) {
        line << field(ColumnName(column));
    }
    // The header uses ColumnName's one-line short date, not the two-line display header, whose
    // line break would split the row.
    text += line.join(u'\t') + u'\n';
    for (int row = top; row <= bottom; ++row) {
        line.clear();
        for (int column = left; column <= right; ++column) {
            // Choosing cells (0,2) and (1,4) gives columns 2 to 4 over rows 0 and 1, and each
            // row's middle field is left empty.
            line << (given.isEmpty() || given.contains({row, column}) ? field(CellText(row, column))
                                                                      : QString());
        }
        text += line.join(u'\t') + u'\n';
    }
    return text;
}

QStringList OverviewModel::CommaSeparated() const {
    QStringList lines;
    QString line;
    for (int column = 0; column <= TotalColumn(); ++column) {
        // The first field has nothing written before it; each later field is written after the
        // export's separator.
        line += column == 0 ? ReportExport::FirstField(ColumnName(column))
                            : ReportExport::AfterSeparator(ColumnName(column));
    }
    lines << line;
    // The last row copied is the total row.
    for (int row = 0; row <= TotalRow(); ++row) {
        line.clear();
        for (int column = 0; column <= TotalColumn(); ++column) {
            const QString cell = CellText(row, column);
            line += column == 0 ? ReportExport::FirstField(cell) : ReportExport::AfterSeparator(cell);
        }
        lines << line;
    }
    return lines;
}
