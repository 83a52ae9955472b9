// The query dataset's record side: fetching rows into the record store, navigation, record numbers,
// bookmarks and field data.
#include <algorithm>
#include <utility>

#include "mysql/components/interaction_hooks.h"
#include "mysql/dataset/memo_stream.h"
#include "mysql/dataset/query_dataset.h"

namespace {

// A MySQL string that fills its whole field comes back without the blanks at its end.
void CutTrailingBlanks(TVariant& value, int fieldSize) {
  if (value.Type() != varString || static_cast<int>(value.AsStringRaw().size()) < fieldSize) return;
  const std::string& text = value.AsStringRaw();
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  if (end != text.size()) value = TVariant::String(text.substr(0, end));
}

}  // namespace

// ---- Fetching ----

bool TZDataset::HasUnreadRows() { return query_ && query_->Active && !query_->IsEof(); }

void TZDataset::ReleaseRecords() {
  if (State() != dsBrowse || cache_->Count() > 0 || HasUnreadRows()) return;
  locateIndex_.Reset();
  positions_.Invalidate();
  store_->ClearRecords(false);  // as before a refresh: the first block of cells stays for the next records
  curIndex_ = -1;
  First();
}

void TZDataset::ReportProgress(TZProgressStage stage, TZProgressProc process, int position, int maximum) {
  if (!OnProgress) return;
  bool cancel = false;
  OnProgress(this, stage, process, position, maximum, cancel);
}

void TZDataset::FetchNextRow() {
  if (!OnProgress) {  // nothing to report: the counts are not worked out
    ReadResultRow();
    return;
  }
  auto maximum = [this] {
    return std::max(static_cast<int>(query_->Active ? query_->RecordCount() : 0), store_->Count());
  };
  ReportProgress(psStarting, ppFetching, store_->Count(), maximum());
  ReadResultRow();
  ReportProgress(psEnding, ppFetching, store_->Count(), maximum());
}

void TZDataset::FetchAll(bool force) {
  if (!HasUnreadRows()) return;
  if (!force && !options_.Contains(doQueryAllRecords) && query_->RecNo >= 0) return;
  TWaitCursor cursor(WaitCursorWanted());
  const int maximum = static_cast<int>(query_->RecordCount());
  ReportProgress(psStarting, ppFetching, store_->Count(), maximum);
  while (HasUnreadRows()) ReadResultRow();
  ReportProgress(psEnding, ppFetching, store_->Count(), maximum);
}

// ---- Navigation ----

int TZDataset::ClampIndex(int index) const { return std::min(index, store_->Count() - 1); }

int TZDataset::VisibleIndexOf(int identifier) {
  const int index = positions_.Find(*store_, identifier);
  return index >= 0 ? index : store_->IndexOfBookmark(identifier);
}

int TZDataset::FindOtherStoredRecord(int identifier) {
  int index = VisibleIndexOf(identifier);
  if (index >= 0) return index;
  index = store_->FindBookmark(identifier);
  if (index >= 0) positions_.Invalidate();  // it came back at the end of the list
  return index;
}

void TZDataset::RecheckRecordFilter(int index) {
  if (!store_->FilterItem(index)) return;
  positions_.Removed(index);
  curIndex_ = ClampIndex(curIndex_);
}

TGetResult TZDataset::ReadRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) {
  const TPostedBuffer posted = std::exchange(postedBuffer_, TPostedBuffer());
  // The record just posted read again into the buffer it was posted from (Resync after Post): it is
  // there, it passes (no filter), and the buffer holds its values already.
  if (mode == gmCurrent && posted.Identifier >= 0 && !Filtered() && curIndex_ >= 0 && curIndex_ < store_->Count()) {
    const TZRecord& record = *store_->RecordAt(curIndex_);
    if (HoldsPostedValues(posted, record, buffer)) {
      buffer.Bookmark = static_cast<TBookmark>(record.Identifier);
      buffer.BookmarkFlag = bfCurrent;
      return grOK;
    }
  }
  return ReadStoredRecord(buffer, mode, doCheck, posted);
}

TGetResult TZDataset::ReadStoredRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck, const TPostedBuffer& posted) {
  int index = curIndex_;
  TGetResult result = grOK;
  // Moves index on to a stored record, fetching as needed; false when the rows end first.
  auto reachStored = [&](int& at) {
    while (at >= store_->Count()) {
      if (!HasUnreadRows()) return false;
      FetchNextRow();
    }
    return true;
  };
  switch (mode) {
    case gmNext:
      do {
        ++index;
        if (!reachStored(index)) {
          result = grEOF;
          break;
        }
      } while (!RecordPassesFilter(index));
      break;
    case gmPrior:
      index = std::min(index, store_->Count()) - 1;
      while (index >= 0 && !RecordPassesFilter(index)) --index;
      if (index < 0) result = grBOF;
      break;
    case gmCurrent:
      if (index < 0 || !reachStored(index)) {
        result = grError;
        break;
      }
      while (!RecordPassesFilter(index)) {
        ++index;
        if (!reachStored(index)) {
          result = grError;
          break;
        }
      }
      break;
  }
  if (result == grOK) {
    curIndex_ = index;
    const TZRecord& record = *store_->RecordAt(index);
    if (mode == gmCurrent && HoldsPostedValues(posted, record, buffer))
      buffer.Bookmark = static_cast<TBookmark>(record.Identifier);  // the values are there already
    else
      CopyToBuffer(record, buffer);
    buffer.BookmarkFlag = bfCurrent;
  } else if (result == grError && doCheck) {
    throw EDatabaseError("No more records");
  }
  return result;
}

void TZDataset::CopyToBuffer(const TZRecord& record, TRecordBuffer& buffer) {
  ++bufferWrites_;
  const int count = FieldCount();
  buffer.Values.resize(static_cast<size_t>(count));
  buffer.Bookmark = static_cast<TBookmark>(record.Identifier);
  const bool cutBlanks = databaseType_ == sdMySql || databaseType_ == sdMsSql;
  for (int i = 0; i < count; ++i) {
    const TSqlField& desc = *descriptors_[static_cast<size_t>(i)];  // one per field while open
    TVariant& value = buffer.Values[static_cast<size_t>(i)];
    // Copied in place where the store keeps the value as it stands: no temporary.
    if (const TVariant* stored = store_->StoredValue(desc, record))
      value = *stored;
    else
      value = store_->GetFieldValue(desc, record);
    if (cutBlanks && desc.FieldType == ftString) CutTrailingBlanks(value, Fields(i)->Size());
  }
}

bool TZDataset::CopyFromBuffer(const TRecordBuffer& buffer, TZRecord& record) {
  const size_t count = std::min(descriptors_.size(), buffer.Values.size());
  bool asTheyStand = count == buffer.Values.size() && static_cast<int>(count) == FieldCount();
  const bool cutBlanks = databaseType_ == sdMySql || databaseType_ == sdMsSql;
  // Held locally: the writes into the record's cells cannot change them, so nothing is read again.
  const TSqlBuffer& store = *store_;
  const TSqlField* const* descriptors = descriptors_.data();
  const TVariant* values = buffer.Values.data();
  for (size_t i = 0; i < count; ++i) {
    const TVariant& value = values[i];
    // A value the store keeps as it stands reads back the same, unless a read cuts its trailing blanks.
    if (!store.SetFieldValue(*descriptors[i], value, record) ||
        (cutBlanks && value.Type() == varString &&
         static_cast<int>(value.AsStringRaw().size()) >= Fields(static_cast<int>(i))->Size()))
      asTheyStand = false;
  }
  return asTheyStand;
}

void TZDataset::MovePastLast() {
  FetchAll(true);
  curIndex_ = store_->Count();
}

int TZDataset::CountRecords() {
  if (localFilter_) {
    FetchAll(true);
    int count = 0;
    for (int i = 0; i < store_->Count(); ++i)
      if (RecordPassesFilter(i)) ++count;
    return count;
  }
  // The stored records and the rows not read yet: added and deleted records count as they stand.
  const int64_t unread = HasUnreadRows() ? query_->RecordCount() - query_->RecNo - 1 : 0;
  return store_->Count() + static_cast<int>(std::max<int64_t>(unread, 0));
}

int TZDataset::CurrentRecordNumber() {
  if (curIndex_ < 0) return store_->Count() > 0 ? 1 : 0;
  return curIndex_ + 1;
}

void TZDataset::MoveToRecordNumber(int recNo) {
  TWaitCursor cursor(WaitCursorWanted());
  while (store_->Count() < recNo && HasUnreadRows()) FetchNextRow();
  curIndex_ = std::min(std::max(recNo, 1), store_->Count()) - 1;
}

// ---- Bookmarks ----

void TZDataset::GoToBookmark(TBookmark bookmark) {
  const int index = VisibleIndexOf(static_cast<int>(bookmark));
  if (index < 0) throw EDatabaseError("Bookmark not found");
  curIndex_ = index;
}

bool TZDataset::IsBookmarkValid(TBookmark bookmark) {
  try {
    return Active() && VisibleIndexOf(static_cast<int>(bookmark)) >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

int TZDataset::CompareBookmarkPositions(TBookmark a, TBookmark b) {
  const int first = VisibleIndexOf(static_cast<int>(a));
  const int second = VisibleIndexOf(static_cast<int>(b));
  if (first < 0 || second < 0 || first == second) return 0;
  return first < second ? -1 : 1;
}

// ---- Field data ----

TZRecord* TZDataset::CurrentStoredRecord() {
  if (curIndex_ < 0 || curIndex_ >= store_->Count()) return nullptr;
  return store_->RecordAt(curIndex_);
}

TZRecord* TZDataset::CachedCopyOf(const TZRecord& record) {
  if (cache_->Count() == 0) return nullptr;  // the usual case between writes: nothing to look for
  const int index = cache_->IndexOfBookmark(record.Identifier);
  if (index < 0) return nullptr;
  TZRecord* entry = cache_->RecordAt(index);
  // The entry of an insert written at once holds no values until asked: they are the record's.
  if (!cache_->HasCells(*entry)) cache_->CompleteCopy(*entry, record);
  return entry;
}

const TVariant* TZDataset::ReadFieldData(const TField& field, TVariant& scratch) {
  if (!applying_) return TDataSet::ReadFieldData(field, scratch);
  // While the cache is written, fields show the stored record being written.
  const TSqlField* desc = DescriptorOf(field);
  TZRecord* record = CurrentStoredRecord();
  if (!desc || !record) return nullptr;
  if (const TVariant* stored = store_->StoredValue(*desc, *record)) return stored;
  scratch = store_->GetFieldValue(*desc, *record);
  return &scratch;
}

namespace {

// Out of the way of the check that raises it, which every field write makes.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void RaiseFieldWithoutDescriptor() {
  throw EDatabaseError("Fatal internal error");
}

}  // namespace

TVariant& TZDataset::WriteFieldData(const TField& field) {
  if (!DescriptorOf(field)) [[unlikely]]
    RaiseFieldWithoutDescriptor();
  ++bufferWrites_;
  if (trackAssigned_) [[unlikely]]
    assigned_[static_cast<size_t>(field.Index())] = 1;
  return TDataSet::WriteFieldData(field);
}

std::unique_ptr<TStream> TZDataset::OpenBlobStream(TField& field, TBlobStreamMode mode) {
  if (!DescriptorOf(field)) return nullptr;
  if (!HasActiveRecord()) return std::make_unique<TStringStream>();
  return std::make_unique<TZMemoStream>(*this, field, mode);
}
