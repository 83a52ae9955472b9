#pragma once
// How an import names the columns of the on-screen destinations, and the row steps of a run into a
// list view or a string grid, where values go in as the row buffer's texts (no conversion by type).
#include <string>
#include <string_view>
#include <vector>

#include "import/engine/import_row.h"
#include "import/engine/screen_destinations.h"
#include "platform/string_list.h"

// The grid column whose title caption is `name` (case ignored); -1 when none.
int DBGridColumnIndex(const TDBGridDestination& grid, std::string_view name);
// The list-view column whose caption is `name` (case ignored); -1 when none.
int ListViewColumnIndex(const TListViewDestination& view, std::string_view name);
// The string-grid column that `name` names: a decimal number from 0 to the column count - 1 names
// that column; otherwise, with a caption row in the grid, the column whose caption cell is `name`
// (case counts); -1 when none.
int StringGridColumnIndex(const TStringGridDestination& grid, int captionRow, std::string_view name);
// The names of the string grid's columns in order: their caption cells when the caption row is a
// row of the grid, else their numbers.
std::vector<std::string> StringGridColumnNames(const TStringGridDestination& grid, int captionRow);

// The row steps of a run into a destination of texts. Each row-buffer column's DestinationIndex is
// its destination column. The steps act on the row that the last key search found (edit, delete)
// or on the one the last new record began.
class TTextDestinationSteps {
 public:
  virtual ~TTextDestinationSteps() = default;
  virtual void Prepare() {}
  virtual void Complete() {}
  // Finds the first entry whose cells in the key columns equal the row's values, case ignored. A
  // key column without a row-buffer column finds nothing.
  virtual bool Locate(TQImportRow& row, const TStringList& keyColumns) = 0;
  virtual void BeginNewRecord(const TQImportRow& row) = 0;
  virtual void Edit() = 0;
  virtual void Delete() = 0;
  // Writes every column's value into the entry begun or edited; a column whose value the source
  // could not give fails the row before anything is written.
  void WriteRow(const TQImportRow& row);
  virtual void Post() {}
  // The row failed: takes back what beginning its new record added, so no empty or half-written
  // entry stays behind. An edited entry is left as the failure found it.
  virtual void Cancel() {}

 protected:
  virtual void SetText(int column, const std::string& text) = 0;
  // The row-buffer columns of the key columns, in order; false when one has none.
  static bool KeyCols(TQImportRow& row, const TStringList& keyColumns, std::vector<const TQImportCol*>& cols);
  static bool SameValue(std::string_view a, std::string_view b);
};

class TListViewSteps : public TTextDestinationSteps {
 public:
  explicit TListViewSteps(TListViewDestination& view) : view_(view) {}
  void Prepare() override { view_.BeginUpdate(); }
  void Complete() override { view_.EndUpdate(); }
  bool Locate(TQImportRow& row, const TStringList& keyColumns) override;
  void BeginNewRecord(const TQImportRow& row) override;
  void Edit() override;
  void Delete() override;
  void Post() override { adding_ = false; }
  void Cancel() override;

 protected:
  void SetText(int column, const std::string& text) override;

 private:
  TListViewDestination& view_;
  int found_ = -1;       // the item of the last key search
  int item_ = -1;        // the item being written
  bool adding_ = false;  // item_ was added for this row
};

// New records keep a position of their own, apart from the row that a key search finds: it starts
// at the start row (-1: the grid's last row), moves on with every new record posted and up with
// every deletion above it, so that an edit or a deletion never moves it onto an unrelated row.
class TStringGridSteps : public TTextDestinationSteps {
 public:
  TStringGridSteps(TStringGridDestination& grid, int captionRow, int startRow)
      : grid_(grid), captionRow_(captionRow), newRow_(startRow) {}
  bool Locate(TQImportRow& row, const TStringList& keyColumns) override;
  void BeginNewRecord(const TQImportRow& row) override;
  void Edit() override;
  void Delete() override;
  void Post() override;
  void Cancel() override;

 protected:
  void SetText(int column, const std::string& text) override;

 private:
  TStringGridDestination& grid_;
  const int captionRow_;
  int newRow_;                // where the next new record goes
  int found_ = -1;            // the row of the last key search
  int row_ = -1;              // the row being written
  bool adding_ = false;       // row_ is a new record
  int rowCountBefore_ = -1;   // the grid's row count before this new record grew it; -1 when it did not
};
