#pragma once
// The worksheet cells whose values form one destination field's column (TSetOfCells), and the sets of
// all mapped fields (TSetsOfCells). Positions are 1-based, as in cell-range texts.
#include <memory>
#include <string>
#include <vector>

#include "import/readers/cell_range_text.h"

// A rectangle of a sheet, 1-based and inclusive; by default the whole of a worksheet (256 columns,
// 65536 rows), beyond which no cell can stand.
struct TCellArea {
  int FirstCol = 1, LastCol = 256, FirstRow = 1, LastRow = 65536;
  bool Holds(int col, int row) const { return col >= FirstCol && col <= LastCol && row >= FirstRow && row <= LastRow; }
};

// Where a cell stands: what the orders of SortCells compare.
struct TCellPlace {
  int Number = 0;  // position in its set when it was added, from 1
  int Col = 0;
  int Row = 0;
};

struct TCell : TCellPlace {
  TCell(int col, int row, std::string value) : TCellPlace{0, col, row}, Value(std::move(value)) {}
  std::string Value;
};

// Orders for SortCells: -1, 0 or 1.
using TCellCompare = int (*)(const TCellPlace&, const TCellPlace&);
int CompareByColumn(const TCellPlace& a, const TCellPlace& b);  // column, then row
int CompareByNumber(const TCellPlace& a, const TCellPlace& b);

// A sheet range names up to millions of cells, most of which never get a value here (the XLS source
// keeps its texts elsewhere): places are kept apart from values, which take memory only once one
// is stored.
class TSetOfCells {
 public:
  int Count() const { return static_cast<int>(places_.size()); }
  void AddCell(TCell cell);
  // Appends the cells from one end to the other, which share their column or their row.
  void AddLine(int col1, int row1, int col2, int row2);
  void Reserve(int count);  // room for count cells, growing geometrically
  TCell GetCell(int index) const;  // a copy; EListError when out of range
  const TCellPlace& GetPlace(int index) const;
  void DeleteCell(int index);
  void Clear();
  // The columns of the cells added since the last Clear: no cell lies outside them.
  int MinCol() const { return minCol_; }
  int MaxCol() const { return maxCol_; }

  // Drops the skipped leading rows and columns from the cell-range text and parses the rest into
  // this set, its cells within the area (the whole worksheet unless given: a sheet's used area);
  // a text that is not valid raises "Found errors in string of cells" and leaves the set empty.
  void LoadCellRanges(const std::string& text, int skipRows, int skipCols, const TCellArea& area = TCellArea());
  void SortCells(TCellCompare compare);
  // Index of a cell at that position, -1 when none; the set must be sorted by CompareByColumn.
  int FindCell(int col, int row) const;
  // FindCell that first tries the cell after the last one visited: cells arrive in sheet order.
  int FindFrom(int col, int row) const;
  // Gives the value to the found cell and to its neighbours at the same position (a cell named twice).
  void StoreValue(int col, int row, const std::string& value);
  // Calls visit(index) for each of those cells.
  template <class TVisit>
  void ForEachCellAt(int col, int row, TVisit visit) {
    size_t i = hint_;
    if (!IsAt(i, col, row) || (i > 0 && IsAt(i - 1, col, row))) {
      int found = FindCell(col, row);
      if (found < 0) return;
      i = static_cast<size_t>(found);
    }
    for (; IsAt(i, col, row); ++i) visit(i);
    hint_ = i;
  }

 private:
  bool IsAt(size_t i, int col, int row) const {
    return i < places_.size() && places_[i].Col == col && places_[i].Row == row;
  }

  void SetValue(size_t index, std::string value);

  std::vector<TCellPlace> places_;
  std::vector<std::string> values_;  // parallel to places_ once a value is stored; empty before
  size_t hint_ = 0;  // the cell after the last one visited
  // Bounds of every cell added since the last Clear: a position outside them is no member.
  int minCol_ = 0, maxCol_ = -1, minRow_ = 0, maxRow_ = -1;
};

// The parts of the items that lie within the area, in order and direction; an item wholly outside
// it is dropped. So a range is never expanded beyond the cells a sheet can hold.
std::vector<TCellLine> ClipCellLines(const std::vector<TCellLine>& lines, const TCellArea& area);

// The items of a cell-range text once the skipped leading rows and columns are dropped, clipped to
// the worksheet (TCellArea), as LoadCellRanges reads them; a text that is not valid raises "Found
// errors in string of cells".
std::vector<TCellLine> CellLinesOf(const std::string& text, int skipRows, int skipCols);

class TSetsOfCells {
 public:
  int Count() const { return static_cast<int>(sets_.size()); }
  TSetOfCells& GetSet(int index);  // EListError when out of range
  const TSetOfCells& GetSet(int index) const;
  TSetOfCells& InsertSet(int index);
  void DeleteSet(int index);
  void Clear();
  // Stores the value in every set that holds the position, in list order.
  void SetCellValue(int col, int row, const std::string& value);

 private:
  std::vector<std::unique_ptr<TSetOfCells>> sets_;
};
