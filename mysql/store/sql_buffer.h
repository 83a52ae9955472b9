#pragma once
// A dataset's record store, or its change cache: records with their column and index descriptors,
// the sort order, the filter by record type and master-detail link values, and the identifier lookup
// on which the dataset's bookmarks rest.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mysql/sql/sql_dialect.h"
#include "mysql/store/buffer_owner.h"
#include "mysql/store/field_form.h"
#include "mysql/store/item_list.h"
#include "mysql/store/record.h"
#include "mysql/store/sql_fields.h"
#include "mysql/store/sql_indices.h"

class TSqlBuffer : public TZItemList<TZRecord> {
 public:
  static constexpr int MaxSortFields = 255;
  static constexpr uint8_t DescendingDirection = 2;

  // The record store of a dataset (no owner: database type sdUnspecified, no hooks).
  explicit TSqlBuffer(TZBufferOwner* owner);
  // The change cache of a store: same owner, same descriptor lists; no filter or sort callbacks.
  static std::unique_ptr<TSqlBuffer> CreateCache(TSqlBuffer& store);

  bool IsCache() const { return store_ != nullptr; }
  TZBufferOwner* Owner() const { return owner_; }
  TSqlDialect OwnerDatabaseType() const;
  TSqlFields& SqlFields() const { return *fields_; }
  TSqlIndices& SqlIndices() const { return *indices_; }
  int NextIdentifier() const { return next_identifier_; }
  int BlobCount() const { return blob_count_; }
  int ColumnCount() const { return SqlFields().Count(); }
  bool IsBlobColumn(const TSqlField& desc) const;

  // Binding on open: descriptors in the dataset's field order, copies of the server's descriptors
  // where the field's name matches an alias, else made from the field object.
  void BindFields(const TSqlFields& columns, const std::vector<TZFieldInfo>& fields);
  // Index descriptors whose columns are among the bound columns; a column that is not makes the
  // index non-unique, an index without any is dropped.
  void BindIndices(const TSqlIndices& indices);
  // The cache takes its store's layout (a store ignores the call).
  void SetupFromBuffer(const TSqlBuffer& store);
  // Each descriptor's cell, type, data size and result column from its field object; raises
  // "Fatal internal error" for a descriptor without one.
  void ComputeRecordLayout(const std::vector<TZFieldInfo>& fields);

  // Records; a record is valid until it is removed or the buffer is cleared.
  TZRecord* RecordAt(int index) const { return Items(index); }
  TZRecord* AddRecord();
  TZRecord* InsertRecord(int index);
  // A new record at the end holding a copy of the source, header included: a change cache's entry.
  TZRecord* AddCopyOf(const TZRecord& source);
  // A new record at the end holding only the source's header, without cells: a change cache's entry
  // whose values are, for the time being, those of the stored record (see CompleteCopy).
  TZRecord* AddHeaderOf(const TZRecord& source);
  // Whether the record has its cells (one that AddHeaderOf made has none until CompleteCopy).
  bool HasCells(const TZRecord& record) const { return static_cast<int>(record.Columns.size()) == ColumnCount(); }
  // Gives a record that AddHeaderOf made its cells, holding a copy of the source's values.
  void CompleteCopy(TZRecord& record, const TZRecord& source);
  void RemoveRecord(int index);
  // Removes every record as RemoveRecord does, keeping the room of the first block of records for the
  // next ones: a change cache is emptied after every write.
  void RemoveAllRecords();
  void InitRecord(TZRecord* record);
  void CopyRecord(const TZRecord& source, TZRecord& dest, bool withHeader);
  void FreeRecordBlobs(TZRecord& record, bool setNull);
  void ClearRecords(bool freeAll);
  // Visible index of the record with the identifier, or -1.
  int IndexOfBookmark(int identifier);
  // As IndexOfBookmark, but a record hidden by the filter is brought back into the visible list.
  int FindBookmark(int identifier);

  // Column values. The data forms are those of record.h.
  bool GetFieldData(const TSqlField& desc, TVariant* buffer, const TZRecord& record) const;
  void SetFieldData(const TSqlField& desc, const TVariant* buffer, TZRecord& record) const;
  // Bytes of a string column, all of them; no buffer stores null.
  void SetFieldDataLen(const TSqlField& desc, const char* buffer, size_t length,
                       TZRecord& record) const;
  TVariant GetFieldValue(const TSqlField& desc, const TZRecord& record) const;
  // The value that GetFieldValue answers when the column keeps it as it stands (not null, not a
  // blob or bytes column), read in place; null otherwise.
  const TVariant* StoredValue(const TSqlField& desc, const TZRecord& record) const {
    const TZColumnData& cell = Cell(desc, record);
    if (cell.IsNull) return nullptr;
    return desc.FieldType == ftMemo || HasFieldForm(desc.FieldType) ? &cell.Value : nullptr;
  }
  // Converts the value to the column's type; a value that does not convert makes the column null.
  // Answers whether the cell took it as it stands (a null, or a value already in the column's form),
  // so that GetFieldValue gives it back unchanged. The usual case, a value already in the column's
  // form, is taken inline: every posted record's values come through here.
  [[gnu::always_inline]] bool SetFieldValue(const TSqlField& desc, const TVariant& value, TZRecord& record) const {
    TZColumnData& cell = Cell(desc, record);
    if (IsInFieldForm(value, desc.FieldType)) [[likely]] {
      cell.Value = value;
      cell.IsNull = false;
      return true;
    }
    return SetOtherFieldValue(desc, value, cell);
  }
  std::string GetFieldSqlText(const TSqlField& desc, const TZRecord& record) const;
  void SetFieldText(const TSqlField& desc, std::string_view text, TZRecord& record) const;
  bool IsFieldNull(const TSqlField& desc, const TZRecord* record) const { return !record || Cell(desc, *record).IsNull; }
  void SetFieldNull(const TSqlField& desc, bool isNull, TZRecord& record) const;

  // Order and filter. A field list holds column numbers and names (aliases) separated by "," or ";";
  // an entry that names no column raises "Unknown field %s".
  std::vector<int> ParseFieldList(const std::string& list) const;
  // Negative when first comes first; nulls before values; inverted when sorting descending.
  int CompareRecords(const TZRecord& first, const TZRecord& second,
                     const std::vector<int>& indexes) const;
  void SortByFields(const std::string& list, uint8_t direction);
  void SortRecords();
  void ReverseRecords();
  bool FilterRecordAccepts(const TZRecord& record) const;
  int SortCompare(const TZRecord& first, const TZRecord& second) const;

  const std::vector<int>& SortFields() const { return sort_fields_; }
  uint8_t Direction() const { return direction_; }
  bool Reversed() const { return reversed_; }
  // The scratch record holding the master's values at LinkFieldIndexes (master-detail links).
  TZRecord* FilterRecord() { return &filter_record_; }

  TZRecordTypes ShowRecordTypes = {ztModified, ztInserted, ztUnmodified};
  // Columns whose values a record must share with FilterRecord to be visible; call ApplyFilter
  // after changing them.
  std::vector<int> LinkFieldIndexes;

 private:
  explicit TSqlBuffer(TSqlBuffer& store);
  // The descriptor's cell in the record; a record of another layout is an internal error. Inline:
  // every value read and write goes through it.
  static size_t CellIndex(const TSqlField& desc, const TZRecord& record) {
    if (desc.Offset < 0 || desc.Offset >= static_cast<int>(record.Columns.size())) CellOutsideLayout();
    return static_cast<size_t>(desc.Offset);
  }
  [[noreturn]] static void CellOutsideLayout();
  // Gives a record `count` cells; apart from InitRecord, which mostly finds them there.
  [[gnu::noinline]] static void FitCells(TZRecord& record, size_t count);
  TZColumnData& Cell(const TSqlField& desc, TZRecord& record) const { return record.Columns[CellIndex(desc, record)]; }
  const TZColumnData& Cell(const TSqlField& desc, const TZRecord& record) const {
    return record.Columns[CellIndex(desc, record)];
  }
  void ReverseVisible();
  // SetFieldValue of any value not already in the column's form.
  bool SetOtherFieldValue(const TSqlField& desc, const TVariant& value, TZColumnData& cell) const;
  // Whether the layout has blob columns (a change cache asks its store).
  bool HasBlobColumns() const;
  // Gives the record just handed out in used slot `slot` its cells in the cell blocks; answers whether
  // they were never handed out before, so still empty as made (null, no value, no blob).
  bool AttachCells(TZRecord& record, int slot);
  // Sets up the record just handed out (added or inserted): its cells, emptied unless new, and header.
  TZRecord* InitHandedOutRecord(TZRecord* record);
  // Keeps at most the first `count` cell blocks.
  void KeepCellBlocks(size_t count);
  // The identifier (the next one), bookmark flag and record type of a new record.
  void InitRecordHeader(TZRecord& record);
  // Cell blocks up to the count, for records of cell_block_columns_ cells; apart from the usual path.
  [[gnu::noinline]] void AddCellBlocks(size_t count);

  TZBufferOwner* owner_ = nullptr;
  TSqlBuffer* store_ = nullptr;  // set for a change cache
  std::unique_ptr<TSqlFields> own_fields_;
  std::unique_ptr<TSqlIndices> own_indices_;
  TSqlFields* fields_ = nullptr;
  TSqlIndices* indices_ = nullptr;
  int next_identifier_ = 0;
  int blob_count_ = 0;
  int last_offset_ = 0;
  std::vector<int> sort_fields_;
  uint8_t direction_ = 0;
  bool reversed_ = false;
  TZRecord filter_record_;
  // The cells of the records in the slots: one array per block of slots, each slot's record using
  // the run of ColumnCount cells at its place in the block. The first block outlives a clear, so a
  // change cache, emptied again and again, reuses its cells.
  std::vector<std::unique_ptr<TZColumnData[]>> cell_blocks_;
  size_t cell_block_columns_ = 0;  // the cells per record in cell_blocks_
  size_t fresh_cells_from_ = 0;    // the slots from here on have cells never handed out
};
