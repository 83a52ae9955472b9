// The query dataset's posting: new records and their defaults, edits and deletes through the change
// cache, constraints, and the write of the cache.
#include <exception>

#include "mysql/components/transact.h"
#include "mysql/dataset/query_dataset.h"
#include "mysql/dataset/sql_update.h"
#include "platform/errors.h"
#include "platform/format_settings.h"
#include "platform/string_utils.h"

namespace {

TUpdateKind KindOf(TZRecordType type) {
  switch (type) {
    case ztInserted:
      return ukInsert;
    case ztDeleted:
      return ukDelete;
    default:
      return ukModify;
  }
}

bool IsTrue(const TVariant& value) { return value.Type() == varBoolean && value.AsBooleanRaw(); }

// A write's failure as posting raises it: an EDatabaseError with its message, unless it ended the
// transaction, which whoever posted must know.
[[noreturn]] void RaisePostingError(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ETransactionEnded&) {
    throw;
  } catch (const std::exception& error) {
    throw EDatabaseError(error.what());
  }
}

[[noreturn]] void RaiseConstraintFailed(const std::string& constraint) {
  throw EDatabaseError(Format("Record or field constraint failed  : %s", constraint.c_str()));
}

// Restores the current index and the applying flag on every way out of the cache write.
class TApplyingScope {
 public:
  TApplyingScope(int& index, bool& applying) : index_(index), applying_(applying), saved_(index) { applying_ = true; }
  ~TApplyingScope() { Restore(); }
  void Restore() {
    if (!applying_) return;
    index_ = saved_;
    applying_ = false;
  }
  // A record before the saved one left the store.
  void RecordRemovedAt(int index) {
    if (index < saved_) --saved_;
  }

 private:
  int& index_;
  bool& applying_;
  int saved_;
};

}  // namespace

// ---- New records ----

const TZDataset::TNewRecordPlan& TZDataset::NewRecordPlan() {
  // The process-wide settings are read where the plan keeps them: no call for every record.
  if (newRecordPlan_ && newRecordPlan_->Options == options_ &&
      newRecordPlan_->DecimalSeparator == newRecordPlan_->Settings->DecimalSeparator) [[likely]]
    return *newRecordPlan_;
  return MakeNewRecordPlan(FormatSettings().DecimalSeparator);
}

const TZDataset::TNewRecordPlan& TZDataset::MakeNewRecordPlan(char separator) {
  newRecordPlan_ = TNewRecordPlan();
  TNewRecordPlan& plan = *newRecordPlan_;
  plan.Options = options_;
  plan.DecimalSeparator = separator;
  plan.Settings = &FormatSettings();
  newRecordScratch_.Columns.assign(static_cast<size_t>(store_->ColumnCount()), TZColumnData());
  const bool fillRequired = options_.Contains(doAutoFillDefs) && !options_.Contains(doInsertExcludeNullIfNeed);
  for (int i = 0; i < FieldCount(); ++i) {
    const TSqlField& desc = *DescriptorOf(*Fields(i));
    if (desc.AutoIncrement != 0 || (desc.DefaultValue.empty() && (desc.IsNullable || !fillRequired))) continue;
    // An expression default is the server's to compute when the row is inserted.
    if (HasExpressionDefault(desc)) continue;
    TNewRecordDefault entry;
    entry.Field = i;
    // A quoted default that is no single literal goes to the server for every record.
    entry.PerRecord = !desc.DefaultValue.empty() && !SqlLiteralValue(desc.DefaultValue);
    if (!entry.PerRecord) entry.Value = DefaultFromText(desc, EvaluateSqlExpression(desc.DefaultValue));
    plan.Defaults.push_back(std::move(entry));
  }
  return plan;
}

TVariant TZDataset::DefaultFromText(const TSqlField& desc, const std::string& text) {
  // Through the store's own conversion, on a cell made null first as in a fresh record.
  store_->SetFieldNull(desc, true, newRecordScratch_);
  store_->SetFieldText(desc, text, newRecordScratch_);
  return store_->GetFieldValue(desc, newRecordScratch_);
}

void TZDataset::InitNewRecord(TRecordBuffer& buffer) {
  trackAssigned_ = false;
  // The framework hands a buffer of nulls, one per field.
  const TNewRecordPlan& plan = NewRecordPlan();
  const TNewRecordDefault* planned = plan.Defaults.data();
  const TNewRecordDefault* const plannedEnd = planned + plan.Defaults.size();
  const int count = FieldCount();
  for (int i = 0; i < count; ++i) {
    const TNewRecordDefault* entry = planned != plannedEnd && planned->Field == i ? planned++ : nullptr;
    // A field's own default expression comes first; it may be set at any time, so it is read here.
    const std::string& expression = Fields(i)->DefaultExpression;
    if (!entry && expression.empty()) continue;  // mostly: the field stays null
    TVariant& value = buffer.Values[static_cast<size_t>(i)];
    if (expression.empty() && !entry->PerRecord) value = entry->Value;
    else value = DefaultComputedNow(i);
  }
  if (!linkFields_.empty()) FillLinkValues(buffer);  // mostly no link: no call
}

TVariant TZDataset::DefaultComputedNow(int field) {
  const std::string& expression = Fields(field)->DefaultExpression;
  const TSqlField& desc = *DescriptorOf(*Fields(field));
  if (!expression.empty()) {
    const std::string text = options_.Contains(doCalcDefault) ? EvaluateSqlExpression(expression) : expression;
    return DefaultFromText(desc, text);
  }
  return DefaultFromText(desc, EvaluateSqlExpression(desc.DefaultValue));
}

void TZDataset::PostCurrentRecord() {
  CheckConstraints();
  if (State() == dsEdit)
    StoreEditedRecord();
  else
    InternalAddRecord();
}

void TZDataset::InternalAddRecord() {
  TZRecord* record;
  if (curIndex_ < 0 || curIndex_ >= store_->Count()) {
    MovePastLast();
    record = store_->AddRecord();
    curIndex_ = store_->Count() - 1;
  } else {
    record = store_->InsertRecord(curIndex_);
    positions_.Inserted(curIndex_);
  }
  positions_.Placed(record->Identifier, curIndex_);
  const TPostedBuffer posted = CopyFromBuffer(ActiveBuffer(), *record) ? PostedBufferOf(*record) : TPostedBuffer();
  record->RecordType = ztInserted;
  const bool onApplyUpdates = transaction_ && transaction_->OnApplyUpdates;
  // Written at once, the change cache's entry would live for this post only. With nothing else to
  // write, no handler or update object that could ask for it, and no blob bytes whose release the
  // emptying of the cache reports, the record is written without one (WriteAddedRecord). Otherwise
  // nothing changes the stored record before the write is done either: the entry takes the record's
  // values only when asked for them (CachedCopyOf). A handler of OnApplyUpdates runs after
  // AfterRecordWritten may have changed the record (an auto-increment read back), so it gets the copy
  // taken now.
  const bool withoutEntry = !CachedUpdates && !onApplyUpdates && cache_->Count() == 0 && !OnUpdateRecord &&
                            !OnApplyUpdateError && !updateObject_ && IsModifiable() && cache_->BlobCount() == 0;
  if (CachedUpdates || onApplyUpdates)
    cache_->AddCopyOf(*record);
  else if (!withoutEntry)
    cache_->AddHeaderOf(*record);
  locateIndex_.Add(*record);
  const int identifier = record->Identifier;
  try {
    RecheckRecordFilter(curIndex_);
    if (withoutEntry)
      WriteAddedRecord(identifier);
    else if (!CachedUpdates)
      WritePendingChanges();
  } catch (...) {
    const int entry = cache_->IndexOfBookmark(identifier);
    if (entry >= 0) cache_->RemoveRecord(entry);
    const int index = FindStoredRecord(identifier);
    if (index >= 0) RemoveStoredRecord(index);
    throw;
  }
  FollowSortOrder(identifier);
  postedBuffer_ = posted;
}

// ---- Edits and deletes ----

void TZDataset::StoreEditedRecord() {
  TZRecord* record = CurrentStoredRecord();
  if (!record) return;
  const TZRecordType oldType = record->RecordType;
  if (record->RecordType == ztUnmodified) record->RecordType = ztModified;
  const bool addedEntry = CachedCopyOf(*record) == nullptr;
  if (addedEntry) cache_->AddCopyOf(*record);
  // A new cache entry holds the record as it was before this edit, so it serves as the backup. A
  // record edited again (cached updates) needs a backup of its own, and so does a write that a
  // progress handler may end after the cache was emptied. The backup of the last edit lends its
  // cells (a nested edit, should an event make one, finds none).
  const bool entryIsBackup = addedEntry && !OnProgress;
  TZRecord backup;
  if (!entryIsBackup) {
    backup = std::move(editBackup_);
    store_->CopyRecord(*record, backup, true);
    backup.RecordType = oldType;
  }
  const TPostedBuffer posted = CopyFromBuffer(ActiveBuffer(), *record) ? PostedBufferOf(*record) : TPostedBuffer();
  locateIndex_.Update(*record);
  const int identifier = record->Identifier;
  try {
    RecheckRecordFilter(curIndex_);
    if (!CachedUpdates) WritePendingChanges();
  } catch (...) {
    const int entry = cache_->IndexOfBookmark(identifier);
    const int index = FindStoredRecord(identifier);
    if (index >= 0 && (!entryIsBackup || entry >= 0)) {
      TZRecord& stored = *store_->RecordAt(index);
      store_->CopyRecord(entryIsBackup ? *cache_->RecordAt(entry) : backup, stored, true);
      stored.RecordType = oldType;
      locateIndex_.Update(stored);
    }
    if (addedEntry && entry >= 0) cache_->RemoveRecord(entry);
    if (!entryIsBackup) editBackup_ = std::move(backup);
    throw;
  }
  if (!entryIsBackup) editBackup_ = std::move(backup);
  FollowSortOrder(identifier);
  postedBuffer_ = posted;
}

void TZDataset::DeleteCurrentRecord() {
  if (!IsModifiable()) throw EDatabaseError("Cannot modify a read-only dataset");
  TZRecord* record = CurrentStoredRecord();
  if (!record) return;
  if (record->RecordType == ztInserted) {
    // Only a cached, unwritten record: nothing to tell the server.
    const int entry = cache_->IndexOfBookmark(record->Identifier);
    if (entry >= 0) cache_->RemoveRecord(entry);
    RemoveStoredRecord(curIndex_);
    curIndex_ = ClampIndex(curIndex_);
    return;
  }
  const TZRecordType oldType = record->RecordType;
  TZRecord* entry = CachedCopyOf(*record);
  const bool addedEntry = entry == nullptr;
  const TZRecordType oldEntryType = entry ? entry->RecordType : ztDeleted;
  record->RecordType = ztDeleted;
  if (addedEntry) {
    entry = cache_->AddRecord();
    cache_->CopyRecord(*record, *entry, true);
  }
  entry->RecordType = ztDeleted;
  if (CachedUpdates) {
    locateIndex_.Remove(*record);
    RecheckRecordFilter(curIndex_);
    return;
  }
  // Written at once: the record stays in view until the server has taken the statement.
  const int identifier = record->Identifier;
  try {
    WritePendingChanges();
  } catch (...) {
    record->RecordType = oldType;
    const int index = cache_->IndexOfBookmark(identifier);
    if (index >= 0) {
      if (addedEntry)
        cache_->RemoveRecord(index);
      else
        cache_->RecordAt(index)->RecordType = oldEntryType;
    }
    throw;
  }
}

void TZDataset::RemoveStoredRecord(int index) {
  locateIndex_.Remove(*store_->RecordAt(index));
  store_->RemoveRecord(index);
  positions_.Removed(index);
}

void TZDataset::FollowSortOrder(int identifier) {
  if (store_->SortFields().empty()) return;
  store_->SortRecords();
  positions_.Invalidate();
  const int index = store_->IndexOfBookmark(identifier);
  if (index >= 0) curIndex_ = index;
}

int TZDataset::CurrentUpdateStatus() {
  const TZRecord* record = CurrentStoredRecord();
  if (!record) return 0;
  switch (record->RecordType) {
    case ztModified:
      return 1;
    case ztInserted:
      return 2;
    case ztDeleted:
      return 3;
    default:
      return 0;
  }
}

// ---- Constraints ----

void TZDataset::CheckConstraints() {
  // Mostly there is no constraint at all: the fields are only looked at.
  const int count = FieldCount();
  for (int i = 0; i < count; ++i) {
    TField& field = *Fields(i);
    if (!field.CustomConstraint.empty() && !field.ReadOnly) CheckFieldConstraint(field);
  }
  if (!Constraints.empty()) CheckRecordConstraints();
}

void TZDataset::CheckFieldConstraint(TField& field) {
  const TSqlField* desc = DescriptorOf(field);
  if (!desc || desc->ReadOnly) return;
  TZParser& parser = *constraintParser_;
  parser.SetEquation(field.CustomConstraint);
  for (int v = 0; v < parser.VariableCount(); ++v) parser.SetVariable(parser.GetVariableName(v), field.AsVariant());
  if (!IsTrue(parser.Evaluate())) RaiseConstraintFailed(field.CustomConstraint);
}

void TZDataset::CheckRecordConstraints() {
  TZParser& parser = *constraintParser_;
  for (const TCheckConstraint& constraint : Constraints) {
    for (const std::string* text : {&constraint.ImportedConstraint, &constraint.CustomConstraint}) {
      if (Trim(*text).empty()) continue;
      parser.SetEquation(*text);
      for (int v = 0; v < parser.VariableCount(); ++v) {
        const std::string name = parser.GetVariableName(v);
        if (TField* field = FindField(name)) parser.SetVariable(name, field->AsVariant());
      }
      if (!IsTrue(parser.Evaluate())) RaiseConstraintFailed(*text);
    }
  }
}

// ---- Writing the cache ----

void TZDataset::WritePendingChanges() {
  statementSent_ = false;
  ApplyCachedRecords();
  ClearChangeMarks();
}

void TZDataset::WriteAddedRecord(int identifier) {
  // As the cache's walk writes an insert's entry, the record standing for the entry, which would be
  // its copy; then as ClearChangeMarks leaves it.
  statementSent_ = false;
  const int index = FindStoredRecord(identifier);
  if (index < 0) return;
  TZRecord& record = *store_->RecordAt(index);
  TApplyingScope scope(curIndex_, applying_);
  std::exception_ptr remembered;
  if (ApplyCacheEntry(record, record, index, remembered)) {
    AfterRecordWritten(record, record);
    locateIndex_.Update(record);
    record.RecordType = ztUnmodified;
  }
  scope.Restore();
  if (remembered) RaisePostingError(remembered);
  if (curIndex_ >= store_->Count()) curIndex_ = store_->Count() - 1;
}

void TZDataset::ApplyCachedRecords() {
  if (!IsModifiable() || cache_->Count() == 0) return;
  TApplyingScope scope(curIndex_, applying_);
  std::exception_ptr remembered;  // raised once the walk ends
  for (int i = 0; i < cache_->Count(); ++i) {
    TZRecord& entry = *cache_->RecordAt(i);
    if (entry.RecordType == ztUnmodified) continue;
    const int index = FindStoredRecord(entry.Identifier);
    if (index < 0) continue;
    TZRecord& record = *store_->RecordAt(index);
    if (!ApplyCacheEntry(entry, record, index, remembered)) break;
    if (entry.RecordType == ztModified || entry.RecordType == ztInserted) {
      AfterRecordWritten(entry, record);
      locateIndex_.Update(record);
    }
    entry.RecordType = ztUnmodified;
    if (record.RecordType == ztDeleted) {
      RemoveStoredRecord(index);
      scope.RecordRemovedAt(index);
    } else {
      record.RecordType = ztUnmodified;
    }
  }
  scope.Restore();
  if (remembered) RaisePostingError(remembered);
  if (transaction_ && transaction_->OnApplyUpdates) transaction_->OnApplyUpdates(this);
}

bool TZDataset::ApplyCacheEntry(TZRecord& entry, TZRecord& record, int index, std::exception_ptr& remembered) {
  const TUpdateKind kind = KindOf(entry.RecordType);
  statementSent_ = false;
  for (;;) {
    curIndex_ = index;
    TUpdateAction action = uaApplied;
    if (OnUpdateRecord) OnUpdateRecord(this, kind, action);
    switch (action) {
      case uaFail:
        throw EDatabaseError("Error while posting updates");
      case uaAbort:
        throw EAbort();
      case uaRetry:
        continue;
      case uaSkip:
        return true;
      case uaApplied:
        break;
    }
    try {
      if (updateObject_)
        updateObject_->Apply(kind);
      else
        BuildUpdateStatement(entry, record);
      return true;
    } catch (const std::exception& error) {
      curIndex_ = index;
      if (!OnApplyUpdateError) {
        remembered = std::current_exception();
        return false;
      }
      TDataAction dataAction = daFail;
      if (const auto* databaseError = dynamic_cast<const EDatabaseError*>(&error)) {
        EDatabaseError copy = *databaseError;
        OnApplyUpdateError(this, copy, dataAction);
      }
      if (dataAction == daRetry) continue;
      if (dataAction == daFail) {
        RecheckRecordFilter(index);
        RaisePostingError(std::current_exception());
      }
      remembered = std::current_exception();  // abort: the entry counts as written, the walk goes on
      return true;
    }
  }
}

void TZDataset::ClearChangeMarks() {
  for (int i = 0; i < cache_->Count(); ++i) {
    // A written entry has left its record unmodified, or removed it from the store.
    const TZRecord& entry = *cache_->RecordAt(i);
    if (entry.RecordType == ztUnmodified) continue;
    const int index = FindStoredRecord(entry.Identifier);
    if (index < 0) continue;
    TZRecord& record = *store_->RecordAt(index);
    if (record.RecordType == ztDeleted) {
      RemoveStoredRecord(index);
      if (index < curIndex_) --curIndex_;
    } else {
      record.RecordType = ztUnmodified;
    }
  }
  // With blob columns the emptying frees their bytes and reports it through OnProgress; without them
  // there is nothing to report, and the cache keeps its room for the next entries.
  if (cache_->BlobCount() > 0)
    cache_->ClearRecords(false);
  else
    cache_->RemoveAllRecords();
  if (curIndex_ >= store_->Count()) curIndex_ = store_->Count() - 1;
}
