#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "exchange/ImportPlan.h"

// The sessions of an import plan as a table: the file's line, project, log-on, log-off, what the
// import does with it and its description. Shows all of them, or those of one fate.
class ImportSessionsModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    // What the import does stands before the description, which may be long and takes the room left.
    enum Column { LineColumn, ProjectColumn, OnColumn, OffColumn, FateColumn, DescriptionColumn, Columns };

    explicit ImportSessionsModel(QObject* parent = nullptr);

    // The plan is kept by the caller and outlives its showing here.
    void Show(const ImportPlan* plan, std::optional<ImportPlan::Fate> only);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString FateText(const ImportPlan::Session& session);

  private:
    const ImportPlan* plan_ = nullptr;
    std::vector<int> rows_;  // indexes into the plan's sessions
};
