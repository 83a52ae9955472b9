#pragma once
// wizard/widgets/: the reusable controls of the forms: this string grid with its range-picking and
// data-aware kinds, the column-break editor with its rulers, edits with a browse button, editable
// combo boxes, radio groups, and list and path helpers.
//
// The wizard's string grid: a table of texts addressed by (column, row) from 0 over all rows and
// columns, the fixed header row and column included (at most one of each). The data cells are a
// QTableView over the grid's own model; the fixed row and column are its header views, so they stay
// in place while the cells scroll. Every cell can be drawn by the owner (OnDrawCell); a fixed cell
// that the owner leaves is drawn as a plain header cell, bold on grey when it is the header's bold
// section.
#include <QHeaderView>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "wizard/common/grid_cells.h"

class QPainter;
class TStringGrid;
class TStringGridModel;

// Draws a fixed cell: its text centred, on the button colour, or bold in the highlighted-text colour
// on grey (red, green and blue 128) when it is highlighted.
void PaintFixedCell(QPainter& painter, const QRect& rect, const QString& text, const QPalette& palette,
                    bool highlighted);

// The fixed row (horizontal) or the fixed column (vertical) of a grid.
class TGridHeader : public QHeaderView {
 public:
  TGridHeader(Qt::Orientation orientation, TStringGrid& grid);

  // The grid column (horizontal) or row (vertical) whose header cell is drawn bold on grey; -1 none.
  int BoldSection() const { return boldSection_; }
  void SetBoldSection(int gridIndex);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The grid cell of a header section.
  TGridCoord CellOf(int logicalIndex) const;
  // Whether a press at the position starts sizing a section rather than clicking it.
  bool OnSizingHandle(const QPoint& position) const;

  TStringGrid& grid_;
  int boldSection_ = -1;
};

class TStringGrid : public QTableView, public TGridCells {
 public:
  // A grid of 5 × 5 cells with one fixed row and column, rows 24 and columns 64 pixels, named `name`.
  TStringGrid(QWidget* parent, const char* name);
  ~TStringGrid() override;

  int ColCount() const override { return colCount_; }
  void SetColCount(int count);
  int RowCount() const override { return rowCount_; }
  void SetRowCount(int count);
  // 0 or 1.
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count);

  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);  // every column, the fixed one included
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);  // every row, the fixed one included
  int ColWidth(int col) const;
  void SetColWidth(int col, int width) override;
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);
  // The lines between the data cells.
  void SetGridLines(bool horizontal, bool vertical);
  // Whether the user may size the columns by dragging their header borders.
  void SetColSizing(bool allowed);

  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  const QString& CellText(int col, int row) const;
  // Empties every cell that is not fixed.
  void ClearCells();

  int Col() const override;
  int Row() const override;
  // Without running OnSelectCell: that handler belongs to the user's mouse alone. A cell outside the
  // data cells is moved into them.
  void MoveCurrentCell(int col, int row) override;
  void Repaint() override;

  TGridHeader* ColumnHeader() const { return columnHeader_; }
  TGridHeader* RowHeader() const { return rowHeader_; }
  bool HorizontalLines() const { return horizontalLines_; }
  bool VerticalLines() const { return verticalLines_; }

  // A left mouse press on a data cell, before the cell becomes current: Col() and Row() still name
  // the previous current cell. The modifiers are those of the mouse event.
  std::function<void(TStringGrid* sender, int col, int row, Qt::KeyboardModifiers modifiers)> OnSelectCell;
  // A mouse press on a fixed cell (not on a column border being sized).
  std::function<void(TStringGrid* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, TGridCoord cell)>
      OnHeaderPress;
  // Draws a cell; answers false to leave it to the grid's own drawing.
  std::function<bool(TStringGrid* sender, int col, int row, QPainter& painter, const QRect& rect,
                     TGridDrawState state)>
      OnDrawCell;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  friend class TGridHeader;
  friend class TStringGridModel;
  void Resize(int colCount, int rowCount);
  void EnsureCurrentCell();
  QModelIndex IndexOf(int col, int row) const;

  TStringGridModel* model_;
  TGridHeader* columnHeader_;
  TGridHeader* rowHeader_;
  int colCount_ = 0;
  int rowCount_ = 0;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  int fixedColWidth_ = 64;   // the row header's width
  int fixedRowHeight_ = 24;  // the column header's height
  std::vector<std::vector<QString>> cells_;  // [row][col]
  bool horizontalLines_ = true;
  bool verticalLines_ = true;
};
