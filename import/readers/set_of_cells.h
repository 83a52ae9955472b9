#pragma once
// The worksheet cells whose values form one destination field's column (TSetOfCells), and the sets of
// all mapped fields (TSetsOfCells). Positions are 1-based, as in cell-range texts.
#include <memory>
#include <string>
#include <vector>

struct TCell {
  TCell(int col, int row, std::string value) : Col(col), Row(row), Value(std::move(value)) {}
  int Number = 0;  // position in its set when it was added, from 1
  int Col = 0;
  int Row = 0;
  std::string Value;
};

// Orders for SortCells: -1, 0 or 1.
using TCellCompare = int (*)(const TCell&, const TCell&);
int CompareByColumn(const TCell& a, const TCell& b);  // column, then row
int CompareByNumber(const TCell& a, const TCell& b);

class TSetOfCells {
 public:
  int Count() const { return static_cast<int>(cells_.size()); }
  void AddCell(TCell cell);
  void Reserve(int count) { cells_.reserve(static_cast<size_t>(count)); }
  TCell& GetCell(int index);  // EListError when out of range
  const TCell& GetCell(int index) const;
  void DeleteCell(int index);
  void Clear();

  // Drops the skipped leading rows and columns from the cell-range text and parses the rest into
  // this set; a text that is not valid raises "Found errors in string of cells".
  void LoadCellRanges(const std::string& text, int skipRows, int skipCols);
  void SortCells(TCellCompare compare);
  // Index of a cell at that position, -1 when none; the set must be sorted by CompareByColumn.
  int FindCell(int col, int row) const;
  // FindCell that first tries the cell after the last one stored: cells arrive in sheet order.
  int FindFrom(int col, int row) const;
  // Gives the value to the found cell and to its neighbours at the same position (a cell named twice).
  void StoreValue(int col, int row, const std::string& value);
  // The same for the cell at index, as FindFrom or FindCell answered it.
  void StoreAt(int index, const std::string& value);

 private:
  std::vector<TCell> cells_;
  size_t hint_ = 0;  // the cell after the last one stored
  // Bounds of every cell added since the last Clear: a position outside them is no member.
  int minCol_ = 0, maxCol_ = -1, minRow_ = 0, maxRow_ = -1;
};

class TSetsOfCells {
 public:
  int Count() const { return static_cast<int>(sets_.size()); }
  TSetOfCells& GetSet(int index);  // EListError when out of range
  TSetOfCells& InsertSet(int index);
  void DeleteSet(int index);
  void Clear();
  // Stores the value in every set that holds the position, in list order.
  void SetCellValue(int col, int row, const std::string& value);
  // The same with the value made by makeValue, once, and only when a set holds the position: a
  // value that no set takes need not be made.
  template <class TMakeValue>
  void SetCellValueWith(int col, int row, TMakeValue makeValue) {
    std::string value;
    bool made = false;
    for (auto& set : sets_) {
      int index = set->FindFrom(col, row);
      if (index < 0) continue;
      if (!made) value = makeValue();
      made = true;
      set->StoreAt(index, value);
    }
  }

 private:
  std::vector<std::unique_ptr<TSetOfCells>> sets_;
};
