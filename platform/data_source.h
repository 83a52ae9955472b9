#pragma once
// How other components follow a dataset: a data source names one dataset, and every data link
// attached to the source hears of that dataset's opening and closing, record moves, field changes
// and state changes.
#include <vector>

#include "platform/component.h"

class TDataSet;
class TDataSource;
class TField;

enum TDataEvent {
  deDataSetChange,  // opened or closed
  deDataSetScroll,  // another record became current, or the current one was read again
  deFieldChange,    // a field of the current record was written (the field is given)
  deUpdateState,    // the state changed (edit, insert, browse)
};

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* dataSource);
  // The source's dataset, or null.
  TDataSet* DataSet() const;

  virtual void DataEvent(TDataEvent event, const TField* field) {}

 private:
  friend class TDataSource;
  TDataSource* dataSource_ = nullptr;
};

class TDataSource : public TComponent {
 public:
  TDataSource() = default;
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);

  // Called by the dataset.
  void NotifyLinks(TDataEvent event, const TField* field);
  void DataSetDestroyed() { dataSet_ = nullptr; }

 private:
  friend class TDataLink;
  TDataSet* dataSet_ = nullptr;
  std::vector<TDataLink*> links_;
};
