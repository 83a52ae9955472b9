#pragma once
// A table in memory that stands in for a MySQL table in tests. Its rows survive Close and Open, a
// unique key refuses duplicate rows, a check can refuse posts and deletes like a field constraint
// or a server error would, and every write is logged as one line.
#include <functional>
#include <string>
#include <vector>

#include "platform/dataset.h"

class TMemoryDataSet : public TDataSet {
 public:
  // Answers a message to refuse the write with it, or an empty text to let it pass.
  using TRowCheck = std::function<std::string(const std::vector<TVariant>& values)>;

  TMemoryDataSet() = default;
  ~TMemoryDataSet() override { Close(); }

  // Columns are FieldDefs, set before Open. Rows can be added before or after.
  void AddRow(std::vector<TVariant> values);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<TVariant>& Row(int index) const { return rows_.at(index).Values; }
  // The row's values as texts joined by "|", null as "NULL": "1|abc|NULL".
  std::string RowText(int index) const;

  std::vector<std::string> UniqueKey;  // field names whose values must be unique together
  TRowCheck PostCheck;
  TRowCheck DeleteCheck;
  bool ReadOnlyTable = false;
  std::string OpenError;  // when set, Open fails with it

  std::vector<std::string> Log;  // "INSERT 1|abc", "UPDATE 1|abd", "DELETE 1|abd"
  int LocateCount = 0;

 protected:
  void OpenQuery() override;
  void CloseQuery() override { current_ = -1; }
  TGetResult ReadRecord(TRecordBuffer& buffer, TGetMode mode, bool doCheck) override;
  void MoveBeforeFirst() override { current_ = -1; }
  void MovePastLast() override { current_ = RowCount(); }
  int CountRecords() override { return RowCount(); }
  int CurrentRecordNumber() override { return current_ + 1; }
  void MoveToRecordNumber(int recNo) override;
  void PostCurrentRecord() override;
  void DeleteCurrentRecord() override;
  bool LocateRecord(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                    TLocateOptions options) override;
  void GoToBookmark(TBookmark bookmark) override;
  bool IsBookmarkValid(TBookmark bookmark) override { return IndexOfId(bookmark) >= 0; }
  int CompareBookmarkPositions(TBookmark a, TBookmark b) override;
  bool IsModifiable() const override { return !ReadOnlyTable; }

 private:
  struct TRow {
    TBookmark Id;
    std::vector<TVariant> Values;
  };
  int IndexOfId(TBookmark id) const;
  void CheckUniqueKey(const std::vector<TVariant>& values, int ownIndex) const;

  std::vector<TRow> rows_;
  int current_ = -1;
  TBookmark nextId_ = 1;
};
