#include "import/readers/set_of_cells.h"

#include <algorithm>

#include "import/readers/cell_range_text.h"
#include "platform/errors.h"

namespace {
int Sign(int v) { return (v > 0) - (v < 0); }

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

int CompareByColumn(const TCell& a, const TCell& b) {
  return a.Col != b.Col ? Sign(a.Col - b.Col) : Sign(a.Row - b.Row);
}

int CompareByNumber(const TCell& a, const TCell& b) { return Sign(a.Number - b.Number); }

void TSetOfCells::AddCell(TCell cell) {
  if (cells_.empty()) {
    minCol_ = maxCol_ = cell.Col;
    minRow_ = maxRow_ = cell.Row;
  } else {
    minCol_ = std::min(minCol_, cell.Col);
    maxCol_ = std::max(maxCol_, cell.Col);
    minRow_ = std::min(minRow_, cell.Row);
    maxRow_ = std::max(maxRow_, cell.Row);
  }
  cell.Number = Count() + 1;
  cells_.push_back(std::move(cell));
}

TCell& TSetOfCells::GetCell(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  return cells_[static_cast<size_t>(index)];
}

const TCell& TSetOfCells::GetCell(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return cells_[static_cast<size_t>(index)];
}

void TSetOfCells::DeleteCell(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  cells_.erase(cells_.begin() + index);
  hint_ = 0;
}

void TSetOfCells::Clear() {
  cells_.clear();
  hint_ = 0;
  minCol_ = minRow_ = 0;
  maxCol_ = maxRow_ = -1;
}

void TSetOfCells::LoadCellRanges(const std::string& text, int skipRows, int skipCols) {
  if (!ParseCellRanges(this, RemoveSkippedCols(RemoveSkippedRows(text, skipRows), skipCols)))
    throw Exception("Found errors in string of cells");
}

void TSetOfCells::SortCells(TCellCompare compare) {
  auto less = [compare](const TCell& a, const TCell& b) { return compare(a, b) < 0; };
  if (!std::is_sorted(cells_.begin(), cells_.end(), less)) std::sort(cells_.begin(), cells_.end(), less);
  hint_ = 0;
}

int TSetOfCells::FindCell(int col, int row) const {
  if (col < minCol_ || col > maxCol_ || row < minRow_ || row > maxRow_) return -1;
  auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(col, row),
                             [](const TCell& c, const std::pair<int, int>& key) {
                               return c.Col != key.first ? c.Col < key.first : c.Row < key.second;
                             });
  if (it == cells_.end() || it->Col != col || it->Row != row) return -1;
  return static_cast<int>(it - cells_.begin());
}

int TSetOfCells::FindFrom(int col, int row) const {
  if (col < minCol_ || col > maxCol_ || row < minRow_ || row > maxRow_) return -1;
  auto at = [this, col, row](size_t i) { return i < cells_.size() && cells_[i].Col == col && cells_[i].Row == row; };
  if (at(hint_) && (hint_ == 0 || !at(hint_ - 1))) return static_cast<int>(hint_);
  return FindCell(col, row);
}

void TSetOfCells::StoreValue(int col, int row, const std::string& value) {
  int found = FindFrom(col, row);
  if (found >= 0) StoreAt(found, value);
}

// The first of equal cells is found; the others follow it.
void TSetOfCells::StoreAt(int index, const std::string& value) {
  size_t i = static_cast<size_t>(index);
  const int col = cells_.at(i).Col, row = cells_[i].Row;
  for (; i < cells_.size() && cells_[i].Col == col && cells_[i].Row == row; ++i) cells_[i].Value = value;
  hint_ = i;
}

TSetOfCells& TSetsOfCells::GetSet(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  return *sets_[static_cast<size_t>(index)];
}

TSetOfCells& TSetsOfCells::InsertSet(int index) {
  if (index < 0 || index > Count()) IndexError(index);
  return **sets_.insert(sets_.begin() + index, std::make_unique<TSetOfCells>());
}

void TSetsOfCells::DeleteSet(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  sets_.erase(sets_.begin() + index);
}

void TSetsOfCells::Clear() { sets_.clear(); }

void TSetsOfCells::SetCellValue(int col, int row, const std::string& value) {
  for (auto& set : sets_) set->StoreValue(col, row, value);
}
