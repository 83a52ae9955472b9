/*
 * Shows a dataset's records in a table view. The grid's data link calls Reload on each data event;
 * Reload walks the dataset and collects one text per column from every record; TDBGridModel hands
 * those texts to the view. The model reads the grid's column list by reference, so titles and the
 * column count follow AddColumn at once. The row texts change only when Reload replaces them.
 */
#include "wizard/widgets/db_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include "platform/dataset.h"
#include "platform/finally.h"
#include "wizard/qt_text.h"

// The texts of the records as the grid read them last, under the columns' titles.
class TDBGridModel : public QAbstractTableModel {
 public:
  // Keeps a reference to the grid's column list rather than a copy, so columns added later show
  // without telling the model.
  TDBGridModel(QObject* parent, const std::vector<TDBGridColumn>& columns)
      : QAbstractTableModel(parent), columns_(columns) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Each row holds one text per column as it stood at the last Reload.
    return rows_.at(static_cast<size_t>(index.row())).at(static_cast<size_t>(index.column()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
      return QAbstractTableModel::headerData(section, orientation, role);
    return ToQt(columns_.at(static_cast<size_t>(section)).Title);
  }

  void SetRows(std::vector<std::vector<QString>> rows) {
    // A full reset tells the view that every row may have changed, since Reload rebuilds them all.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

 private:
  const std::vector<TDBGridColumn>& columns_;
  std::vector<std::vector<QString>> rows_;
};

TDBGrid::TDBGrid(QWidget* parent, const char* name)
    : QTableView(parent), model_(new TDBGridModel(this, columns_)) {
  setObjectName(name);
  setModel(model_);
  // Rows are 20 pixels high.
  verticalHeader()->setDefaultSectionSize(20);
  // Connects the link so that each of the source's data events runs Reload.
  link_.SetDataSource(&source_);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::AddColumn(const std::string& fieldName, const std::string& title) {
  columns_.push_back({fieldName, title});
  // Reads the records again so the new column gets its texts; with no active dataset the rows come
  // out empty.
  Reload();
}

TField* TDBGrid::ColumnField(int column) const {
  TDataSet* dataSet = DataSet();
  // Null when there is no dataset, when it is not active, or when FindField finds no field of that
  // name.
  return dataSet != nullptr && dataSet->Active() ? dataSet->FindField(columns_.at(column).FieldName) : nullptr;
}

void TDBGrid::Reload() {
  TDataSet* dataSet = DataSet();
  // reloading_ stops re-entry from data events that the walk itself could raise.
  if (reloading_ || (dataSet != nullptr && (dataSet->State() == dsEdit || dataSet->State() == dsInsert))) return;
  std::vector<std::vector<QString>> rows;
  if (dataSet != nullptr && dataSet->Active()) {
    reloading_ = true;
    dataSet->DisableControls();
    // EnableControls runs before reloading_ is cleared, so any data event that EnableControls
    // raises meets the guard above and is not read a second time.
    const TFinally enable([&] {
      dataSet->EnableControls();
      reloading_ = false;
    });
    // Without a bookmark the walk leaves the dataset at its end.
    const std::optional<TBookmark> current = dataSet->GetBookmark();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
      std::vector<QString>& row = rows.emplace_back();
      for (int c = 0; c < ColumnCount(); ++c) {
        const TField* field = ColumnField(c);
        // A column whose field is missing shows an empty text.
        row.push_back(field != nullptr ? ToQt(field->AsString()) : QString());
      }
    }
    if (current) dataSet->GotoBookmark(*current);
  }
  // The count grows even when no dataset is active and the grid is emptied.
  ++refreshCount_;
  model_->SetRows(std::move(rows));
}
