#pragma once
// The wizard's data-aware grid: a table view of a dataset's records through columns, each showing a
// field under a title caption. A data link tells it of the dataset's changes and it reads the
// records again; while the dataset's controls are disabled it hears nothing and stays as it was,
// and the dataset's last EnableControls makes it read them once.
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "import/engine/screen_destinations.h"
#include "platform/data_source.h"

class TDBGridModel;

struct TDBGridColumn {
  std::string FieldName;
  std::string Title;
};

class TDBGrid : public QTableView, public TDBGridDestination {
 public:
  TDBGrid(QWidget* parent, const char* name);
  ~TDBGrid() override;

  TDataSet* DataSet() const { return source_.DataSet(); }
  void SetDataSet(TDataSet* dataSet) { source_.SetDataSet(dataSet); }
  void AddColumn(const std::string& fieldName, const std::string& title);
  const std::vector<TDBGridColumn>& Columns() const { return columns_; }

  TDataSet* GridDataSet() const override { return DataSet(); }
  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  std::string ColumnTitle(int column) const override { return columns_.at(column).Title; }
  TField* ColumnField(int column) const override;

  // How many times the grid has read the dataset's records.
  int RefreshCount() const { return refreshCount_; }

 private:
  class TLink : public TDataLink {
   public:
    explicit TLink(TDBGrid& grid) : grid_(grid) {}
    void DataEvent(TDataEvent, const TField*) override { grid_.Reload(); }

   private:
    TDBGrid& grid_;
  };

  // Reads every record's column texts, keeping the current record; waits while a record is being
  // edited or inserted (walking the records would post it).
  void Reload();

  std::vector<TDBGridColumn> columns_;
  TDBGridModel* model_;
  int refreshCount_ = 0;
  bool reloading_ = false;
  TDataSource source_;
  TLink link_{*this};  // after source_: leaves it before it goes
};
