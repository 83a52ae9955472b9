/*
 * Holds worksheet cell positions read from cell-range texts, and a list of such sets; values are
 * kept beside the positions only once one arrives. AddCell and AddLine append cells numbered from
 * 1 in arrival order and widen the bounds. SortCells then orders them, and finding or storing by
 * position needs the CompareByColumn order, in which a position named twice gives neighbouring
 * cells. A hint lets cells that arrive in sheet order be found without a search; sorting, deletion
 * and Clear reset it.
 */
#include "import/readers/set_of_cells.h"

#include <algorithm>
#include <cstdlib>

#include "import/readers/cell_range_text.h"
#include "platform/errors.h"

namespace {
constexpr const char* kCellRangesError = "Found errors in string of cells";

// -1, 0 or 1 for the sign of v, the result form that TCellCompare promises.
int Sign(int v) { return (v > 0) - (v < 0); }

std::string WithoutSkipped(const std::string& text, int skipRows, int skipCols) {
  return RemoveSkippedCols(RemoveSkippedRows(text, skipRows), skipCols);
}

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

int CompareByColumn(const TCellPlace& a, const TCellPlace& b) {
  return a.Col != b.Col ? Sign(a.Col - b.Col) : Sign(a.Row - b.Row);
}

int CompareByNumber(const TCellPlace& a, const TCellPlace& b) { return Sign(a.Number - b.Number); }

// The first cell sets all four bounds and later ones only widen them. values_ is started only by a
// non-empty value, so a set whose values are all empty keeps none.
void TSetOfCells::AddCell(TCell cell) {
  if (places_.empty()) {
    minCol_ = maxCol_ = cell.Col;
    minRow_ = maxRow_ = cell.Row;
  } else {
    minCol_ = std::min(minCol_, cell.Col);
    maxCol_ = std::max(maxCol_, cell.Col);
    minRow_ = std::min(minRow_, cell.Row);
    maxRow_ = std::max(maxRow_, cell.Row);
  }
  places_.push_back(TCellPlace{Count() + 1, cell.Col, cell.Row});
  if (!values_.empty() || !cell.Value.empty()) SetValue(places_.size() - 1, std::move(cell.Value));
}

// The ends must share a row or a column. Example: (2,5) to (2,3) steps the row by -1 and appends
// (2,5), (2,4), (2,3), numbered on from the cells already there; equal ends append one cell.
void TSetOfCells::AddLine(int col1, int row1, int col2, int row2) {
  if (places_.empty()) {
    minCol_ = maxCol_ = col1;
    minRow_ = maxRow_ = row1;
  }
  minCol_ = std::min({minCol_, col1, col2});
  maxCol_ = std::max({maxCol_, col1, col2});
  minRow_ = std::min({minRow_, row1, row2});
  maxRow_ = std::max({maxRow_, row1, row2});
  // Along the row when both ends share it (so equal ends give one cell), else along the column.
  int colStep = row1 == row2 ? Sign(col2 - col1) : 0;
  int rowStep = row1 == row2 ? 0 : Sign(row2 - row1);
  Reserve(Count() + 1 + std::abs(row1 == row2 ? col2 - col1 : row2 - row1));
  for (int col = col1, row = row1;; col += colStep, row += rowStep) {
    places_.push_back(TCellPlace{Count() + 1, col, row});
    if (col == col2 && row == row2) break;
  }
  // Once values exist they stay parallel to the places, the new cells taking empty values.
  if (!values_.empty()) values_.resize(places_.size());
}

// At least doubles the capacity when it must grow: with room for 100, asking for 101 reserves 200.
void TSetOfCells::Reserve(int count) {
  size_t wanted = static_cast<size_t>(count);
  if (wanted > places_.capacity()) places_.reserve(std::max(wanted, 2 * places_.capacity()));
}

TCell TSetOfCells::GetCell(int index) const {
  const TCellPlace& place = GetPlace(index);
  TCell cell(place.Col, place.Row, values_.empty() ? std::string() : values_[static_cast<size_t>(index)]);
  cell.Number = place.Number;
  return cell;
}

const TCellPlace& TSetOfCells::GetPlace(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return places_[static_cast<size_t>(index)];
}

// Later cells keep their Numbers and the bounds do not shrink; the hint is reset because indexes
// shift.
void TSetOfCells::DeleteCell(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  places_.erase(places_.begin() + index);
  if (!values_.empty()) values_.erase(values_.begin() + index);
  hint_ = 0;
}

void TSetOfCells::Clear() {
  places_.clear();
  values_.clear();
  hint_ = 0;
  minCol_ = minRow_ = 0;
  // A max below its min marks empty bounds, so FindCell finds nothing.
  maxCol_ = maxRow_ = -1;
}

void TSetOfCells::SetValue(size_t index, std::string value) {
  values_.resize(places_.size());
  values_[index] = std::move(value);
}

// Cleared first, so a text that raises leaves the set empty; items are clipped to the sheet inside
// CellLinesOf, then to area.
void TSetOfCells::LoadCellRanges(const std::string& text, int skipRows, int skipCols, const TCellArea& area) {
  Clear();
  for (const TCellLine& line : ClipCellLines(CellLinesOf(text, skipRows, skipCols), area))
    AddLine(line.Col1, line.Row1, line.Col2, line.Row2);
}

std::vector<TCellLine> ClipCellLines(const std::vector<TCellLine>& lines, const TCellArea& area) {
  // One end of a line, moved inside [first, last] toward the other end.
  auto clip = [](int& from, int& to, int first, int last) {
    // Dropped when both ends lie on one side; else each end is clamped on its own, keeping the
    // direction: columns 300 to 250 become 256 to 250.
    if (std::max(from, to) < first || std::min(from, to) > last) return false;
    from = std::clamp(from, first, last);
    to = std::clamp(to, first, last);
    return true;
  };
  std::vector<TCellLine> clipped;
  for (TCellLine line : lines) {
    bool alongRow = line.Row1 == line.Row2;
    bool kept = alongRow ? line.Row1 >= area.FirstRow && line.Row1 <= area.LastRow &&
                               clip(line.Col1, line.Col2, area.FirstCol, area.LastCol)
                         : line.Col1 >= area.FirstCol && line.Col1 <= area.LastCol &&
                               clip(line.Row1, line.Row2, area.FirstRow, area.LastRow);
    if (kept) clipped.push_back(line);
  }
  return clipped;
}

std::vector<TCellLine> CellLinesOf(const std::string& text, int skipRows, int skipCols) {
  std::vector<TCellLine> lines;
  if (!ParseCellLines(WithoutSkipped(text, skipRows, skipCols), lines)) throw Exception(kCellRangesError);
  return ClipCellLines(lines, TCellArea());
}

void TSetOfCells::SortCells(TCellCompare compare) {
  auto less = [compare](const TCellPlace& a, const TCellPlace& b) { return compare(a, b) < 0; };
  hint_ = 0;
  if (std::is_sorted(places_.begin(), places_.end(), less)) return;
  if (values_.empty()) {
    std::sort(places_.begin(), places_.end(), less);
    return;
  }
  // With values, an index order is sorted and both vectors are rebuilt from it, so each value
  // stays with its place.
  std::vector<size_t> order(places_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return less(places_[a], places_[b]); });
  std::vector<TCellPlace> places;
  std::vector<std::string> values;
  places.reserve(order.size());
  values.reserve(order.size());
  for (size_t i : order) {
    places.push_back(places_[i]);
    values.push_back(std::move(values_[i]));
  }
  places_ = std::move(places);
  values_ = std::move(values);
}

int TSetOfCells::FindCell(int col, int row) const {
  // Positions outside the bounds are rejected without a search. lower_bound yields the first of
  // the cells named twice, from which ForEachCellAt walks on.
  if (col < minCol_ || col > maxCol_ || row < minRow_ || row > maxRow_) return -1;
  auto it = std::lower_bound(places_.begin(), places_.end(), std::make_pair(col, row),
                             [](const TCellPlace& c, const std::pair<int, int>& key) {
                               return c.Col != key.first ? c.Col < key.first : c.Row < key.second;
                             });
  if (it == places_.end() || it->Col != col || it->Row != row) return -1;
  return static_cast<int>(it - places_.begin());
}

int TSetOfCells::FindFrom(int col, int row) const {
  // The hint is taken only when it is the first cell at the position, so the result is the one
  // FindCell would give.
  if (IsAt(hint_, col, row) && (hint_ == 0 || !IsAt(hint_ - 1, col, row))) return static_cast<int>(hint_);
  return FindCell(col, row);
}

void TSetOfCells::StoreValue(int col, int row, const std::string& value) {
  ForEachCellAt(col, row, [this, &value](size_t i) { SetValue(i, value); });
}

TSetOfCells& TSetsOfCells::GetSet(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  return *sets_[static_cast<size_t>(index)];
}

const TSetOfCells& TSetsOfCells::GetSet(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return *sets_[static_cast<size_t>(index)];
}

TSetOfCells& TSetsOfCells::InsertSet(int index) {
  if (index < 0 || index > Count()) IndexError(index);
  // index may equal Count to append. Sets are held by pointer, so references from GetSet stay
  // valid while others are inserted or deleted.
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
