/*
 * Presents the sessions of an ImportPlan owned by the caller as a table, without copying them.
 * Show rebuilds rows_ inside a model reset, as a list of indexes into plan->Sessions filtered by
 * fate and by whether each session differs. data, flags and setData all map a row through rows_
 * back to its session in the plan. The only editable cell is the check box in the Import column of
 * a differing session. Toggling it writes TakeImported straight into the plan and emits
 * ChoiceChanged.
 */
#include "import/ImportSessionsModel.h"

#include "core/DateFormat.h"

ImportSessionsModel::ImportSessionsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportSessionsModel::Show(ImportPlan* plan, std::optional<ImportPlan::Fate> only, bool differing) {
    // The reset brackets the rebuild, so views drop all rows and indexes before rows_ changes
    // under them.
    beginResetModel();
    plan_ = plan;
    rows_.clear();
    // A null plan gives an empty table.
    if (plan_ != nullptr) {
        rows_.reserve(plan_->Sessions.size());
        for (std::size_t i = 0; i < plan_->Sessions.size(); ++i) {
            const ImportPlan::Session& session = plan_->Sessions[i];
            // Both filters must hold. Fate Present with differing set gives the present sessions
            // whose ending differs, while no fate and no differing gives every session.
            if ((!only || session.State == *only) && (!differing || session.Differs)) {
                rows_.push_back(static_cast<int>(i));
            }
        }
    }
    endResetModel();
}

int ImportSessionsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ImportSessionsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QString ImportSessionsModel::FateText(const ImportPlan::Session& session) {
    switch (session.State) {
        case ImportPlan::Fate::New:
            return tr("New");
        case ImportPlan::Fate::Present:
            if (session.Differs) {
                // A present session whose ending differs shows the other ending's time, with
                // seconds, and its description.
                return tr("Ends otherwise here: %1, \"%2\"; take the file's")
                    .arg(DateTimeWithSecondsText(session.Differs->Off), session.Differs->Description);
            }
            return tr("Already in the database");
        case ImportPlan::Fate::Refused:
            return tr("Refused: %1").arg(session.Reason);
    }
    // This return is reached only if State holds a value outside the enum.
    return QString();
}

QVariant ImportSessionsModel::data(const QModelIndex& index, int role) const {
    // Having no plan, or asking for a row past the filtered count, gives an empty value.
    if (plan_ == nullptr || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ImportPlan::Session& session = plan_->Sessions[rows_[index.row()]];
    if (role == Qt::CheckStateRole) {
        // Only a differing session's Import cell has a check box; every other cell has no check
        // state.
        if (index.column() != FateColumn || !session.Differs) {
            return {};
        }
        return session.Differs->TakeImported ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::TextAlignmentRole) {
        // The line number is right-aligned; other columns keep the default alignment.
        return index.column() == LineColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    // Display and tool tip share the texts below; any other role gets nothing.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
        case LineColumn:
            return session.Line;
        case ProjectColumn:
            return session.Project;
        case OnColumn:
            // A missing time shows as an empty cell.
            return session.On ? DateTimeWithSecondsText(*session.On) : QString();
        case OffColumn:
            return session.Off ? DateTimeWithSecondsText(*session.Off) : QString();
        case DescriptionColumn:
            // One line in the table; the whole text in its tool tip.
            return role == Qt::DisplayRole
                       ? QString(session.Description).replace(QLatin1Char('\n'), QLatin1Char(' '))
                       : session.Description;
        case FateColumn:
            return FateText(session);
        default:
            return {};
    }
}

Qt::ItemFlags ImportSessionsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A cell is checkable only where the session differs, which matches where data gives a check
    // state.
    if (plan_ != nullptr && index.isValid() && index.column() == FateColumn &&
        plan_->Sessions[rows_[index.row()]].Differs) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool ImportSessionsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // setData relies on flags, so a cell without a check box is refused, and so is every cell when
    // there is no plan.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable)) {
        return false;
    }
    // Any value other than Checked clears TakeImported. The plan itself is changed, so the caller
    // sees the choice without asking the model.
    plan_->Sessions[rows_[index.row()]].Differs->TakeImported = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // ChoiceChanged follows dataChanged, once for each box that is toggled.
    emit ChoiceChanged();
    return true;
}

QVariant ImportSessionsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case LineColumn:
            return tr("Line");
        case ProjectColumn:
            return tr("Project");
        case OnColumn:
            return tr("Log On");
        case OffColumn:
            return tr("Log Off");
        case DescriptionColumn:
            return tr("Description");
        case FateColumn:
            return tr("Import");
        default:
            return {};
    }
}
