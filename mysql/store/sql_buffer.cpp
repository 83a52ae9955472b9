#include "mysql/store/sql_buffer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <utility>

#include "mysql/sql/sql_values.h"
#include "mysql/sql/tokenizer.h"
#include "mysql/store/field_compare.h"
#include "mysql/store/field_form.h"
#include "mysql/store/variant_convert.h"
#include "platform/errors.h"
#include "platform/string_utils.h"

namespace {

[[noreturn]] void FatalInternalError() { throw EDatabaseError("Fatal internal error"); }

bool IsIntegerColumn(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftAutoInc || type == ftLargeint;
}

// The cell form of a decimal as the server writes it ("-0.50", "12", "3.10": a sign, digits without
// a leading zero, perhaps a fraction): the text without trailing fraction zeros, "0" for a zero. It
// is what reading the text as a value and converting that to the column's form make of it, without
// the two texts between. False for any other text.
bool StoredFormOfServerDecimal(std::string_view text, std::string_view& stored) {
  const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t end = first;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == first || (text[first] == '0' && end - first > 1)) return false;
  stored = text;
  if (end < text.size()) {
    if (text[end] != '.' || end + 1 == text.size()) return false;
    for (size_t i = end + 1; i < text.size(); ++i)
      if (!IsDigit(text[i])) return false;
    stored = text.substr(0, text.find_last_not_of('0') + 1);
    if (stored.back() == '.') stored.remove_suffix(1);
  }
  if (stored == "-0") stored = "0";
  return true;
}

const TZFieldInfo* FindFieldInfo(const std::vector<TZFieldInfo>& fields, const TField* object) {
  for (const TZFieldInfo& info : fields)
    if (info.Object == object) return &info;
  return nullptr;
}

}  // namespace

TSqlBuffer::TSqlBuffer(TZBufferOwner* owner)
    : owner_(owner),
      own_fields_(std::make_unique<TSqlFields>()),
      own_indices_(std::make_unique<TSqlIndices>()),
      fields_(own_fields_.get()),
      indices_(own_indices_.get()) {
  OnFilter = [this](const TZRecord* record) { return FilterRecordAccepts(*record); };
  OnCompare = [this](const TZRecord* a, const TZRecord* b) { return SortCompare(*a, *b); };
}

TSqlBuffer::TSqlBuffer(TSqlBuffer& store)
    : owner_(store.owner_), store_(&store), fields_(store.fields_), indices_(store.indices_) {}

std::unique_ptr<TSqlBuffer> TSqlBuffer::CreateCache(TSqlBuffer& store) {
  return std::unique_ptr<TSqlBuffer>(new TSqlBuffer(store));
}

TSqlDialect TSqlBuffer::OwnerDatabaseType() const {
  return owner_ ? owner_->DatabaseType() : sdUnspecified;
}

bool TSqlBuffer::IsBlobColumn(const TSqlField& desc) const {
  switch (desc.FieldType) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
      return true;
    case ftBytes:
      return OwnerDatabaseType() == sdPostgreSql;
    default:
      return false;
  }
}

// ---- Binding and layout ----

void TSqlBuffer::BindFields(const TSqlFields& columns, const std::vector<TZFieldInfo>& fields) {
  SqlFields().Clear();
  Clear();
  for (const TZFieldInfo& info : fields) {
    if (const TSqlField* column = columns.FindByAlias(info.FieldName)) {
      SqlFields().AddFieldCopy(*column)->FieldObject = info.Object;
    } else {
      SqlFields().AddTField(info);
    }
  }
  ComputeRecordLayout(fields);
}

void TSqlBuffer::ComputeRecordLayout(const std::vector<TZFieldInfo>& fields) {
  blob_count_ = 0;
  const TSqlDialect databaseType = OwnerDatabaseType();
  for (int i = 0; i < SqlFields().Count(); ++i) {
    TSqlField& desc = *SqlFields().FieldAt(i);
    const TZFieldInfo* info = desc.FieldObject ? FindFieldInfo(fields, desc.FieldObject) : nullptr;
    if (!info) FatalInternalError();
    desc.Offset = i;
    desc.DataSize = info->DataSize;
    // PostgreSQL keeps bytes columns that the framework reads as blobs.
    if (!(desc.FieldType == ftBytes && info->DataType == ftBlob && databaseType == sdPostgreSql))
      desc.FieldType = info->DataType;
    desc.ColumnIndex = info->FieldNo > 0 ? info->FieldNo - 1 : -1;
    if (IsBlobColumn(desc)) ++blob_count_;
  }
  filter_record_ = TZRecord();
  InitRecord(&filter_record_);
}

void TSqlBuffer::BindIndices(const TSqlIndices& indices) {
  SqlIndices().Clear();
  for (int i = 0; i < indices.Count(); ++i) {
    const TSqlIndex& source = *indices.IndexAt(i);
    TSqlIndex* index = SqlIndices().Add();
    index->Table = source.Table;
    index->IndexName = source.IndexName;
    index->KeyKind = source.KeyKind;
    index->Direction = source.Direction;
    for (const std::string& column : source.ColumnNames) {
      if (SqlFields().FindByName(source.Table, column))
        index->ColumnNames.push_back(column);
      else
        index->KeyKind = kkNonUnique;
    }
    if (index->ColumnNames.empty()) SqlIndices().Remove(index);
  }
}

void TSqlBuffer::SetupFromBuffer(const TSqlBuffer& store) {
  if (IsCache()) blob_count_ = store.blob_count_;
}

// ---- Records ----

// Inline: every record added passes here.
inline bool TSqlBuffer::AttachCells(TZRecord& record, int slot) {
  const size_t columns = static_cast<size_t>(ColumnCount());
  if (columns != cell_block_columns_) [[unlikely]] {  // a new layout: no record uses the old cells any more
    KeepCellBlocks(0);
    cell_block_columns_ = columns;
  }
  const size_t slotIndex = static_cast<size_t>(slot);
  const size_t block = slotIndex / BlockSize;
  if (block >= cell_blocks_.size()) [[unlikely]] AddCellBlocks(block + 1);
  TZColumnData* cells = &cell_blocks_[block][(slotIndex % BlockSize) * columns];
  // A slot handed out again after the list was emptied mostly holds a record using these very cells.
  if (record.Columns.begin() != cells || record.Columns.size() != columns) record.Columns.Borrow(cells, columns);
  if (slotIndex < fresh_cells_from_) return false;
  fresh_cells_from_ = slotIndex + 1;
  return true;
}

void TSqlBuffer::KeepCellBlocks(size_t count) {
  if (cell_blocks_.size() > count) cell_blocks_.resize(count);
  // Cells of blocks made again later are new; those kept stay as they were.
  fresh_cells_from_ = std::min(fresh_cells_from_, cell_blocks_.size() * BlockSize);
}

inline TZRecord* TSqlBuffer::InitHandedOutRecord(TZRecord* record) {
  if (AttachCells(*record, UsedSlots() - 1))
    InitRecordHeader(*record);  // cells never used are empty as made
  else
    InitRecord(record);
  return record;
}

TZRecord* TSqlBuffer::AddRecord() { return InitHandedOutRecord(Add()); }

TZRecord* TSqlBuffer::InsertRecord(int index) { return InitHandedOutRecord(Insert(index)); }

TZRecord* TSqlBuffer::AddCopyOf(const TZRecord& source) {
  TZRecord* record = Add();
  // Cells of an entry from before the last clear hold values of the same kinds: copying over them
  // costs least.
  AttachCells(*record, UsedSlots() - 1);
  CopyRecord(source, *record, true);
  return record;
}

TZRecord* TSqlBuffer::AddHeaderOf(const TZRecord& source) {
  TZRecord* record = Add();
  record->Identifier = source.Identifier;
  record->RecordType = source.RecordType;
  record->BookmarkFlag = source.BookmarkFlag;
  // The slot may still lend cells from before the last clear: a cell read by mistake is then an
  // internal error, never a stale value.
  record->Columns.Borrow(nullptr, 0);
  return record;
}

void TSqlBuffer::CompleteCopy(TZRecord& record, const TZRecord& source) {
  const int slot = SlotIndexOf(&record);
  assert(slot >= 0);
  AttachCells(record, slot);
  CopyRecord(source, record, false);
}

void TSqlBuffer::AddCellBlocks(size_t count) {
  while (cell_blocks_.size() < count)
    cell_blocks_.push_back(std::make_unique<TZColumnData[]>(BlockSize * cell_block_columns_));
}

void TSqlBuffer::RemoveRecord(int index) {
  TZRecord* record = RecordAt(index);
  FreeRecordBlobs(*record, false);
  Delete(index);
}

void TSqlBuffer::RemoveAllRecords() {
  // A record without cells (a change cache's header-only entry) has no blob bytes to free.
  for (int i = 0; i < Count(); ++i)
    if (TZRecord& record = *RecordAt(i); !record.Columns.empty()) FreeRecordBlobs(record, false);
  ClearKeepingFirstBlock();
  KeepCellBlocks(1);
}

void TSqlBuffer::FitCells(TZRecord& record, size_t count) { record.Columns.resize(count); }

void TSqlBuffer::InitRecord(TZRecord* record) {
  if (!record) return;
  // Cells already there (a record's cells outlive a clear of the buffer) are emptied in place.
  const size_t count = static_cast<size_t>(ColumnCount());
  if (record->Columns.size() != count) [[unlikely]]
    FitCells(*record, count);
  for (TZColumnData& cell : record->Columns) {
    cell.IsNull = true;
    cell.BlobKind = 0;
    cell.BlobHandle = 0;
    cell.Value.Clear();  // in place: a text's room stays for the record's next text
  }
  InitRecordHeader(*record);
}

void TSqlBuffer::InitRecordHeader(TZRecord& record) {
  record.Identifier = next_identifier_++;
  record.BookmarkFlag = 0;
  record.RecordType = ztUnmodified;
}

void TSqlBuffer::CopyRecord(const TZRecord& source, TZRecord& dest, bool withHeader) {
  if (&source != &dest) {
    FreeRecordBlobs(dest, false);
    if (withHeader) {
      dest.Identifier = source.Identifier;
      dest.RecordType = source.RecordType;
      dest.BookmarkFlag = source.BookmarkFlag;
    }
    dest.Columns = source.Columns;  // blob bytes are copied with their cells
  }
  if (owner_) owner_->CopyRecordHook(*this, source, dest);
}

bool TSqlBuffer::HasBlobColumns() const { return (store_ ? store_->blob_count_ : blob_count_) > 0; }

void TSqlBuffer::FreeRecordBlobs(TZRecord& record, bool setNull) {
  if (owner_) owner_->FreeBlobHook(*this, record);
  if (HasBlobColumns())
    for (int i = 0; i < SqlFields().Count() && i < static_cast<int>(record.Columns.size()); ++i) {
      TZColumnData& cell = record.Columns[i];
      if (IsBlobColumn(*SqlFields().FieldAt(i)) && !cell.IsNull) cell.Value = TVariant::String("");
    }
  if (setNull)
    for (TZColumnData& cell : record.Columns) cell.IsNull = true;
}

void TSqlBuffer::ClearRecords(bool freeAll) {
  if (blob_count_ > 0) {
    const int used = UsedSlots();
    if (owner_) owner_->ReportProgress(psStarting, ppClosing, 0, used);
    for (int i = 0; i < used; ++i) {
      TZItemSlot<TZRecord>& slot = SlotAt(i);
      if (slot.Status == ssDeleted) continue;
      FreeRecordBlobs(slot.Item, false);
      if (owner_) owner_->ReportProgress(psRunning, ppClosing, i + 1, used);
    }
    if (owner_) owner_->ReportProgress(psEnding, ppClosing, used, used);
  }
  Clear();
  next_identifier_ = 0;
  KeepCellBlocks(freeAll ? 0 : 1);
  if (freeAll) {
    filter_record_ = TZRecord();
    blob_count_ = 0;
    sort_fields_.clear();
    LinkFieldIndexes.clear();
    reversed_ = false;
    SqlFields().Clear();
    SqlIndices().Clear();
  }
}

int TSqlBuffer::IndexOfBookmark(int identifier) {
  // 64-bit arithmetic: any identifier a caller passes stays in range.
  const int64_t id = identifier, count = Count();
  auto hasIdentifier = [&](int64_t index) {
    return index >= 0 && index < count && RecordAt(static_cast<int>(index))->Identifier == identifier;
  };
  auto found = [&](int64_t index) {
    last_offset_ = static_cast<int>(index - id);
    return static_cast<int>(index);
  };
  if (hasIdentifier(id)) return identifier;
  if (last_offset_ != 0 && hasIdentifier(id + last_offset_)) return static_cast<int>(id + last_offset_);
  // Near the identifier, then near where the last search found one (removals shift records a few
  // places at a time).
  for (const int64_t centre : {id, id + last_offset_})
    for (int64_t i = std::max<int64_t>(0, centre - 4); i <= std::min(centre + 4, count - 1); ++i)
      if (hasIdentifier(i)) return found(i);
  // Records fetched or appended in order keep their identifiers ascending: a binary search finds
  // them after removals; other orders fall back to the scan.
  int64_t low = 0, high = count - 1;
  while (low <= high) {
    const int64_t middle = low + (high - low) / 2;
    const int32_t at = RecordAt(static_cast<int>(middle))->Identifier;
    if (at == identifier) return found(middle);
    at < identifier ? low = middle + 1 : high = middle - 1;
  }
  for (int64_t i = 0; i < count; ++i)
    if (hasIdentifier(i)) return found(i);
  return -1;
}

int TSqlBuffer::FindBookmark(int identifier) {
  const int index = IndexOfBookmark(identifier);
  if (index >= 0) return index;
  for (int i = 0; i < UsedSlots(); ++i) {
    const TZItemSlot<TZRecord>& slot = SlotAt(i);
    if (slot.Status == ssHidden && slot.Item.Identifier == identifier) return AppendSlotToVisible(i);
  }
  return -1;
}

// ---- Column values ----

void TSqlBuffer::CellOutsideLayout() { FatalInternalError(); }

bool TSqlBuffer::GetFieldData(const TSqlField& desc, TVariant* buffer,
                              const TZRecord& record) const {
  const TZColumnData& cell = Cell(desc, record);
  if (cell.IsNull) return false;
  if (buffer) *buffer = cell.Value;
  return true;
}

void TSqlBuffer::SetFieldData(const TSqlField& desc, const TVariant* buffer,
                              TZRecord& record) const {
  TZColumnData& cell = Cell(desc, record);
  if (!buffer) {
    cell.IsNull = true;
    return;
  }
  cell.IsNull = false;
  cell.Value = *buffer;
}

void TSqlBuffer::SetFieldDataLen(const TSqlField& desc, const char* buffer, size_t length,
                                 TZRecord& record) const {
  TZColumnData& cell = Cell(desc, record);
  if (!buffer) {
    cell.IsNull = true;
    return;
  }
  cell.IsNull = false;
  cell.Value = TVariant::String(std::string(buffer, length));
}

TVariant TSqlBuffer::GetFieldValue(const TSqlField& desc, const TZRecord& record) const {
  if (const TVariant* value = StoredValue(desc, record)) return *value;
  const TZColumnData& cell = Cell(desc, record);
  if (cell.IsNull) return TVariant::Null();
  const bool postgreSql = OwnerDatabaseType() == sdPostgreSql;
  switch (desc.FieldType) {
    case ftBlob:
      if (postgreSql) return TVariant::Integer(static_cast<int32_t>(cell.BlobHandle & 0xFFFFFFFF));
      return cell.Value;
    case ftBytes:
      return postgreSql ? cell.Value : TVariant::Null();
    default:
      return TVariant::Null();
  }
}

bool TSqlBuffer::SetOtherFieldValue(const TSqlField& desc, const TVariant& value, TZColumnData& cell) const {
  if (value.IsNull()) {
    cell.IsNull = true;
    return true;
  }
  // A text into a blob column, which is its own bytes: taken as it stands, nothing converted.
  if (value.Type() == varString && IsBlobColumn(desc)) {
    cell.Value = value;
    cell.IsNull = false;
    return false;
  }
  // A decimal with trailing fraction zeros ("12.50") into a decimal column: cut in place.
  if (value.Type() == varDecimal && desc.FieldType == ftBCD) {
    cell.Value.AssignDecimal(DecimalFieldForm(value.AsStringRaw()));
    cell.IsNull = false;
    return false;
  }
  if (IsBlobColumn(desc)) {
    std::string bytes;
    if (TryVarToText(value, bytes)) {
      cell.Value = TVariant::String(std::move(bytes));
      cell.IsNull = false;
    } else {
      cell.IsNull = true;
    }
    return false;
  }
  if (!HasFieldForm(desc.FieldType)) return false;
  TVariant converted;
  if (!ToFieldForm(value, desc.FieldType, converted)) {
    cell.IsNull = true;
    return false;
  }
  // A zero date (the server's 0000-00-00, read as the number 0) is kept as that number, which goes
  // back as a zero date, and does not make a null column present. A date value is a day like any
  // other: 1899-12-30 (day 0) too.
  TDateTime dateTime;
  const bool zeroDate = (desc.FieldType == ftDate || desc.FieldType == ftDateTime) && value.Type() != varDate &&
                        TryVarToDateTime(value, dateTime) && dateTime == 0;
  if (zeroDate) {
    cell.Value = TVariant::Integer(0);
    return false;
  }
  cell.IsNull = false;
  cell.Value = std::move(converted);
  return false;
}

std::string TSqlBuffer::GetFieldSqlText(const TSqlField& desc, const TZRecord& record) const {
  // A whole number in an integer column, the usual key, is its digits whatever the dialect.
  if (const TVariant* value = StoredValue(desc, record);
      value && IsIntegerColumn(desc.FieldType) && (value->Type() == varInteger || value->Type() == varInt64))
    return std::to_string(value->AsInt64Raw());
  return ValueToSqlText(GetFieldValue(desc, record), desc.FieldType, OwnerDatabaseType());
}

void TSqlBuffer::SetFieldText(const TSqlField& desc, std::string_view text, TZRecord& record) const {
  // A text, and a decimal as the server writes it, go into the cell's own room as they are.
  std::string_view decimal;
  if (desc.FieldType == ftString || (desc.FieldType == ftBCD && StoredFormOfServerDecimal(text, decimal))) {
    TZColumnData& cell = Cell(desc, record);
    if (desc.FieldType == ftString)
      cell.Value.AssignString(text);
    else
      cell.Value.AssignDecimal(decimal);
    cell.IsNull = false;
    return;
  }
  TVariant value = SqlTextToValue(text, desc.FieldType, OwnerDatabaseType());
  // A value read from its text is mostly in the column's form already (every fetched number is):
  // moved into the cell as SetFieldValue would copy it.
  if (IsInFieldForm(value, desc.FieldType)) {
    TZColumnData& cell = Cell(desc, record);
    cell.Value = std::move(value);
    cell.IsNull = false;
    return;
  }
  SetFieldValue(desc, value, record);
}

void TSqlBuffer::SetFieldNull(const TSqlField& desc, bool isNull, TZRecord& record) const {
  Cell(desc, record).IsNull = isNull;
}

// ---- Order and filter ----

std::vector<int> TSqlBuffer::ParseFieldList(const std::string& list) const {
  std::vector<int> indexes;
  std::string rest = list, piece;
  while (!rest.empty() && static_cast<int>(indexes.size()) < MaxSortFields) {
    TakeListItem(rest, ",;", piece);
    piece = AnsiUpperCase(Trim(piece));
    if (piece.empty()) continue;
    if (IsDigit(piece[0])) {
      int number = -1;
      const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
      if (ec != std::errc() || end != piece.data() + piece.size()) number = -1;
      if (number < 0 || number >= ColumnCount())
        throw EDatabaseError("Unknown field " + piece);
      indexes.push_back(number);
      continue;
    }
    std::string name = piece;
    UnquoteName(name);
    const TSqlField* desc = SqlFields().FindByAlias(name);
    if (!desc) throw EDatabaseError("Unknown field " + piece);
    indexes.push_back(SqlFields().IndexOf(desc));
  }
  return indexes;
}

int TSqlBuffer::CompareRecords(const TZRecord& first, const TZRecord& second,
                               const std::vector<int>& indexes) const {
  int result = 0;
  for (size_t i = 0; i < indexes.size() && result == 0; ++i) {
    const TSqlField& desc = *SqlFields().FieldAt(indexes[i]);
    const TZColumnData& a = Cell(desc, first);
    const TZColumnData& b = Cell(desc, second);
    if (a.IsNull || b.IsNull)
      result = a.IsNull == b.IsNull ? 0 : a.IsNull ? -1 : 1;
    else
      result = CompareFieldValues(a.Value, b.Value, desc.FieldType);
  }
  return direction_ == DescendingDirection ? -result : result;
}

int TSqlBuffer::SortCompare(const TZRecord& first, const TZRecord& second) const {
  return CompareRecords(first, second, sort_fields_);
}

void TSqlBuffer::SortByFields(const std::string& list, uint8_t direction) {
  direction_ = direction;
  reversed_ = false;
  sort_fields_ = ParseFieldList(list);
  if (!sort_fields_.empty())
    Sort();
  else
    RebuildVisible();
}

void TSqlBuffer::SortRecords() {
  if (sort_fields_.empty()) return;
  Sort();
  if (reversed_) ReverseVisible();
}

void TSqlBuffer::ReverseRecords() {
  ReverseVisible();
  reversed_ = !reversed_;
}

void TSqlBuffer::ReverseVisible() {
  for (int i = 0, j = Count() - 1; i < j; ++i, --j) Exchange(i, j);
}

bool TSqlBuffer::FilterRecordAccepts(const TZRecord& record) const {
  if (!ShowRecordTypes.Contains(record.RecordType)) return false;
  return LinkFieldIndexes.empty() || CompareRecords(record, filter_record_, LinkFieldIndexes) == 0;
}
