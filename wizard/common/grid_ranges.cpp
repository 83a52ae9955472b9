/*
 * Turns mouse presses on a preview grid into cell-range text, and decides from that text how each
 * cell is drawn. Each Add function appends one cell, row or column and moves the grid's current
 * cell, which is where the next Shift press starts its walk. Drawing reads the text through a
 * TCellRanges, parsed once per object.
 */
#include "wizard/common/grid_ranges.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/string_list.h"

namespace {

std::string CellName(int col, int row) { return ColNumberToLetters(col) + RowNumberToText(row); }

// Every step from `from` to `to`, both included, counting up or down.
template <class Step>
void Walk(int from, int to, Step step) {
  // From 5 to 3 the steps are 5, 4, 3. From 4 to 4 there is just the one step, 4, because the end
  // test comes after the step.
  int direction = to >= from ? 1 : -1;
  for (int at = from;; at += direction) {
    step(at);
    if (at == to) break;
  }
}

void Prepare(std::string& text, bool clear) {
  if (clear) text.clear();
}

}  // namespace

// A conversion error throws away any lines parsed before it, so the object holds no cells.
TCellRanges::TCellRanges(const std::string& text) {
  try {
    ParseCellLines(text, lines_);
  } catch (const EConvertError&) {
    lines_.clear();
  }
}

bool TCellRanges::Holds(int col, int row) const {
  for (const TCellLine& line : lines_) {
    // Each line's corners are ordered with min and max, so B9-B2 holds the same cells as B2-B9.
    if (col < std::min(line.Col1, line.Col2) || col > std::max(line.Col1, line.Col2)) continue;
    if (row >= std::min(line.Row1, line.Row2) && row <= std::max(line.Row1, line.Row2)) return true;
  }
  return false;
}

void FillGridHeaders(TGridCells& grid) {
  grid.SetColWidth(0, 25);
  for (int col = 1; col < grid.ColCount(); ++col) grid.SetCell(col, 0, ColNumberToLetters(col));
  for (int row = 1; row < grid.RowCount(); ++row) grid.SetCell(0, row, RowNumberToText(row));
}

TRangeCellLook RangeCellLook(const TGridCells& grid, int col, int row, TGridDrawState state,
                             const TCellRanges& ranges, int skipCols, int skipRows) {
  // Row 0 and column 0 are headers; the header above the current column, or beside the current
  // row, is marked as current.
  if (col < 1 || row < 1) {
    bool current = (row == 0 && col == grid.Col()) || (col == 0 && row == grid.Row());
    return current ? TRangeCellLook::CurrentHeader : TRangeCellLook::Header;
  }
  if (state.Selected && !state.Focused) return TRangeCellLook::Plain;
  // With skipCols 2, columns 1 and 2 are never highlighted; a value of 0 skips nothing.
  bool skipped = (skipCols != 0 && col <= skipCols) || (skipRows != 0 && row <= skipRows);
  if (!skipped && ranges.Holds(col, row)) return TRangeCellLook::Highlighted;
  return TRangeCellLook::Default;
}

void AddCellToRanges(TGridCells& grid, int row, int col, std::string& text, bool clear) {
  Prepare(text, clear);
  text += CellName(col, row) + ";";
  grid.MoveCurrentCell(col, row);
}

void AddRowToRanges(TGridCells& grid, int firstCol, int lastCol, std::string& text, bool clear, int skipCols,
                    int row) {
  Prepare(text, clear);
  if (lastCol < firstCol) return;
  // The ";" ends the range as it ends a cell: ranges appended one after another stay apart.
  text += CellName(firstCol, row) + "-" + CellName(lastCol, row) + ";";
  grid.MoveCurrentCell(firstCol + skipCols, row);
}

void AddColumnToRanges(TGridCells& grid, int firstRow, int lastRow, std::string& text, bool clear, int skipRows,
                       int col) {
  Prepare(text, clear);
  if (lastRow < firstRow) return;
  text += CellName(col, firstRow) + "-" + CellName(col, lastRow) + ";";
  grid.MoveCurrentCell(col, firstRow + skipRows);
}

void GridCellToRanges(TGridCells& grid, int col, int row, std::string& text, TShiftState shift) {
  // Shift, Alt and Ctrl count only when pressed alone. Shift with Ctrl, or Alt alone, falls
  // through every branch and changes nothing.
  shift &= ssShift | ssAlt | ssCtrl;
  if (shift == 0) {
    text.clear();
  } else if (shift == ssCtrl) {
    AddCellToRanges(grid, row, col, text, false);
  } else if (shift == ssShift) {
    // The current cell is read before the walk starts. Each step moves the current cell, so the
    // walk ends on the pressed cell. A press outside both the current column and the current row
    // appends nothing.
    int currentCol = grid.Col(), currentRow = grid.Row();
    if (col == currentCol)
      Walk(currentRow, row, [&](int r) { AddCellToRanges(grid, r, col, text, false); });
    else if (row == currentRow)
      Walk(currentCol, col, [&](int c) { AddCellToRanges(grid, row, c, text, false); });
  }
}

void GridHeaderToRanges(TGridCells& grid, TMouseButton button, TShiftState shift, std::string& text, int firstCol,
                        int lastCol, int firstRow, int lastRow, int skipCols, int skipRows, TGridCoord cell) {
  if (button != mbLeft) return;
  // Ctrl with Shift changes nothing; without Ctrl, the single row or column replaces the text.
  bool ctrl = (shift & ssCtrl) != 0, withShift = (shift & ssShift) != 0;
  if (ctrl && withShift) return;
  if (cell.X == 0 && cell.Y >= 1) {
    if (withShift)
      Walk(grid.Row(), cell.Y, [&](int r) { AddRowToRanges(grid, firstCol, lastCol, text, false, skipCols, r); });
    else
      AddRowToRanges(grid, firstCol, lastCol, text, !ctrl, skipCols, cell.Y);
  } else if (cell.Y == 0 && cell.X >= 1) {
    if (withShift)
      Walk(grid.Col(), cell.X, [&](int c) { AddColumnToRanges(grid, firstRow, lastRow, text, false, skipRows, c); });
    else
      AddColumnToRanges(grid, firstRow, lastRow, text, !ctrl, skipRows, cell.X);
  } else {
    // The corner cell changes nothing and is not repainted.
    return;
  }
  grid.Repaint();
}

void EraseAllSections(TIniFile& ini) {
  // The section names are collected first, and then each one is erased by name.
  TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i) ini.EraseSection(sections[i]);
}
