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

    // The plan is kept by the caller and outlives its showing here. `differing` shows only the
    // sessions that end otherwise in the file; their box in the import column chooses whose ending
    // stands (Session::Differs::TakeImported).
    void Show(ImportPlan* plan, std::optional<ImportPlan::Fate> only, bool differing = false);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static QString FateText(const ImportPlan::Session& session);

  signals:
    void ChoiceChanged();  // whose ending stands was chosen for a session

  private:
    ImportPlan* plan_ = nullptr;
    std::vector<int> rows_;  // indexes into the plan's sessions
};
