#pragma once
// Picking sheet cells with the mouse on a preview grid: grid column c (from 1) shows sheet column c
// and grid row r sheet row r; row 0 and column 0 are the fixed header cells. The picked cells are a
// cell-range text (A1;B2-B9;), changed in place by the functions below.
#include <string>
#include <vector>

#include "import/readers/cell_range_text.h"
#include "wizard/common/grid_cells.h"

class TIniFile;

enum TShiftKey : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;  // TShiftKey flags
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// A cell-range text parsed once, for drawing many cells by it. An invalid text, also one whose row
// numbers do not fit an integer, holds no cells.
class TCellRanges {
 public:
  explicit TCellRanges(const std::string& text = {});
  bool Holds(int col, int row) const;

 private:
  std::vector<TCellLine> lines_;
};

// The column letters in the fixed row and the row numbers in the fixed column; the fixed column
// becomes 25 pixels wide.
void FillGridHeaders(TGridCells& grid);

// How DrawRangeGridCell draws a cell.
enum class TRangeCellLook {
  Header,         // text centred, on the button colour
  CurrentHeader,  // the current column's or row's header: bold, highlighted text on grey
  Plain,          // the base colour, text at 2, 2 (the grid's own selection does not show)
  Highlighted,    // in the ranges: the highlight colour, highlighted text at 2, 2
  Default,        // the grid's own drawing
};
// The look of a cell with the field's ranges, outside the skipped first columns and rows.
TRangeCellLook RangeCellLook(const TGridCells& grid, int col, int row, TGridDrawState state,
                             const TCellRanges& ranges, int skipCols, int skipRows);

// Appends the cell's name and ";" (after emptying the text when `clear`), and makes the cell current.
void AddCellToRanges(TGridCells& grid, int row, int col, std::string& text, bool clear);
// Appends the range of row `row` from firstCol to lastCol and ";", and moves the current cell to
// (firstCol + skipCols, row). Nothing is appended when no column is in use (lastCol < firstCol).
void AddRowToRanges(TGridCells& grid, int firstCol, int lastCol, std::string& text, bool clear, int skipCols,
                    int row);
// The same for column `col` from firstRow to lastRow; the current cell goes to (col, firstRow + skipRows).
void AddColumnToRanges(TGridCells& grid, int firstRow, int lastRow, std::string& text, bool clear, int skipRows,
                       int col);

// A left press on data cell (col, row): no modifier empties the text, Ctrl appends the cell, Shift
// appends the cells from the current cell to it along the current column or row; any other
// combination changes nothing.
void GridCellToRanges(TGridCells& grid, int col, int row, std::string& text, TShiftState shift);
// A press on header cell `cell`: with the left button, the whole used row or column replaces the
// text, with Ctrl it is appended, with Shift every row or column from the current one to it is
// appended. The grid is painted again.
void GridHeaderToRanges(TGridCells& grid, TMouseButton button, TShiftState shift, std::string& text, int firstCol,
                        int lastCol, int firstRow, int lastRow, int skipCols, int skipRows, TGridCoord cell);

// Erases every section of the file object.
void EraseAllSections(TIniFile& ini);
