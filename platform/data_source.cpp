/*
 * Keeps the dataset, its data sources and their data links pointing at each other. Each setter
 * leaves its old owner's list before joining the new one. Each destructor detaches what points at
 * it: a link leaves its source, and a source leaves its dataset and clears its links' pointers.
 */
#include "platform/data_source.h"

#include <algorithm>

#include "platform/dataset.h"

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* dataSource) {
  if (dataSource == dataSource_) return;
  if (dataSource_) {
    auto& links = dataSource_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  dataSource_ = dataSource;
  if (dataSource_) dataSource_->links_.push_back(this);
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  // The links outlive their source here; clearing their pointers keeps their own destructors and
  // setters from reaching back into it.
  for (TDataLink* link : links_) link->dataSource_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddDataSource(this);
  // Links hear deDataSetChange even when the new dataset is null.
  NotifyLinks(deDataSetChange, nullptr);
}

void TDataSource::NotifyLinks(TDataEvent event, const TField* field) {
  const std::vector<TDataLink*> links = links_;  // a link may leave while it is told
  for (TDataLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->DataEvent(event, field);
}
