#pragma once
// The texts of the sheet cells that the map lines' cell sets hold. Each sheet cell's text is made
// once, trimmed, when the read meets it (with the number and date formats then in force), and every
// cell of the sets at that position refers to it; a shared string's or a boolean's text is made once
// for all its cells. Texts are found by a set's cell place in its range text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/engine/import_row.h"
#include "import/readers/cell_range_text.h"
#include "import/readers/set_of_cells.h"
#include "import/readers/xls_read.h"

// What a map line's column makes of its cells: a Number line (a number column) takes a number that is
// not whole as the shortest text that reads back as the same double, the others the 15-digit form; a
// Date line (a date, time or YEAR column) takes a date cell in the server's form and marked as one
// (CellDate), the others by the run's date and time formats.
enum class TCellTextKind : uint8_t { Text, Number, Date };

class TXLSCellTexts : public TXLSCellSink {
 public:
  // Makes room for the cells of each map line's cell-range items (CellLinesOf); a line without a
  // kind in `kinds` is a Text line.
  void Prepare(const std::vector<std::vector<TCellLine>>& itemsOfLines, const std::vector<TCellTextKind>& kinds = {});
  // After the sheet is read: drops the leading and trailing rows of the import in which every set's
  // cell is missing or a range's cell beyond the last row or column that the sheet holds cells in,
  // so that a range reaching far past the data adds no empty rows. Whole rows go, so the sets' cells
  // stay side by side; a cell that the text names on its own always keeps its row.
  void EndOfSheet();
  void Clear();

  // The cells of a map line's set that are kept, from the first row kept on.
  size_t Count(int line) const { return lines_[static_cast<size_t>(line)].Refs.size(); }
  // The cells that the line's text names from the first row kept on, the dropped ones past the
  // data included: what the smallest set counts.
  size_t Listed(int line) const { return lines_[static_cast<size_t>(line)].Listed; }
  // The text of the index-th cell of a line's set (by place in its range text); empty for a cell
  // that the sheet does not hold.
  std::string_view Text(int line, size_t index) const {
    return TextAt(lines_[static_cast<size_t>(line)].Refs[index]);
  }
  // Whether that cell is a date cell that a Date line holds in the server's form, and which kind.
  TCellDate CellDate(int line, size_t index) const {
    const TRef ref = lines_[static_cast<size_t>(line)].Refs[index];
    return (ref & kTimeOfDayMark) != 0 ? TCellDate::TimeOfDay
           : (ref & kDateMark) != 0    ? TCellDate::DateTime
                                       : TCellDate::None;
  }
  // Why that cell is no date although its format shows one (outside the years 1 to 9999, or the
  // day 1900-02-29 that the sheet counts); null for every other cell. Such a cell's text is the
  // sheet's number.
  const char* DateProblem(int line, size_t index) const {
    if (badDates_.empty()) return nullptr;
    const TRef ref = lines_[static_cast<size_t>(line)].Refs[index] & kOffset;
    auto at = std::lower_bound(badDates_.begin(), badDates_.end(), ref,
                               [](const TBadDate& bad, TRef r) { return bad.Ref < r; });
    return at != badDates_.end() && at->Ref == ref ? at->Problem : nullptr;
  }
  // The sheet row (from 1) of the index-th cell of a line's set; quick when asked in order.
  int RowOf(int line, size_t index) const;

  void NumberCell(int col, int row, double value) override;
  void DateCell(int col, int row, TDateTime value, bool timeOfDay) override;
  void MissingDateCell(int col, int row, double serial) override;
  void StringCell(int col, int row, const std::string& value) override;
  void SharedStringCell(int col, int row, uint32_t index, const std::string& value) override;
  void BooleanCell(int col, int row, bool value) override;

 private:
  // Where a text starts in texts_: its length as 7-bit groups (low first, high bit "more"), then
  // its bytes. Offset 0 holds the empty text. A sheet date in the server's form carries marks in the
  // two high bits.
  using TRef = uint64_t;
  static constexpr TRef kDateMark = TRef{1} << 63;
  static constexpr TRef kTimeOfDayMark = TRef{1} << 62;
  static constexpr TRef kOffset = kTimeOfDayMark - 1;

  // Sorted cells of a set that follow each other down one column, their places in the range text
  // going up or down by one: a cell's place is found from its row without a search.
  struct TRun {
    int Col = 0;
    int FirstRow = 0;
    int LastRow = 0;
    int FirstNumber = 0;
    int NumberStep = 1;
    bool Holds(int col, int row) const { return Col == col && row >= FirstRow && row <= LastRow; }
    int NumberAt(int row) const { return FirstNumber + (row - FirstRow) * NumberStep; }
  };
  struct TLine {
    std::vector<TCellLine> Items;  // the range text's items, in text order
    // The item that held the last cell asked for by RowOf, and the place of its first cell.
    mutable size_t ItemHint = 0, ItemStart = 0;
    std::vector<TRun> Runs;  // in the set's order
    size_t Hint = 0;         // the run that held the last cell met: cells come in sheet order
    std::vector<TRef> Refs;  // by the cell's place in the range text (from the first row kept)
    size_t Listed = 0;
    TCellTextKind Kind = TCellTextKind::Text;
  };
  struct TBadDate {
    TRef Ref;
    const char* Problem;
  };

  std::string_view TextAt(TRef ref) const;
  // The cells at the start (or the end) of a line's set that are a range's cells beyond `reached`.
  static size_t CellsBeyond(const std::vector<TCellLine>& items, const TCellArea& reached, bool atStart);
  // The runs of the items' cells sorted by CompareByColumn: straight from the items when no two of
  // them share a cell, else from the sorted cells.
  static std::vector<TRun> RunsOf(const std::vector<TCellLine>& items);
  static std::vector<TRun> RunsOf(const TSetOfCells& set);
  void BadDateCell(int col, int row, double value, const char* problem);
  // Gives every set cell at the position (1-based) the ref that make(line kind) answers, called at
  // the first cell of each kind of line.
  template <class TMake>
  void Store(int col, int row, TMake make);
  // Writes a text by append(texts_) and answers its ref.
  TRef Append(const auto& append);

  std::string texts_;
  TCellArea used_{0, -1, 0, -1};                // the cells met so far (empty at first)
  std::vector<TLine> lines_;                    // per map line
  size_t droppedRows_ = 0;                      // the leading rows that EndOfSheet dropped
  std::vector<std::vector<int>> linesOfColumn_;  // by sheet column from 1: the lines whose sets reach it
  std::vector<TRef> sharedRefs_;                // by shared-string index: the text once made, else 0
  TRef booleanRefs_[2] = {};                    // "false" and "true" once made, else 0
  // Dates repeat down a sheet: the texts of recent ones by their value, placed by a hash of it.
  struct TRecentDate {
    TDateTime Value = 0;
    TRef Text = 0;        // by the run's formats; 0: not made
    TRef ServerForm = 0;  // marked; 0: not made
  };
  std::vector<TRecentDate> recentDates_;
  std::vector<TBadDate> badDates_;  // in the order made, so sorted by ref
};
