#pragma once
// What the grid operations of the wizard need of a string grid, so that they work (and are tested)
// without a window. Cells are addressed by (column, row) from 0 over all rows and columns, the fixed
// header row and column included.
#include <string>

struct TGridCoord {
  int X = -1;  // column
  int Y = -1;  // row
};

// How a cell is to be drawn: a fixed header cell, the grid's selected cell, the one with the focus.
struct TGridDrawState {
  bool Fixed = false;
  bool Selected = false;
  bool Focused = false;
};

class TGridCells {
 public:
  virtual ~TGridCells() = default;

  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  virtual std::string Cell(int col, int row) const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  virtual void SetColWidth(int col, int width) = 0;

  // The current cell.
  virtual int Col() const = 0;
  virtual int Row() const = 0;
  // Makes (col, row) the current cell without running the grid's cell-selection handler.
  virtual void MoveCurrentCell(int col, int row) = 0;
  // Paints the grid again.
  virtual void Repaint() = 0;
};
