// The query dataset's client-side searches: locate and lookup by key fields, the local filter and
// the find operations, and sorting of the record store.
#include "mysql/components/interaction_hooks.h"
#include "mysql/dataset/query_dataset.h"
#include "mysql/store/variant_convert.h"
#include "platform/number_text.h"
#include "platform/string_utils.h"

// ---- Locate and lookup ----

bool TZDataset::LocateRecord(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                             TLocateOptions options) {
  // On failure the current record index is left unchanged.
  const int index = options.AsServer ? LocateAtServer(keyFields, keyValues, options.SingleMatch)
                                     : FindRecordByKeys(keyFields, keyValues, options, true);
  if (index < 0) return false;
  curIndex_ = index;
  return true;
}

int TZDataset::FindRecordByKeys(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                                TLocateOptions options, bool useIndex) {
  // The wait cursor lasts for the whole search, row fetching included.
  TWaitCursor cursor(WaitCursorWanted());
  // The key is taken out of the locate cache and handed back at the end of the search for reuse by
  // the next call with the same fields.
  std::unique_ptr<TLocateKey> kept = locateIndex_.TakeKey(*store_, keyFields);
  TLocateKey& key = *kept;
  // Key fields that resolve to no columns give "not found" rather than an error.
  if (key.FieldIndexes.empty()) return -1;
  if (key.FieldIndexes.size() != keyValues.size()) throw EDatabaseError("Incorrect arguments number");
  key.CaseInsensitive = options.CaseInsensitive;
  key.PartialKey = options.PartialKey;
  for (size_t i = 0; i < keyValues.size(); ++i) {
    const TSqlField& desc = *key.Fields[i];
    // The scratch record is the last search's: a value that leaves the cell as it is must find it null.
    store_->SetFieldNull(desc, true, key.Scratch);
    store_->SetFieldValue(desc, keyValues[i], key.Scratch);
    // Text forms are built only for searches with options; a whole number searched without a
    // partial key is left to the numeric comparison in RecordMatches.
    if (key.WithOptions() && (key.PartialKey || !TLocateIndex::WholeNumberOf(*store_, desc, key.Scratch)))
      TLocateIndex::FieldText(*store_, desc, key.Scratch, key.CaseInsensitive, key.Texts[i]);
  }
  const int found = FindRecordByKey(key, useIndex);
  locateIndex_.KeepKey(std::move(kept));
  return found;
}

int TZDataset::FindRecordByKey(TLocateKey& key, bool useIndex) {
  // A match must also pass the local filter, so hidden rows are never located.
  auto matches = [&](int index) { return RecordMatches(*store_->RecordAt(index), key) && RecordPassesFilter(index); };
  int next = 0;  // the first stored record not looked at yet
  // Partial keys are prefix tests, so only exact searches use the index; the lowest visible index
  // wins, giving the same row a forward scan would find first.
  if (useIndex && !key.PartialKey) {
    locateIndex_.Prepare(*store_, key);
    int best = -1;
    locateIndex_.Find(key, [&](const TZRecord& candidate) {
      const int index = VisibleIndexOf(candidate.Identifier);
      if (index >= 0 && (best < 0 || index < best) && matches(index)) best = index;
    });
    if (best >= 0) return best;
    // The index search is taken to cover the stored rows, so the scan continues only with rows
    // fetched from here on.
    next = store_->Count();
  }
  for (int index = next;; ++index) {
    while (index >= store_->Count() && HasUnreadRows()) FetchNextRow();
    if (index >= store_->Count()) return -1;
    if (matches(index)) return index;
  }
}

bool TZDataset::RecordMatches(const TZRecord& record, TLocateKey& key) const {
  // Without options the store's own comparison on the key columns decides equality.
  if (!key.WithOptions()) return store_->CompareRecords(record, key.Scratch, key.FieldIndexes) == 0;
  for (size_t i = 0; i < key.Fields.size(); ++i) {
    // A whole number searched whole compares as a number: only a cell holding the same number has
    // its digits for text (the other cells of an integer column are null).
    if (const TVariant* wanted = key.PartialKey ? nullptr : TLocateIndex::WholeNumberOf(*store_, *key.Fields[i], key.Scratch)) {
      const TVariant* number = TLocateIndex::WholeNumberOf(*store_, *key.Fields[i], record);
      if (!number || number->AsInt64Raw() != wanted->AsInt64Raw()) return false;
      continue;
    }
    std::string& text = key.RecordText;
    TLocateIndex::FieldText(*store_, *key.Fields[i], record, key.CaseInsensitive, text);
    const std::string& wanted = key.Texts[i];
    // Example: a partial key "ab" matches "abc" and "ab" but not "a"; without a partial key the
    // texts must be equal.
    if (key.PartialKey ? text.compare(0, wanted.size(), wanted) != 0 || text.size() < wanted.size() : text != wanted)
      return false;
  }
  return true;
}

int TZDataset::LocateAtServer(const std::string& keyFields, const std::vector<TVariant>& keyValues, bool) {
  // A null key value never matches on this path, so the search reports no row.
  for (const TVariant& value : keyValues)
    if (value.IsNull()) return -1;
  return FindRecordByKeys(keyFields, keyValues, {}, true);
}

TZRecord& TZDataset::AddLocatedRecord() {
  // The query's first row is taken by the first fetch only while the store is empty.
  if (store_->UsedSlots() == 0 && HasUnreadRows()) FetchNextRow();
  return *store_->AddRecord();
}

int TZDataset::LocatedRecordRead(TZRecord& record, TLocatedRow row) {
  row.Identifier = record.Identifier;
  located_ = std::move(row);
  // A row rejected by the store's filter gives -1; otherwise it is the last stored row and is
  // reported as fetched.
  if (store_->FilterItem(store_->Count() - 1)) return -1;
  RecordFetched(record);
  return store_->Count() - 1;
}

std::vector<TVariant> TZDataset::LookupValues(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                                              const std::string& resultFields) {
  const std::vector<int> results = store_->ParseFieldList(resultFields);
  const int index = FindRecordByKeys(keyFields, keyValues, {}, true);
  std::vector<TVariant> values(results.size());
  // When nothing is found, the result still holds one default value per result field.
  if (index < 0) return values;
  const TZRecord& record = *store_->RecordAt(index);
  for (size_t i = 0; i < results.size(); ++i)
    values[i] = store_->GetFieldValue(*store_->SqlFields().FieldAt(results[i]), record);
  return values;
}

// ---- Filter ----

bool TZDataset::RecordPassesFilter(int index) {
  // Indexes outside the store are treated as failing, which lets scans probe past the ends.
  if (index < 0 || index >= store_->Count()) return false;
  return !Filtered() || FilterAccepts(index, localFilter_);
}

bool TZDataset::FilterAccepts(int index, bool useEquation) {
  TZRecord& record = *store_->RecordAt(index);
  // The OnFilterRecord event is checked before the equation, and either one can reject the row.
  if (OnFilterRecord) {
    TRecordBuffer buffer;
    CopyToBuffer(record, buffer);
    if (!FilterRecordByEvent(buffer)) return false;
  }
  TZParser& parser = *filterParser_;
  if (!useEquation || parser.Equation().empty()) return true;
  // Equation variables are bound to the record's values by field alias; names with no such field
  // keep their previous value.
  for (int v = 0; v < parser.VariableCount(); ++v) {
    const std::string name = parser.GetVariableName(v);
    if (const TSqlField* desc = store_->SqlFields().FindByAlias(name))
      parser.SetVariable(name, store_->GetFieldValue(*desc, record));
  }
  const TVariant result = parser.Evaluate();
  if (result.Type() == varBoolean) return result.AsBooleanRaw();
  if (result.IsNull()) return false;
  std::string text;
  double number = -1;
  // A non-boolean result passes unless its text reads as zero: "0" fails, "2" passes, and "abc",
  // which fails to convert and becomes -1, passes.
  if (!TryVarToText(result, text) || !TryStrToFloat(text, number)) number = -1;
  return number != 0;
}

void TZDataset::SetFiltered(bool value) {
  if (value == Filtered()) return;
  // Controls are re-enabled on both the normal path and the exception path.
  DisableControls();
  // The current row's identifier lets the cursor return to the same row once visibility changes.
  const int identifier = CurrentStoredRecord() ? CurrentStoredRecord()->Identifier : -1;
  try {
    TDataSet::SetFiltered(value);
    // Local filtering holds only while filtered and not filtering in SQL.
    localFilter_ = value && !options_.Contains(doSqlFilter);
    if (Active()) {
      if (localFilter_)
        First();
      else if (options_.Contains(doSqlFilter) && !Trim(Filter()).empty())
        Requery(true);
      else
        ResyncKeepingCurrent(identifier);
    }
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TZDataset::SetFilter(const std::string& value) {
  const std::string trimmed(Trim(value));
  TDataSet::SetFilter(trimmed);
  if (trimmed == filterParser_->Equation()) return;
  const int identifier = CurrentStoredRecord() ? CurrentStoredRecord()->Identifier : -1;
  filterParser_->SetEquation(trimmed);
  if (!Active()) return;
  // With local filtering on, an empty filter keeps the current row, while a new filter starts
  // again from the first row.
  if (localFilter_) trimmed.empty() ? ResyncKeepingCurrent(identifier) : First();
  if (Filtered() && options_.Contains(doSqlFilter)) Requery(false);
}

bool TZDataset::FindFilteredRecord(bool restart, bool forward) {
  CheckBrowseMode();
  // Searching backward from the end needs every row, so all rows are fetched first.
  if (restart && !forward) FetchAll(true);
  // Example: a restart searching forward starts at 0; continuing forward from index 4 starts at 5.
  int index = restart ? (forward ? 0 : store_->Count() - 1) : (forward ? curIndex_ + 1 : curIndex_ - 1);
  for (;; index += forward ? 1 : -1) {
    if (forward)
      while (index >= store_->Count() && HasUnreadRows()) FetchNextRow();
    if (index < 0 || index >= store_->Count()) return false;
    // The equation is checked whether or not the dataset is filtered.
    if (FilterAccepts(index, true)) break;
  }
  curIndex_ = index;
  Resync();
  return true;
}

void TZDataset::ResyncKeepingCurrent(int identifier) {
  const int index = identifier >= 0 ? VisibleIndexOf(identifier) : -1;
  // If the row is no longer visible, the first row becomes current, or none when the store is
  // empty.
  curIndex_ = index >= 0 ? index : (store_->Count() > 0 ? 0 : -1);
  if (State() == dsBrowse) Resync();
}

// ---- Sorting ----

const std::string& TZDataset::IndexFieldNames() const {
  // A static empty string lets the method return a reference when the other mode is active.
  static const std::string none;
  // sortText_ serves both properties; sortByIndexName_ tells which one currently owns it.
  return sortByIndexName_ ? none : sortText_;
}

const std::string& TZDataset::IndexName() const {
  static const std::string none;
  return sortByIndexName_ ? sortText_ : none;
}

void TZDataset::SetIndexFieldNames(const std::string& value) {
  // Switching modes with the same text still re-sorts, because the text now means field names
  // instead of an index name.
  if (!sortByIndexName_ && value == sortText_) return;
  sortText_ = value;
  sortByIndexName_ = false;
  if (Active()) ApplySort();
}

void TZDataset::SetIndexName(const std::string& value) {
  if (sortByIndexName_ && value == sortText_) return;
  sortText_ = value;
  sortByIndexName_ = true;
  if (Active()) ApplySort();
}

void TZDataset::ApplySort() {
  std::string fields = sortText_;
  bool descending = false;
  if (sortByIndexName_) {
    fields.clear();
    for (const TIndexDef& def : IndexDefs) {
      // Index names are compared case-insensitively; an unknown name leaves the field list empty.
      if (!SameText(def.Name, sortText_)) continue;
      fields = def.Fields;
      descending = def.Options.Descending;
      break;
    }
  }
  CheckBrowseMode();
  // All rows are fetched so that the sort orders the whole result, not just the rows read so far.
  FetchAll(true);
  TWaitCursor cursor(WaitCursorWanted());
  const int identifier = CurrentStoredRecord() ? CurrentStoredRecord()->Identifier : -1;
  store_->SortByFields(fields, descending ? TSqlBuffer::DescendingDirection : 1);
  // Sorting moves rows, so the cached positions are dropped before the current row is found again
  // by its identifier.
  positions_.Invalidate();
  ResyncKeepingCurrent(identifier);
}
