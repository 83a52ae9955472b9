#include "import/engine/screen_destination_steps.h"

#include <algorithm>

#include "import/engine/import_error.h"
#include "import/engine/value_conversion.h"
#include "platform/string_utils.h"

namespace {

// A decimal number of digits only, small enough for an int; -1 otherwise.
int ColumnNumber(std::string_view name) {
  if (name.empty() || name.size() > 9) return -1;
  int number = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

bool IsRowOf(const TStringGridDestination& grid, int row) { return row >= 0 && row < grid.RowCount(); }

}  // namespace

int DBGridColumnIndex(const TDBGridDestination& grid, std::string_view name) {
  for (int i = 0; i < grid.ColumnCount(); ++i)
    if (SameText(grid.ColumnTitle(i), name)) return i;
  return -1;
}

int ListViewColumnIndex(const TListViewDestination& view, std::string_view name) {
  for (int i = 0; i < view.ColumnCount(); ++i)
    if (SameText(view.ColumnCaption(i), name)) return i;
  return -1;
}

int StringGridColumnIndex(const TStringGridDestination& grid, int captionRow, std::string_view name) {
  const int number = ColumnNumber(name);
  if (number >= 0 && number < grid.ColCount()) return number;
  if (!IsRowOf(grid, captionRow)) return -1;
  for (int col = 0; col < grid.ColCount(); ++col)
    if (grid.Cell(col, captionRow) == name) return col;
  return -1;
}

std::vector<std::string> StringGridColumnNames(const TStringGridDestination& grid, int captionRow) {
  std::vector<std::string> names;
  for (int col = 0; col < grid.ColCount(); ++col)
    names.push_back(IsRowOf(grid, captionRow) ? grid.Cell(col, captionRow) : std::to_string(col));
  return names;
}

// ---- texts ----

void TTextDestinationSteps::WriteRow(const TQImportRow& row) {
  for (int c = 0; c < row.Count(); ++c)
    if (!row[c].Problem.empty()) throw EQImportError(ColumnFailure(row[c].Name, row[c].Problem));
  for (int c = 0; c < row.Count(); ++c) SetText(row[c].DestinationIndex, row[c].Value);
}

bool TTextDestinationSteps::KeyCols(TQImportRow& row, const TStringList& keyColumns,
                                    std::vector<const TQImportCol*>& cols) {
  cols.clear();
  for (const std::string& key : keyColumns) {
    const TQImportCol* col = row.ColByName(Trim(key));
    if (col == nullptr) return false;
    cols.push_back(col);
  }
  return true;
}

bool TTextDestinationSteps::SameValue(std::string_view a, std::string_view b) {
  return a == b || AnsiLowerCase(a) == AnsiLowerCase(b);
}

// ---- list view ----

bool TListViewSteps::Locate(TQImportRow& row, const TStringList& keyColumns) {
  found_ = -1;
  std::vector<const TQImportCol*> keys;
  if (!KeyCols(row, keyColumns, keys)) return false;
  for (int item = 0; item < view_.ItemCount(); ++item) {
    const bool match = std::all_of(keys.begin(), keys.end(), [&](const TQImportCol* key) {
      return SameValue(view_.ItemText(item, key->DestinationIndex), key->Value);
    });
    if (match) {
      found_ = item;
      return true;
    }
  }
  return false;
}

void TListViewSteps::BeginNewRecord(const TQImportRow& row) {
  item_ = view_.AddItem(std::max(row.Count() - 1, 0));
  adding_ = true;
}

void TListViewSteps::Edit() {
  item_ = found_;
  adding_ = false;
}

void TListViewSteps::Delete() {
  view_.DeleteItem(found_);
  found_ = item_ = -1;
  adding_ = false;
}

// New items go at the end, so taking one back leaves the index of every other item as it was.
void TListViewSteps::Cancel() {
  if (adding_) view_.DeleteItem(item_);
  adding_ = false;
  item_ = -1;
}

void TListViewSteps::SetText(int column, const std::string& text) { view_.SetItemText(item_, column, text); }

// ---- string grid ----

bool TStringGridSteps::Locate(TQImportRow& row, const TStringList& keyColumns) {
  found_ = -1;
  std::vector<const TQImportCol*> keys;
  if (!KeyCols(row, keyColumns, keys)) return false;
  for (int r = 0; r < grid_.RowCount(); ++r) {
    if (r == captionRow_) continue;
    const bool match = std::all_of(keys.begin(), keys.end(), [&](const TQImportCol* key) {
      return SameValue(grid_.Cell(key->DestinationIndex, r), key->Value);
    });
    if (match) {
      found_ = r;
      return true;
    }
  }
  return false;
}

// A start row beyond the grid grows it to reach that row; one below -1 counts as -1.
void TStringGridSteps::BeginNewRecord(const TQImportRow&) {
  if (newRow_ < 0) newRow_ = std::max(grid_.RowCount() - 1, 0);
  newRow_ = std::min(newRow_, grid_.RowCount());  // past the end: the grid grows by one row, never more
  rowCountBefore_ = -1;
  if (newRow_ >= grid_.RowCount()) {
    rowCountBefore_ = grid_.RowCount();
    grid_.SetRowCount(newRow_ + 1);
  }
  row_ = newRow_;
  adding_ = true;
}

void TStringGridSteps::Edit() {
  row_ = found_;
  adding_ = false;
}

void TStringGridSteps::Delete() {
  grid_.DeleteRow(found_);
  if (found_ < newRow_) --newRow_;
  found_ = row_ = -1;
  adding_ = false;
}

void TStringGridSteps::Post() {
  if (adding_) ++newRow_;
  adding_ = false;
}

// The rows that the new record grew the grid by go again; a new record written over an existing
// row is left as the failure found it, as an edited row is, and the next new record writes there.
void TStringGridSteps::Cancel() {
  if (adding_ && rowCountBefore_ >= 0) grid_.SetRowCount(rowCountBefore_);
  adding_ = false;
  rowCountBefore_ = -1;
  row_ = -1;
}

void TStringGridSteps::SetText(int column, const std::string& text) { grid_.SetCell(column, row_, text); }
