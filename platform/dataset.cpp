/*
 * Runs the dataset's state machine over the hooks a concrete dataset supplies. Moves use two
 * record buffers: a record is read into the spare, made current by SetCurrent, and the replaced
 * active record becomes the next spare, so its values' room is reused. CheckBrowseMode posts a
 * pending edit or insert before any move. Hook calls that can fail run inside RunWithErrorEvent,
 * where an error event may retry or abort them. Every change reaches the data links through
 * NotifyDataEvent, which holds events back while the controls are disabled.
 */
#include "platform/dataset.h"

#include <algorithm>

#include "platform/finally.h"
#include "platform/string_utils.h"

namespace {

// The names of a key list separated by ";", trimmed.
bool HasEmptyKeyName(std::string_view keyFields) {
  // Checks piece by piece. For "id;" the first piece "id" passes, and the empty piece after the
  // semicolon returns true; "" and ";id" return true on the first pass.
  for (;;) {
    size_t semicolon = keyFields.find(';');
    if (Trim(keyFields.substr(0, semicolon)).empty()) return true;
    if (semicolon == std::string_view::npos) return false;
    keyFields.remove_prefix(semicolon + 1);
  }
}

}  // namespace

TDataSet::~TDataSet() {
  // The sources are only told, not removed: each forgets this dataset, and the vector holding them
  // goes with the dataset.
  for (TDataSource* source : dataSources_) source->DataSetDestroyed();
}

void TDataSet::AddDataSource(TDataSource* source) {
  if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end()) dataSources_.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
}

void TDataSet::EnableControls() {
  // Only the call that brings the count from one to zero can send; a call at zero does nothing.
  // Example: after two DisableControls, the first EnableControls leaves 1 and returns, and the
  // second reaches 0 and sends the held-back event.
  if (disableCount_ == 0 || --disableCount_ > 0 || !eventHeldBack_) return;
  eventHeldBack_ = false;
  NotifyDataEvent(deDataSetChange);
}

void TDataSet::TellDataSources(TDataEvent event, const TField* field) {
  // A copy: a link may detach its source while it hears the event.
  const std::vector<TDataSource*> sources = dataSources_;
  for (TDataSource* source : sources) source->NotifyLinks(event, field);
}

namespace {

// Out of the way of the checks that raise them, which every record operation makes.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void RaiseClosedDataSet() {
  throw EDatabaseError("Cannot perform this operation on a closed dataset");
}
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void RaiseReadOnlyDataSet() {
  throw EDatabaseError("Cannot modify a read-only dataset");
}

}  // namespace

void TDataSet::CheckActive() const {
  if (state_ == dsInactive) [[unlikely]]
    RaiseClosedDataSet();
}

void TDataSet::CheckCanModify() const {
  if (!IsModifiable()) [[unlikely]]
    RaiseReadOnlyDataSet();
}

void TDataSet::Open() {
  if (Active()) return;
  // If any step throws, the fields made so far are dropped and the query is closed. state_ is set
  // only after all three steps succeed, so the dataset stays inactive.
  try {
    OpenQuery();
    CreateFields();
    FieldsCreated();
  } catch (...) {
    fields_.clear();
    try {
      CloseQuery();
    } catch (...) {
      // The open failure is the one to report.
    }
    throw;
  }
  // The state is browse before First runs, because First calls CheckActive.
  state_ = dsBrowse;
  First();
  NotifyDataEvent(deDataSetChange);
}

void TDataSet::Close() {
  if (!Active()) return;
  state_ = dsInactive;
  SetEmpty();
  fields_.clear();
  CloseQuery();
  NotifyDataEvent(deDataSetChange);
}

void TDataSet::CreateFields() {
  fields_.clear();
  // One field per definition; its position i is its index into every record buffer's Values.
  for (int i = 0; i < FieldDefs.Count(); ++i) fields_.push_back(std::make_unique<TField>(this, FieldDefs[i], i));
}

void TDataSet::SwapActiveAndSpare() {
  // Member by member: the values change places without a move of the buffers through a temporary.
  active_.Values.swap(spare_.Values);
  std::swap(active_.Bookmark, spare_.Bookmark);
  std::swap(active_.BookmarkFlag, spare_.BookmarkFlag);
}

void TDataSet::SetCurrent(TRecordBuffer& buffer) {
  // After the swap the caller's buffer holds the old active record, which moves into spare_ so its
  // room serves the next read; the caller's buffer is left moved-from.
  std::swap(active_, buffer);
  spare_ = std::move(buffer);
  hasRecord_ = true;
}

TRecordBuffer TDataSet::TakeSpareBuffer() {
  // Clearing the moved-in vector keeps its capacity, so reading a record into it need not
  // allocate.
  TRecordBuffer buffer = std::move(spare_);
  buffer.Values.clear();
  buffer.Bookmark = 0;
  buffer.BookmarkFlag = bfCurrent;
  return buffer;
}

void TDataSet::SetEmpty() {
  // The values go, their room stays for the next record read or made here: nothing reads the active
  // buffer while there is no record.
  active_.Values.clear();
  active_.Bookmark = 0;
  active_.BookmarkFlag = bfCurrent;
  hasRecord_ = false;
  // Both flags are set: an empty dataset is at its start and its end at once.
  bof_ = eof_ = true;
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  MoveBeforeFirst();
  // Each move reads into the spare, and only a found record replaces the active one, so a failed
  // read leaves the current record in place.
  TRecordBuffer buffer = TakeSpareBuffer();
  if (ReadRecord(buffer, gmNext, false) == grOK) {
    SetCurrent(buffer);
    // On the first record Bof stays true, so a following Prior returns at once.
    bof_ = true;
    eof_ = false;
  } else {
    spare_ = std::move(buffer);  // back with its room
    SetEmpty();
  }
  NotifyDataEvent(deDataSetScroll);
}

void TDataSet::Next() {
  CheckActive();
  CheckBrowseMode();
  // At the end nothing is read; when no next record is found the current one stays and only eof_
  // is set.
  if (eof_) return;
  TRecordBuffer buffer = TakeSpareBuffer();
  if (ReadRecord(buffer, gmNext, false) == grOK) {
    SetCurrent(buffer);
    bof_ = false;
  } else {
    eof_ = true;
  }
  NotifyDataEvent(deDataSetScroll);
}

void TDataSet::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (bof_) return;
  TRecordBuffer buffer = TakeSpareBuffer();
  if (ReadRecord(buffer, gmPrior, false) == grOK) {
    SetCurrent(buffer);
    eof_ = false;
  } else {
    bof_ = true;
  }
  NotifyDataEvent(deDataSetScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  // Reading backwards from past the end finds the last record; Eof stays true on it, as Bof does
  // after First.
  MovePastLast();
  TRecordBuffer buffer = TakeSpareBuffer();
  if (ReadRecord(buffer, gmPrior, false) == grOK) {
    SetCurrent(buffer);
    bof_ = false;
    eof_ = true;
  } else {
    spare_ = std::move(buffer);  // back with its room
    SetEmpty();
  }
  NotifyDataEvent(deDataSetScroll);
}

void TDataSet::Resync() {
  // Read into the active record itself (ReadRecord writes only a record it finds): values of the
  // same kind as those they replace reuse their room, and no buffers change places.
  // When the current position holds no record (past the end after a cancelled append), the record
  // before it is the one to show.
  if (ReadRecord(active_, gmCurrent, false) == grOK || ReadRecord(active_, gmPrior, false) == grOK) {
    hasRecord_ = true;
    bof_ = eof_ = false;
  } else {
    // With neither a current nor a prior record, First reads from the start, or empties the active
    // record when there are none.
    First();
  }
  NotifyDataEvent(deDataSetScroll);
}

int TDataSet::RecordCount() {
  CheckActive();
  return CountRecords();
}

int TDataSet::RecNo() {
  CheckActive();
  return CurrentRecordNumber();
}

void TDataSet::SetRecNo(int value) {
  CheckActive();
  CheckBrowseMode();
  MoveToRecordNumber(value);
  Resync();
}

void TDataSet::CheckBrowseMode() {
  // A move therefore never drops a pending edit; if Post raises, for example on a missing required
  // value, the move does not happen.
  if (state_ == dsEdit || state_ == dsInsert) Post();
}

void TDataSet::BeginNewRecord(bool append) {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  // Kept so that Cancel can return to the record that was current; it is none when there was no
  // record.
  bookmarkBeforeInsert_ = GetBookmark();
  if (append) MovePastLast();
  // The new record is made in the spare buffer, in place: one null per field, then the defaults.
  spare_.Values.resize(fields_.size());
  for (TVariant& value : spare_.Values) value.Clear();  // each keeps its room
  spare_.Bookmark = 0;
  // bfEOF marks a record appended at the end, and bfInserted one inserted at the current position.
  spare_.BookmarkFlag = append ? bfEOF : bfInserted;
  InitNewRecord(spare_);
  // The old active record goes to spare_. Cancel does not restore it from there; Resync reads the
  // record again.
  SwapActiveAndSpare();
  state_ = dsInsert;
  NotifyDataEvent(deUpdateState);
  Fire(AfterInsert);
}

void TDataSet::Append() { BeginNewRecord(true); }
void TDataSet::Insert() { BeginNewRecord(false); }

void TDataSet::Edit() {
  CheckActive();
  if (state_ == dsEdit || state_ == dsInsert) return;
  // Edit needs a current record; Insert and Append do not.
  if (!hasRecord_) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  CheckCanModify();
  Fire(BeforeEdit);
  // OnEditError may retry PrepareEdit, and the state stays browse until it succeeds.
  RunWithErrorEvent(OnEditError, [this] { PrepareEdit(); });
  state_ = dsEdit;
  NotifyDataEvent(deUpdateState);
  Fire(AfterEdit);
}

void TDataSet::CheckRequiredFields() {
  // Read-only fields are exempt. IsFieldNull reads the active buffer, which holds the record being
  // posted.
  for (const auto& field : fields_)
    if (field->Required && !field->ReadOnly && IsFieldNull(*field))
      throw EDatabaseError(Format("Field %s requires a value", field->FieldName().c_str()));
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  Fire(BeforePost);
  // This check comes before the hook: a missing value raises without calling PostCurrentRecord,
  // and the state stays edit or insert.
  CheckRequiredFields();
  RunWithErrorEvent(OnPostError, [this] { PostCurrentRecord(); });
  state_ = dsBrowse;
  NotifyDataEvent(deUpdateState);
  Resync();
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  Fire(BeforeCancel);
  bool wasInsert = state_ == dsInsert;
  // Browse is set before Resync, which can call First and so CheckBrowseMode; still in insert
  // state, that would post the record being discarded.
  state_ = dsBrowse;
  NotifyDataEvent(deUpdateState);
  // Only after an insert, and only to a bookmark that still names a record. Otherwise Resync shows
  // the record at the current position or the one before it.
  if (wasInsert && bookmarkBeforeInsert_ && IsBookmarkValid(*bookmarkBeforeInsert_))
    GoToBookmark(*bookmarkBeforeInsert_);
  Resync();
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting a new, unposted record just discards it.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  // A pending edit is discarded, not posted, before the current record is removed.
  Cancel();
  if (!hasRecord_) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  CheckCanModify();
  Fire(BeforeDelete);
  RunWithErrorEvent(OnDeleteError, [this] { DeleteCurrentRecord(); });
  Resync();
  Fire(AfterDelete);
}

void TDataSet::Refresh() {
  CheckActive();
  CheckBrowseMode();
  RefreshRecords();
  Resync();
}

// Defined after its callers: a template is instantiated at the end of the file as well.
template <typename TOperation>
void TDataSet::RunWithErrorEvent(const TDataSetErrorEvent& event, TOperation&& operation) {
  // Loops only on daRetry. daFail rethrows the original error and daAbort replaces it with EAbort;
  // with no event the error passes unchanged. Exceptions other than EDatabaseError are not caught
  // here.
  for (;;) {
    try {
      operation();
      return;
    } catch (EDatabaseError& error) {
      if (!event) throw;
      TDataAction action = daFail;
      event(this, error, action);
      if (action == daFail) throw;
      if (action == daAbort) throw EAbort();
    }
  }
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<TVariant>& keyValues, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  // This check runs before the hook, so LocateRecord never sees an empty key name.
  if (HasEmptyKeyName(keyFields)) return false;
  if (!LocateRecord(keyFields, keyValues, options)) return false;
  Resync();
  return true;
}

TField* TDataSet::FindField(std::string_view name) const {
  for (const auto& field : fields_)
    if (SameText(field->FieldName(), name)) return field.get();
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  TField* field = FindField(name);
  if (field == nullptr)
    throw EDatabaseError(Format("Field %.*s not found", static_cast<int>(name.size()), name.data()));
  return *field;
}

std::optional<TBookmark> TDataSet::GetBookmark() const {
  if (!hasRecord_ || state_ == dsInactive) return std::nullopt;
  return active_.Bookmark;
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  GoToBookmark(bookmark);
  Resync();
}

bool TDataSet::BookmarkValid(std::optional<TBookmark> bookmark) {
  return bookmark && Active() && IsBookmarkValid(*bookmark);
}

int TDataSet::CompareBookmarks(std::optional<TBookmark> a, std::optional<TBookmark> b) {
  // A missing bookmark, or two equal ones, gives 0 without asking the hook.
  if (!a || !b || *a == *b) return 0;
  return CompareBookmarkPositions(*a, *b);
}

bool TDataSet::FilterRecordByEvent(TRecordBuffer& record) {
  if (!filtered_ || !OnFilterRecord) return true;
  const TDataSetState savedState = state_;
  // The tested record becomes the active buffer for the event's field reads. The restore lambda
  // held by TFinally swaps it back and restores the saved state, returning the caller's record to
  // it.
  std::swap(active_, record);
  state_ = dsFilter;
  const TFinally restore([&] {
    state_ = savedState;
    std::swap(active_, record);
  });
  bool accept = true;
  OnFilterRecord(this, accept);
  return accept;
}

const TVariant* TDataSet::ReadFieldData(const TField& field, TVariant&) {
  if (!HasActiveRecord()) return nullptr;
  const size_t index = static_cast<size_t>(field.Index());
  // scratch is not used here: the value is answered in place, and an index past the buffer's
  // values answers null, which reads as a null value.
  return index < active_.Values.size() ? &active_.Values[index] : nullptr;
}

TVariant TDataSet::GetFieldValue(const TField& field) {
  TVariant scratch;
  const TVariant* value = ReadFieldData(field, scratch);
  // A value put into scratch is returned from it; a value read in place is copied; no value gives
  // a null.
  if (value == &scratch) return scratch;
  return value ? *value : TVariant();
}

bool TDataSet::IsFieldNull(const TField& field) {
  TVariant scratch;
  const TVariant* value = ReadFieldData(field, scratch);
  return !value || value->IsNull();  // true without a record as for a null value
}

TVariant& TDataSet::FittedActiveValue(size_t index) {
  // Resizes to the field count rather than index + 1, so one call fits the whole record.
  active_.Values.resize(fields_.size());
  return active_.Values[index];
}

void TDataSet::RefuseFieldWrite(const TField& field) const {
  // The state error comes first; only in edit or insert state is the field itself, being
  // read-only, the reason.
  if (state_ != dsEdit && state_ != dsInsert) throw EDatabaseError("Dataset not in edit or insert mode");
  throw EDatabaseError(Format("Field %s cannot be modified", field.FieldName().c_str()));
}
