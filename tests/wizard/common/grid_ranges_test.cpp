// Picking cells on a preview grid, on a grid without a window: header and cell presses turn into
// cell-range texts, the current cell moves without the selection handler, and the drawing decisions.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

#include "platform/ini_file.h"
#include "platform/string_list.h"
#include "wizard/common/grid_ranges.h"

namespace {

// Cells live in a map keyed by (column, row), so a cell never set reads as empty. The current cell
// starts at (1, 1), and moves and repaints are counted for the tests to check.
class TFakeGrid : public TGridCells {
 public:
  TFakeGrid(int cols, int rows) : cols_(cols), rows_(rows) {}
  int ColCount() const override { return cols_; }
  int RowCount() const override { return rows_; }
  std::string Cell(int col, int row) const override {
    auto found = cells_.find({col, row});
    return found == cells_.end() ? std::string() : found->second;
  }
  void SetCell(int col, int row, const std::string& text) override { cells_[{col, row}] = text; }
  void SetColWidth(int col, int width) override { widths_[col] = width; }
  int Col() const override { return col_; }
  int Row() const override { return row_; }
  void MoveCurrentCell(int col, int row) override {
    col_ = col;
    row_ = row;
    ++moves_;
  }
  void Repaint() override { ++repaints_; }

  // The fields are public so that tests set the current cell and read the counters directly.
  int cols_, rows_;
  int col_ = 1, row_ = 1;
  int moves_ = 0, repaints_ = 0;
  std::map<std::pair<int, int>, std::string> cells_;
  std::map<int, int> widths_;
};

// The used area of the examples: columns A to H, rows 1 to 20.
constexpr int kFirstCol = 1, kLastCol = 8, kFirstRow = 1, kLastRow = 20;

// Passes the fixed used area A1 to H20, so a row press spans columns A to H and a column press
// spans rows 1 to 20.
void PressHeader(TFakeGrid& grid, std::string& text, TGridCoord cell, TShiftState shift, int skipCols = 0,
                 int skipRows = 0, TMouseButton button = mbLeft) {
  GridHeaderToRanges(grid, button, shift, text, kFirstCol, kLastCol, kFirstRow, kLastRow, skipCols, skipRows, cell);
}

}  // namespace

TEST(GridRanges, FillGridHeadersWritesLettersAndNumbers) {
  TFakeGrid grid(257, 257);
  FillGridHeaders(grid);
  // Column letters run A to Z, then AA: 27 is AA and 256 is I (9 * 26 = 234) plus V (22). Row
  // headers are plain numbers, and the corner and inner cells stay empty.
  EXPECT_EQ(grid.widths_[0], 25);
  const std::pair<TGridCoord, std::string> cases[] = {
      {{1, 0}, "A"}, {{26, 0}, "Z"}, {{27, 0}, "AA"}, {{256, 0}, "IV"},
      {{0, 1}, "1"}, {{0, 256}, "256"}, {{0, 0}, ""}, {{5, 5}, ""},
  };
  for (const auto& [cell, text] : cases) EXPECT_EQ(grid.Cell(cell.X, cell.Y), text) << cell.X << "," << cell.Y;
}

TEST(GridRanges, HeaderPresses) {
  struct Step {
    TGridCoord cell;
    TShiftState shift;
    std::string textAfter;
    TGridCoord currentAfter;
  };
  struct Case {
    const char* name;
    TGridCoord current;  // before the first press
    int skipCols, skipRows;
    std::vector<Step> steps;
  };
  // The steps of a case work on one text in order. After each press the test expects the text and
  // the current cell. A Shift run lists rows or columns from the current one towards the pressed
  // one: current row 5 and pressed row 3 give 5, 4, 3.
  const Case cases[] = {
      // Each appended range ends with ";", so the ranges of a row run stay apart and the text is valid.
      {"row, then Ctrl row", {2, 2}, 0, 0,
       {{{0, 3}, 0, "A3-H3;", {1, 3}}, {{0, 5}, ssCtrl, "A3-H3;A5-H5;", {1, 5}}}},
      {"a plain press replaces", {2, 2}, 0, 0,
       {{{0, 3}, 0, "A3-H3;", {1, 3}}, {{0, 4}, ssAlt, "A4-H4;", {1, 4}}}},
      {"skip columns move the current cell", {2, 2}, 2, 0, {{{0, 3}, 0, "A3-H3;", {3, 3}}}},
      {"Shift row run down", {4, 2}, 0, 0, {{{0, 4}, ssShift, "A2-H2;A3-H3;A4-H4;", {1, 4}}}},
      {"Shift row run up", {4, 5}, 0, 0, {{{0, 3}, ssShift, "A5-H5;A4-H4;A3-H3;", {1, 3}}}},
      {"column, then Ctrl column", {2, 2}, 0, 1,
       {{{3, 0}, 0, "C1-C20;", {3, 2}}, {{1, 0}, ssCtrl, "C1-C20;A1-A20;", {1, 2}}}},
      {"Shift column run", {2, 7}, 0, 0, {{{4, 0}, ssShift, "B1-B20;C1-C20;D1-D20;", {4, 1}}}},
      {"Ctrl and Shift change nothing", {2, 2}, 0, 0, {{{0, 3}, ssCtrl | ssShift, "", {2, 2}}}},
      {"the corner changes nothing", {2, 2}, 0, 0, {{{0, 0}, 0, "", {2, 2}}}},
  };
  // Each case starts from a fresh grid with its own current cell and an empty text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeGrid grid(257, 257);
    grid.col_ = c.current.X;
    grid.row_ = c.current.Y;
    std::string text;
    for (const Step& step : c.steps) {
      PressHeader(grid, text, step.cell, step.shift, c.skipCols, c.skipRows);
      EXPECT_EQ(text, step.textAfter);
      EXPECT_EQ(grid.Col(), step.currentAfter.X);
      EXPECT_EQ(grid.Row(), step.currentAfter.Y);
      // Every text a press leaves must be accepted by the range parser, called here with a null
      // first argument.
      EXPECT_TRUE(ParseCellRanges(nullptr, text)) << text;
    }
  }
}

TEST(GridRanges, HeaderPressesOfOtherButtonsAndEmptySheets) {
  TFakeGrid grid(257, 257);
  std::string text = "B2;";
  // A right-button press leaves both the text and the repaint count unchanged, while the left
  // press after it repaints once.
  PressHeader(grid, text, {0, 3}, 0, 0, 0, mbRight);
  EXPECT_EQ(text, "B2;");
  EXPECT_EQ(grid.repaints_, 0);
  PressHeader(grid, text, {0, 3}, 0);
  EXPECT_EQ(grid.repaints_, 1);

  // A sheet without used cells gives no range that the import would reject.
  GridHeaderToRanges(grid, mbLeft, 0, text, 1, 0, 1, 0, 0, 0, {0, 3});
  EXPECT_EQ(text, "");
  // First column 1 past last column 0 also gives no column range.
  GridHeaderToRanges(grid, mbLeft, ssCtrl, text, 1, 0, 1, 0, 0, 0, {2, 0});
  EXPECT_EQ(text, "");
}

TEST(GridRanges, CellPresses) {
  struct Case {
    const char* name;
    TGridCoord current;
    TGridCoord pressed;
    TShiftState shift;
    std::string before, after;
    TGridCoord currentAfter;
  };
  // A plain press empties the text without moving the current cell, and Ctrl appends the cell and
  // moves to it. Shift runs from the current cell to the pressed one, along its column or its row,
  // and changes nothing off both.
  const Case cases[] = {
      {"a plain press empties", {2, 2}, {4, 4}, 0, "A1-A5;", "", {2, 2}},
      {"Ctrl appends the cell", {2, 2}, {4, 4}, ssCtrl, "A1;", "A1;D4;", {4, 4}},
      {"Shift down the current column", {2, 3}, {2, 5}, ssShift, "", "B3;B4;B5;", {2, 5}},
      {"Shift up the current column", {2, 5}, {2, 3}, ssShift, "A1;", "A1;B5;B4;B3;", {2, 3}},
      {"Shift along the current row", {4, 2}, {2, 2}, ssShift, "", "D2;C2;B2;", {2, 2}},
      {"Shift on the current cell", {3, 3}, {3, 3}, ssShift, "", "C3;", {3, 3}},
      {"Shift off the current row and column", {2, 2}, {4, 4}, ssShift, "A1;", "A1;", {2, 2}},
      {"Ctrl and Shift", {2, 2}, {2, 4}, ssCtrl | ssShift, "A1;", "A1;", {2, 2}},
      {"Alt", {2, 2}, {2, 4}, ssAlt, "A1;", "A1;", {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeGrid grid(257, 257);
    grid.col_ = c.current.X;
    grid.row_ = c.current.Y;
    std::string text = c.before;
    GridCellToRanges(grid, c.pressed.X, c.pressed.Y, text, c.shift);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(grid.Col(), c.currentAfter.X);
    EXPECT_EQ(grid.Row(), c.currentAfter.Y);
  }
}

TEST(GridRanges, AddCellEmptiesFirstWhenAsked) {
  TFakeGrid grid(10, 10);
  std::string text = "A1;";
  // Judging by the texts, the first number is the row and the second the column, so (3, 2) gives
  // B3. True empties the text first, and false appends; each added cell moves the current cell
  // once.
  AddCellToRanges(grid, 3, 2, text, true);
  EXPECT_EQ(text, "B3;");
  AddCellToRanges(grid, 4, 2, text, false);
  EXPECT_EQ(text, "B3;B4;");
  EXPECT_EQ(grid.moves_, 2);
}

TEST(GridRanges, CellLooks) {
  using L = TRangeCellLook;
  // As used here, fixed sets the first flag, selected the second, and focused the second and
  // third.
  const TGridDrawState plain, fixed{true, false, false}, selected{false, true, false}, focused{false, true, true};
  struct Case {
    const char* name;
    std::string ranges;
    int skipCols, skipRows;
    TGridCoord cell;
    TGridDrawState state;
    L look;
  };
  // The current cell is (3, 4).
  const Case cases[] = {
      {"current column's header", "", 0, 0, {3, 0}, fixed, L::CurrentHeader},
      {"current row's header", "", 0, 0, {0, 4}, fixed, L::CurrentHeader},
      {"another header", "", 0, 0, {2, 0}, fixed, L::Header},
      {"the corner", "", 0, 0, {0, 0}, fixed, L::Header},
      {"in a range", "b1-b5", 0, 0, {2, 3}, plain, L::Highlighted},
      {"one-row range", "A7-D7;", 0, 0, {3, 7}, plain, L::Highlighted},
      {"outside the ranges", "B1-B5;", 0, 0, {2, 6}, plain, L::Default},
      {"selected without focus", "B1-B5;", 0, 0, {2, 3}, selected, L::Plain},
      {"selected with focus", "B1-B5;", 0, 0, {2, 3}, focused, L::Highlighted},
      {"in a skipped row", "B1-B5;", 0, 2, {2, 2}, plain, L::Default},
      {"below the skipped rows", "B1-B5;", 0, 2, {2, 3}, plain, L::Highlighted},
      {"in a skipped column", "A2-D2;", 2, 0, {2, 2}, plain, L::Default},
      {"right of the skipped columns", "A2-D2;", 2, 0, {3, 2}, plain, L::Highlighted},
      {"an invalid text", "A1-B2;", 0, 0, {1, 1}, plain, L::Default},
      {"a row number too long", "A99999999999;", 0, 0, {1, 1}, plain, L::Default},
  };
  // One grid serves all cases. Its current cell (3, 4) decides which headers read as current.
  TFakeGrid grid(257, 257);
  grid.col_ = 3;
  grid.row_ = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ranges are parsed anew from each case's text.
    TCellRanges ranges(c.ranges);
    EXPECT_EQ(RangeCellLook(grid, c.cell.X, c.cell.Y, c.state, ranges, c.skipCols, c.skipRows), c.look);
  }
}

TEST(GridRanges, EraseAllSectionsLeavesAnEmptyFile) {
  // The file keeps its fixed name in the temporary directory between runs; the test relies only on
  // the state it writes itself.
  TIniFile ini((std::filesystem::temp_directory_path() / "kv_erase_all_sections.ini").string());
  ini.WriteString("A", "x", "1");
  ini.WriteString("B", "y", "2");
  EraseAllSections(ini);
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Count(), 0);
  EXPECT_EQ(ini.Text(), "");
}
