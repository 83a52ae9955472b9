// The query dataset's links: a detail dataset following its master's current record, and
// parameters taken from another dataset's fields.
#include "mysql/dataset/query_dataset.h"
#include "mysql/sql/tokenizer.h"
#include "platform/string_utils.h"

namespace {

// The query dataset behind a data source, or null.
const TZDataset* QueryDatasetOf(const TDataSource* source) {
  return source ? dynamic_cast<const TZDataset*>(source->DataSet()) : nullptr;
}

}  // namespace

// ---- Setting the links ----

void TZDataset::CheckCyclicLink(const TDataSource* source) const {
  // Walks every source the linked datasets follow; a chain longer than this is a cycle too.
  std::vector<const TDataSource*> pending{source};
  // The walk is depth first over a stack; every linked query dataset pushes both the source it
  // follows as a master and the source it takes parameters from, so both kinds of link count
  // towards a cycle.
  for (int steps = 0; !pending.empty(); ++steps) {
    const TDataSource* next = pending.back();
    pending.pop_back();
    // An unset link ends that branch of the walk without error.
    if (!next) continue;
    // Reaching a source whose dataset is this one means the new link would make this dataset
    // follow itself, directly or through others.
    if (next->DataSet() == this || steps > 64) throw EDatabaseError("Cyclic link in Dataset");
    if (const TZDataset* linked = QueryDatasetOf(next)) {
      pending.push_back(linked->MasterSource());
      pending.push_back(linked->DataSource());
    }
  }
}

void TZDataset::SetMasterSource(TDataSource* value) {
  if (value == MasterSource()) return;
  // The check runs before the link is stored, so a throw leaves the previous master in place.
  CheckCyclicLink(value);
  masterLink_.SetDataSource(value);
  // Clearing the kept values stops a cascade from comparing the new master's key values with the
  // old master's.
  masterValuesKept_ = false;
  // While the dataset is closed only the link is stored; the condition is applied on the next
  // change or when it opens.
  if (Active()) ApplyLinkCondition();
}

void TZDataset::SetLinkFields(const std::string& value) {
  // An unchanged list returns early, so assigning the same text neither requeries nor refilters.
  if (value == linkFields_) return;
  linkFields_ = value;
  masterValuesKept_ = false;
  if (Active()) ApplyLinkCondition();
}

void TZDataset::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  CheckCyclicLink(value);
  // Unlike the master link, changing the parameter source neither copies parameters nor requeries
  // here.
  paramLink_.SetDataSource(value);
}

// Example: "ID = MASTER_ID; NAME" gives the pairs (ID, MASTER_ID) and (NAME, NAME); a name without
// '=' links a detail field to the master field of the same name.
std::vector<TZDataset::TLinkPair> TZDataset::ParseLinkFields() const {
  std::vector<TLinkPair> pairs;
  std::string rest = linkFields_, item;
  while (!rest.empty()) {
    TakeListItem(rest, ",;", item);
    if (!rest.empty()) rest.erase(0, 1);  // the separator
    const std::string trimmed(Trim(item));
    // Empty items, as in "A,,B" or a trailing ";", are skipped rather than producing a pair with
    // empty names.
    if (trimmed.empty()) continue;
    const size_t equals = trimmed.find('=');
    TLinkPair pair;
    pair.Detail = std::string(Trim(trimmed.substr(0, equals)));
    pair.Master = equals == std::string::npos ? pair.Detail : std::string(Trim(trimmed.substr(equals + 1)));
    pairs.push_back(pair);
  }
  return pairs;
}

// ---- Following the master ----

std::vector<TVariant> TZDataset::MasterValues() const {
  std::vector<TVariant> values;
  const TDataSet* master = masterLink_.DataSet();
  // The values follow the order of ParseLinkFields, so callers pair values[i] with pairs[i]; an
  // empty link list yields no values even with no master.
  for (const TLinkPair& pair : ParseLinkFields()) {
    const TField* field = master ? master->FindField(pair.Master) : nullptr;
    if (!field) throw EDatabaseError("Incorrect links was defined");
    values.push_back(field->AsVariant());
  }
  return values;
}

void TZDataset::MasterEvent(TDataEvent event) {
  // Field edits on the master are ignored here; only record-level events make the detail follow.
  if (event != deFieldChange) MasterChanged();
}

void TZDataset::MasterChanged() {
  if (!Active() || linkFields_.empty()) return;
  const TDataSet* master = masterLink_.DataSet();
  // With the master gone or closed, the kept values are forgotten and the link condition is
  // reapplied from the empty master.
  if (!master || !master->Active()) {
    masterValuesKept_ = false;
    ApplyLinkCondition();
    return;
  }
  CheckBrowseMode();
  const TDataSetState state = master->State();
  // A master record being inserted is a new record, so its values must not be cascaded as an edit
  // of the kept one.
  if (state == dsInsert) masterValuesKept_ = false;
  const bool cascade = LinkOptions.Contains(loCascadeUpdate) || LinkOptions.Contains(loCascadeDelete);
  bool follow;
  // Without loAlwaysResync, or whenever cascading is on, the detail follows only once the master
  // is back in browse state, that is after its change is posted or cancelled.
  if (!LinkOptions.Contains(loAlwaysResync) || cascade) {
    follow = state == dsBrowse;
  } else {
    follow = state == dsBrowse || state == dsEdit || state == dsInsert;
    // The master entering edit state changes no value yet.
    if (state == dsEdit && !masterEditSeen_) follow = false;
  }
  // Remembering the edit state lets the next event in edit state follow, while the event that only
  // entered edit state is skipped.
  masterEditSeen_ = state == dsEdit;
  if (!follow) return;
  const std::vector<TVariant> values = MasterValues();
  TDataSet* masterSet = masterLink_.DataSet();
  // The cascade runs before masterValues_ and the link condition are renewed, so the detail still
  // shows the rows of the old key values, and these are the ones rewritten or deleted.
  if (cascade && masterValuesKept_ && values != masterValues_) {
    // Only the master record's own change travels: a move to another record changes nothing.
    const bool edited = masterSet->GetBookmark() == masterBookmark_;
    // Example: the master row at the kept bookmark changes ID from 5 to 6. The bookmark is
    // unchanged, so with loCascadeUpdate the details move to 6; scrolling to a row with ID 6
    // changes the bookmark and cascades nothing.
    const bool deleted = masterBookmark_ && !masterSet->BookmarkValid(masterBookmark_);
    if (LinkOptions.Contains(loCascadeUpdate) && edited) CascadeMasterChange(values, false);
    if (LinkOptions.Contains(loCascadeDelete) && deleted) CascadeMasterChange(values, true);
  }
  masterValues_ = values;
  masterBookmark_ = masterSet->GetBookmark();
  masterValuesKept_ = true;
  ApplyLinkCondition();
}

void TZDataset::CascadeMasterChange(const std::vector<TVariant>& values, bool remove) {
  const std::vector<TLinkPair> pairs = ParseLinkFields();
  std::vector<TBookmark> details;
  // Bookmarks are collected first, so the walk is not disturbed as rows are edited or deleted.
  for (First(); !Eof(); Next()) details.push_back(*GetBookmark());
  for (TBookmark bookmark : details) {
    GotoBookmark(bookmark);
    if (remove) {
      Delete();
      continue;
    }
    Edit();
    // The values line up with pairs by position, as MasterValues builds them from the same parse.
    for (size_t i = 0; i < pairs.size(); ++i) FieldByName(pairs[i].Detail).SetAsVariant(values[i]);
    Post();
  }
}

std::string TZDataset::LinkConditionText() {
  const TDataSet* master = masterLink_.DataSet();
  // No master, a closed master or an empty one gives an empty condition, which puts no link
  // restriction on the query.
  if (!master || !master->Active() || master->IsEmpty()) return "";
  const std::vector<TVariant> values = MasterValues();
  const std::vector<TLinkPair> pairs = ParseLinkFields();
  std::string condition;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (!condition.empty()) condition += " AND ";
    condition += QuoteFieldName(pairs[i].Detail);
    // A null master value becomes IS NULL because "= NULL" matches no row in SQL; for example (ID
    // = 7, NAME null) gives QuoteFieldName(ID)=7 AND QuoteFieldName(NAME) IS NULL.
    condition += values[i].IsNull() ? " IS NULL" : "=" + ValueToSqlLiteral(values[i]);
  }
  return condition;
}

void TZDataset::ApplyLinkCondition() {
  // In requery mode the link is sent to the server; an unchanged condition skips the round trip.
  if (LinkOptions.Contains(loLinkRequery)) {
    const std::string condition = MasterSource() ? LinkConditionText() : "";
    if (condition == parser_->LinkCondition) return;
    parser_->LinkCondition = condition;
    Requery(false);
    return;
  }
  const TDataSet* master = masterLink_.DataSet();
  // In client mode the link columns and the filter record tell the store which values a row must
  // match; clearing first lets a closed master remove the link restriction.
  store_->LinkFieldIndexes.clear();
  if (master && master->Active() && !linkFields_.empty()) {
    const std::vector<TVariant> values = MasterValues();
    const std::vector<TLinkPair> pairs = ParseLinkFields();
    for (size_t i = 0; i < pairs.size(); ++i) {
      const TField* field = FindField(pairs[i].Detail);
      if (!field) throw EDatabaseError("Incorrect links was defined");
      const TSqlField& desc = *store_->SqlFields().FieldAt(field->Index());
      store_->LinkFieldIndexes.push_back(field->Index());
      // The master value is written into the filter record at the detail field's column, where
      // ApplyFilter compares it.
      store_->SetFieldValue(desc, values[i], *store_->FilterRecord());
    }
  }
  store_->ApplyFilter();
  // Filtering changes which rows are visible, so the cached locate index and positions are dropped
  // and no row is current until First.
  locateIndex_.Reset();
  positions_.Invalidate();
  curIndex_ = -1;
  if (State() == dsBrowse) First();
}

void TZDataset::FillLinkValues(TRecordBuffer& buffer) {
  const TDataSet* master = masterLink_.DataSet();
  // This fills a new detail record with its master's current key values; detail fields missing
  // from the dataset are skipped here, whereas ApplyLinkCondition throws for them.
  if (!master || !master->Active() || linkFields_.empty()) return;
  const std::vector<TVariant> values = MasterValues();
  const std::vector<TLinkPair> pairs = ParseLinkFields();
  for (size_t i = 0; i < pairs.size(); ++i)
    if (const TField* field = FindField(pairs[i].Detail)) buffer.Values[static_cast<size_t>(field->Index())] = values[i];
}

// ---- Parameters from another dataset ----

void TZDataset::CopyParamsFromDataSource() {
  const TDataSet* source = paramLink_.DataSet();
  if (!source || !source->Active()) return;
  for (int i = 0; i < params_.Count(); ++i) {
    TParam& param = params_.Items(i);
    // Parameters are matched to source fields by name; a parameter with no field of that name
    // keeps its current value.
    if (const TField* field = source->FindField(param.Name)) param.Value = field->AsVariant();
  }
}

void TZDataset::ParamSourceEvent(TDataEvent event, const TField* field) {
  const TDataSet* source = paramLink_.DataSet();
  // State changes alone of the source trigger no requery.
  if (!source || !source->Active() || event == deUpdateState) return;
  // A single field's change requeries only with loAlwaysResync; otherwise only record-level events
  // such as scrolling do.
  if (event == deFieldChange && field && !LinkOptions.Contains(loAlwaysResync)) return;
  CopyParamsFromDataSource();
  Requery(false);
}
